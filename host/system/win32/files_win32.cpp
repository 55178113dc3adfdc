// The file layer on Windows: paths are UTF-8 in the host and UTF-16 at the
// system calls.
#include <windows.h>
// After windows.h, which they build on:
#include <knownfolders.h>
#include <shlobj.h>

#include <random>
#include <string>
#include <vector>

#include "system/backup_name.h"
#include "system/files.h"
#include "system/win32/win_text.h"

namespace lindra::system {

namespace fs = std::filesystem;
using win32::osError;

namespace {

// Attributes of the entry the path leads to, following links; none when its
// metadata cannot be read.
std::optional<DWORD> attributesOf(const fs::path& path) {
  // Asking for no access rights is enough to read metadata, and sharing everything keeps the open
  // from clashing with other users of the file. Without FILE_FLAG_BACKUP_SEMANTICS a directory
  // could not be opened and would look as if it were absent.
  HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!ok) return std::nullopt;
  return info.dwFileAttributes;
}

// Asks with a growing buffer, since GetModuleFileNameW does not tell the size it needs. The buffer
// doubles from 260 characters up to 33280, the first size past the 32768 limit; a path that does
// not fit even there gives none.
std::optional<fs::path> executablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A truncated path is reported with length equal to the buffer size, so only a smaller length
    // means the whole path arrived.
    if (length < buffer.size()) return fs::path(std::wstring(buffer.data(), length));
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<fs::path> roamingAppData() {
  PWSTR folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
  std::optional<fs::path> path;
  // Only a non-empty folder becomes a path. The string is released after this on failure too,
  // which CoTaskMemFree allows for null.
  if (SUCCEEDED(result) && folder != nullptr && folder[0] != L'\0') path = fs::path(folder);
  ::CoTaskMemFree(folder);
  return path;
}

// Writes every byte; false with GetLastError set otherwise.
bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so a larger size_t must be cut down: 3 GiB goes out in at least
    // three calls of up to 1 GiB each. Empty contents skip the loop and count as written.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    // A successful write of no bytes would repeat forever. It ends as a failure, with an error
    // code set because WriteFile left none for the caller to report.
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Two 32-bit random numbers give 16 hex digits, and the 17th place in the suffix is for the
// terminator. For config.properties the name looks like .config.properties.0123456789abcdef.tmp.
std::wstring temporaryName(const fs::path& target) {
  std::random_device random;
  wchar_t suffix[17];
  ::swprintf(suffix, 17, L"%08x%08x", random(), random());
  return L"." + target.filename().wstring() + L"." + suffix + L".tmp";
}

class WindowsFiles final : public Files {
 public:
  SettingsPlaces places() override {
    SettingsPlaces places;
    // With no buffer the call returns the size including the terminator; the second call returns
    // the length without it. For C:\work that is 8 and then 7, and the resize below drops the
    // extra character.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring cwd(size, L'\0');
    const DWORD length = size > 0 ? ::GetCurrentDirectoryW(size, cwd.data()) : 0;
    if (length == 0 || length >= size) {
      places.workingDirError = osError(::GetLastError());
    } else {
      cwd.resize(length);
      places.workingDir = fs::path(cwd);
    }
    places.executable = executablePath();
    places.userConfigDir = roamingAppData();
    return places;
  }

  bool holdsEntry(const fs::path& path) override { return attributesOf(path).has_value(); }

  bool isRegularFile(const fs::path& path) override {
    const auto attributes = attributesOf(path);
    // Whatever exists and is not a directory counts as a regular file; a path without readable
    // metadata does not.
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  std::optional<std::string> writeStamp(const fs::path& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) return std::nullopt;
    // The colons keep the four numbers apart, so that 1 and 23 cannot read the same as 12 and 3.
    // The stamp is meant for comparing as a whole, not for ordering.
    return std::to_string(data.nFileSizeHigh) + ':' + std::to_string(data.nFileSizeLow) + ':' +
           std::to_string(data.ftLastWriteTime.dwHighDateTime) + ':' +
           std::to_string(data.ftLastWriteTime.dwLowDateTime);
  }

