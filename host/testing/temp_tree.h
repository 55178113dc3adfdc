/*
 * SetUp makes a uniquely named directory and keeps it in root_, dir and file join their relative
 * paths to it, and TearDown deletes it with everything inside.
 */
#pragma once
// A fresh directory tree per test, removed afterwards, with helpers that put
// files and folders in it and read files back (POSIX only).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace lindra::fakes {

class TempTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lindra-settings-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the path is known only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // Given an error code, remove_all reports a failed removal there instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path dir(const std::filesystem::path& relative) {
    std::filesystem::create_directories(root_ / relative);
    return root_ / relative;
  }
  std::filesystem::path file(const std::filesystem::path& relative, const std::string& text) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    // Replaces an existing file; the temporary stream closes, and so flushes, before the path is
    // returned.
    std::ofstream(root_ / relative, std::ios::binary) << text;
    return root_ / relative;
  }
  // A file that can't be opened reads as empty text.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Counts direct children only; a missing directory throws.
  static std::size_t entriesIn(const std::filesystem::path& directory) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()));
  }

  std::filesystem::path root_;
};

}  // namespace lindra::fakes
