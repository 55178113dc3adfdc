// One running copy per settings file: the lock and the request channel beside
// the file, exercised within one process (each claim opens its own lock file
// description, which flock treats like another process's).
#ifndef _WIN32
#include "platform/posix/instance_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lindra::platform::posix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lindra-instance-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path settingsIn(const std::string& name) {
    fs::create_directories(root_ / name);
    return root_ / name / "config.properties";
  }
  fs::path root_;
};

TEST_F(InstanceLockTest, ASecondClaimForTheSameFileAsksTheFirstAndOthersRunFree) {
  const fs::path settings = settingsIn("a");
  InstanceClaimResult first = claimInstance(settings, "", 0ms);
  ASSERT_TRUE(first.lock);
  EXPECT_EQ(first.problem, "");
  EXPECT_TRUE(first.lock->readRequests().empty());

  for (const char* id : {"lindra-startup-1_TIME42", ""}) {
    InstanceClaimResult second = claimInstance(settings, id, 0ms);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.heldElsewhere);
    EXPECT_EQ(second.problem, "");
    EXPECT_EQ(first.lock->readRequests(), std::vector<std::string>{id});
  }
  // A newline cannot smuggle in a second request.
  claimInstance(settings, "one\ntwo", 0ms);
  EXPECT_EQ(first.lock->readRequests(), std::vector<std::string>{"one"});

  // Another settings file (another data directory) is not held.
  InstanceClaimResult other = claimInstance(settingsIn("b"), "", 0ms);
  EXPECT_TRUE(other.lock);
  EXPECT_FALSE(other.heldElsewhere);

  // Once the first copy ends, the next start becomes the running copy.
  first.lock.reset();
  EXPECT_FALSE(fs::exists(instanceFilesFor(settings).wake));
  InstanceClaimResult next = claimInstance(settings, "", 0ms);
  EXPECT_TRUE(next.lock);
}

TEST_F(InstanceLockTest, AStaleFifoIsReplacedAndAForeignFileIsNeverWrittenInto) {
  const fs::path settings = settingsIn("a");
  const InstanceFiles files = instanceFilesFor(settings);
  EXPECT_EQ(files.lock, settings.parent_path() / ".config.properties.lock");
  EXPECT_EQ(files.wake, settings.parent_path() / ".config.properties.wake");

  // Left behind by a copy that was killed: a FIFO nobody reads.
  ASSERT_EQ(::mkfifo(files.wake.c_str(), 0600), 0);
  InstanceClaimResult first = claimInstance(settings, "", 0ms);
  ASSERT_TRUE(first.lock);
  claimInstance(settings, "x", 0ms);
  EXPECT_EQ(first.lock->readRequests(), std::vector<std::string>{"x"});

  // A regular file where the FIFO should be: the later copy still ends, and
  // writes nothing into it.
  fs::remove(files.wake);
  std::ofstream(files.wake) << "keep";
  const auto before = std::chrono::steady_clock::now();
  InstanceClaimResult second = claimInstance(settings, "x", 200ms);
  EXPECT_TRUE(second.heldElsewhere);
  EXPECT_NE(second.problem.find(".config.properties.wake"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  std::ifstream kept(files.wake);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

TEST_F(InstanceLockTest, ALaterCopyWaitsForAFirstCopyThatIsStillOpeningItsFifo) {
  const fs::path settings = settingsIn("a");
  InstanceClaimResult first = claimInstance(settings, "", 0ms);
  ASSERT_TRUE(first.lock);
  // As between taking the lock and opening the FIFO: nothing to write to yet.
  fs::remove(instanceFilesFor(settings).wake);
  const auto before = std::chrono::steady_clock::now();
  InstanceClaimResult second = claimInstance(settings, "x", 150ms);
  EXPECT_TRUE(second.heldElsewhere);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 150ms);
  EXPECT_NE(second.problem, "");
}

}  // namespace
}  // namespace lindra::platform::posix
#endif