  std::optional<std::string> createDirectories(const fs::path& path) override {
    // Ancestors first; an existing directory on the way is no failure.
    std::vector<fs::path> missing;
    // Walks up until something exists. For C:\a\b\c with only C:\a present, missing holds c and
    // then b, and the loop below creates them in reverse. has_relative_path ends the walk at C:\,
    // whose parent is itself and would keep the loop running.
    for (fs::path p = path; !p.empty() && p.has_relative_path(); p = p.parent_path()) {
      const auto attributes = attributesOf(p);
      if (attributes) {
        if ((*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return osError(ERROR_DIRECTORY);
        break;
      }
      missing.push_back(p);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      // Another process may create the directory between the walk and this call, so an existing
      // name is accepted here.
      if (!::CreateDirectoryW(it->c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return osError(::GetLastError());
      }
    }
    return std::nullopt;
  }

  ReadOutcome readFile(const fs::path& path) override {
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A directory ends up here as well: without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW refuses it
    // with access denied.
    if (file == INVALID_HANDLE_VALUE) return {std::nullopt, osError(::GetLastError())};
    std::string text;
    char buffer[1 << 16];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
        // The code is taken before CloseHandle, which may change the last error. Text read so far
        // is dropped, so a caller never gets part of a file as if it were whole.
        const DWORD code = ::GetLastError();
        ::CloseHandle(file);
        return {std::nullopt, osError(code)};
      }
      if (got == 0) break;
      text.append(buffer, got);
    }
    ::CloseHandle(file);
    return {std::move(text), {}};
  }

  // A temporary file beside the target, flushed to disk, then put in its
  // place: ReplaceFileW keeps the old file's attributes and security; a new
  // file is moved in with MoveFileExW.
  std::optional<std::string> replaceFile(const fs::path& path, std::string_view contents,
                                         bool ownerAccess) override {
    fs::path directory = path.parent_path();
    // A bare file name has an empty parent. The temporary file must share the target's folder, so
    // that the final step is a rename within one volume.
    if (directory.empty()) directory = ".";
    const fs::path temporary = directory / temporaryName(path);
    // CREATE_NEW refuses a name already in use, so no other file is overwritten. For the same
    // reason a failure here deletes nothing: the file under that name would not be this call's
    // own.
    HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return osError(::GetLastError());

    // Callers pass GetLastError as an argument, so it is read before the clean-up calls can change
    // it. The handle was opened without sharing, so it must be closed before the file can be
    // deleted; open is false once CloseHandle has been called.
    const auto fail = [&](DWORD code, bool open) {
      if (open) ::CloseHandle(file);
      ::DeleteFileW(temporary.c_str());
      return osError(code);
    };
    if (!writeAll(file, contents)) return fail(::GetLastError(), true);
    // The contents must be on disk before the rename; otherwise a power loss could leave the
    // target's name on a file with missing data.
    if (!::FlushFileBuffers(file)) return fail(::GetLastError(), true);
    if (!::CloseHandle(file)) return fail(::GetLastError(), false);

    const auto existing = attributesOf(path);
    if (existing && (*existing & FILE_ATTRIBUTE_DIRECTORY) != 0) return fail(ERROR_ACCESS_DENIED, false);
    // With ownerAccess the new file takes the folder's defaults, not the old
    // file's attributes and security, which may keep the user out.
    if (existing && !ownerAccess &&
        ::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
      return std::nullopt;
    }
    // Reached for a new target, with ownerAccess, and also when ReplaceFileW fails, so that a
    // refused replacement still gets a second way. Only if this move fails too is the temporary
    // file removed and the error returned.
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return fail(::GetLastError(), false);
    }
    return std::nullopt;
  }

  // A second link to the file where the volume allows it, else the file
  // itself moved there; never over an existing name.
  std::variant<fs::path, std::string> keepBackup(const fs::path& path) override {
    // Must be called directly on the result of the system call, since it reads GetLastError. A
    // taken name is kept apart from a real failure, so that the two can be handled differently.
    const auto outcome = [](BOOL done) {
      if (done) return KeepTry{KeepTry::Outcome::kept, {}};
      const DWORD code = ::GetLastError();
      if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return KeepTry{KeepTry::Outcome::nameTaken, {}};
      return KeepTry{KeepTry::Outcome::failed, osError(code)};
    };
    KeepSteps steps;
    steps.link = [&](const fs::path& backup) {
      // Looked up first, so that a taken name is reported as taken whatever error CreateHardLinkW
      // would give.
      if (attributesOf(backup)) return KeepTry{KeepTry::Outcome::nameTaken, {}};
      return outcome(::CreateHardLinkW(backup.c_str(), path.c_str(), nullptr));
    };
    steps.move = [&](const fs::path& backup) {
      // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name instead of
      // overwriting an earlier backup.
      return outcome(::MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH));
    };
    steps.allNamesTaken = osError(ERROR_FILE_EXISTS);
    return keepUnderBackupName(path, steps);
  }
};

}  // namespace

Files& systemFiles() {
  // Built on the first call, once even if several threads call together; the reference stays valid
  // until the program's static objects are destroyed.
  static WindowsFiles files;
  return files;
}

}  // namespace lindra::system
