// One running copy per settings file: a later copy hands over to the running
// one once that copy has a window, and takes over when it ends; it never ends
// silently while the running copy is still starting or finishing.
#include <windows.h>
// After windows.h, which they build on:
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/win32/instance_claim.h"

namespace lindra::platform::win32 {
namespace {

using namespace std::chrono_literals;

std::filesystem::path settingsFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         ("lindra-claim-" + std::to_string(::GetCurrentProcessId())) / name;
}

std::atomic<bool> showAsked{false};

LRESULT CALLBACK recordShow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowWindowMessage) showAsked = true;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The running copy: claims first, then after `delay` either opens its window
// (and waits to be asked to show it) or ends without one.
void runningCopy(const std::filesystem::path& file, std::chrono::milliseconds delay, bool opensWindow,
                 std::atomic<bool>& claimed) {
  InstanceMutex instance;
  EXPECT_EQ(instance.claim(file).outcome, InstanceClaim::Outcome::first);
  claimed = true;
  std::this_thread::sleep_for(delay);
  if (!opensWindow) return;
  HWND window = ::CreateWindowExW(0, kWindowClass, L"running copy", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ::SetPropW(window, kInstanceProperty, reinterpret_cast<HANDLE>(instance.key()));
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!showAsked && std::chrono::steady_clock::now() < until) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    std::this_thread::sleep_for(10ms);
  }
  ::DestroyWindow(window);
}

class InstanceClaimTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &recordShow;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);
  }
};

TEST_F(InstanceClaimTest, ALaterCopyWaitsForTheRunningCopysWindowAndAsksItToShow) {
  showAsked = false;
  std::atomic<bool> claimed{false};
  const auto file = settingsFile("window.properties");
  std::thread first(runningCopy, file, 400ms, true, std::ref(claimed));
  while (!claimed) std::this_thread::sleep_for(5ms);
  InstanceMutex later(5s);
  const InstanceClaim claim = later.claim(file);
  first.join();
  EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::handedOver);
  EXPECT_EQ(claim.problem, "");
  EXPECT_TRUE(showAsked);
}

TEST_F(InstanceClaimTest, ALaterCopyRunsOnceTheRunningCopyHasEndedWithoutAWindow) {
  std::atomic<bool> claimed{false};
  const auto file = settingsFile("ended.properties");
  std::thread first(runningCopy, file, 400ms, false, std::ref(claimed));
  while (!claimed) std::this_thread::sleep_for(5ms);
  InstanceMutex later(5s);
  const InstanceClaim claim = later.claim(file);
  first.join();
  EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::first);
}

TEST_F(InstanceClaimTest, ALaterCopyThatWaitsInVainSaysWhy) {
  std::atomic<bool> claimed{false};
  const auto file = settingsFile("stuck.properties");
  std::thread first(runningCopy, file, 1500ms, false, std::ref(claimed));
  while (!claimed) std::this_thread::sleep_for(5ms);
  InstanceMutex later(300ms);
  const InstanceClaim claim = later.claim(file);
  EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::handedOver);
  EXPECT_NE(claim.problem.find("already running"), std::string::npos) << claim.problem;
  first.join();
  // Another settings file is another copy.
  InstanceMutex other(300ms);
  EXPECT_EQ(other.claim(settingsFile("other.properties")).outcome, InstanceClaim::Outcome::first);
}

}  // namespace
}  // namespace lindra::platform::win32
