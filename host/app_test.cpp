// The application's identity and icon, and how runApplication drives a
// platform: its window, the running-copy claim, start-up failures and calls.
#include "app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/call_intake.h"
#include "platform/origin.h"

namespace lindra::platform {
namespace {

TEST(AppDescription, HasTheProgramsIdentityAndOneMainWindow) {
  const AppDescription app = describeApplication();
  EXPECT_EQ(app.productName, "Lindra");
  EXPECT_EQ(app.version, "0.1.0");
  EXPECT_EQ(app.identifier, "com.varnel.ql820");
  // ASSERT ends the test here if the list is empty, because the next line takes a reference to its
  // first element.
  ASSERT_EQ(app.windows.size(), 1u);
  const WindowSpec& main = app.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Lindra");
  EXPECT_EQ(main.startPage, "index.html");
  EXPECT_EQ(std::tuple(main.width, main.height, main.minWidth, main.minHeight),
            std::tuple(1220, 780, 1040, 680));
  ASSERT_EQ(app.icon.width, 256);
  ASSERT_EQ(app.icon.height, 256);
  // The alpha reads below index into these 262144 bytes, four to a pixel, so a wrong size has to
  // stop the test first.
  ASSERT_EQ(app.icon.rgba.size(), 256u * 256u * 4u);
  // The icon is drawn: transparent corners, an opaque label in the middle.
  EXPECT_EQ(app.icon.rgba[3], 0);
  // Row 128, column 128 is pixel 32896; at four bytes a pixel, its alpha is byte 131587.
  EXPECT_EQ(app.icon.rgba[(128 * 256 + 128) * 4 + 3], 255);
  // The drawing takes short cuts for speed (it runs at every start); they must not change a pixel.
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a over every byte
  // The product wraps modulo 2^64 by unsigned arithmetic, and since the xor comes before the
  // multiply, the order of the bytes counts as well as their values.
  for (const unsigned char byte : app.icon.rgba) hash = (hash ^ byte) * 1099511628211u;
  EXPECT_EQ(hash, 11114872792469902597u) << "the icon's pixels changed";
}

// Stands in for the window system: records what runApplication asks of it.
class FakePlatform : public Platform {
 public:
  // Left empty, these mean success; a test sets one to make that step fail with the text.
  std::optional<std::string> startFailure, windowFailure;
  InstanceClaim::Outcome claimOutcome = InstanceClaim::Outcome::first;
  std::optional<std::filesystem::path> claimedFile;
  Services services;
  std::vector<std::string> opened;
  bool ran = false;
  // Called inside run(), so a test can make calls while the application is still up.
  std::function<void(const Services&)> whileRunning;

  InstanceClaim claimInstance(const std::filesystem::path& settingsFile) override {
    claimedFile = settingsFile;
    return InstanceClaim{claimOutcome, {}};
  }
  std::optional<std::string> start(const Services& given) override {
    // Kept as a copy, even when the start is about to fail, so tests can still use the services
    // after runApplication has returned.
    services = given;
    return startFailure;
  }
  std::optional<std::string> openWindow(const WindowSpec& window) override {
    // A window that fails to open is not recorded, so an empty list means that none was opened.
    if (!windowFailure) opened.push_back(window.title);
    return windowFailure;
  }
  void run() override {
    ran = true;
    // Calling an empty std::function would throw, hence the check; with no hook, run() returns at
    // once and runApplication goes on to its end.
    if (whileRunning) whileRunning(services);
  }
};

TEST(RunApplication, OpensTheMainWindowAndEndsWithStatusZero) {
  FakePlatform platform;
  EXPECT_EQ(runApplication(platform, LaunchOptions{}), 0);
  EXPECT_EQ(platform.opened, std::vector<std::string>{"Lindra"});
  EXPECT_TRUE(platform.ran);
  EXPECT_FALSE(platform.services.automation);
  EXPECT_EQ(platform.services.identifier, "com.varnel.ql820");
  EXPECT_EQ(platform.services.serveAsset("/").mimeType, "text/html");
  EXPECT_NE(platform.services.bridgeScript.find("hostBridge"), std::string_view::npos);
  EXPECT_FALSE(platform.services.graphics.has_value());
  // The second run overwrites the services of the first, and && evaluates from left to right, so
  // both fields are read only after that run has filled them.
  EXPECT_TRUE(runApplication(platform, LaunchOptions{true, GraphicsMode::Software}) == 0 &&
              platform.services.automation && platform.services.graphics == GraphicsMode::Software);
}

TEST(RunApplication, ClaimsTheSettingsFileAndEndsQuietlyWhenAnotherCopyHasIt) {
  FakePlatform first;
  runApplication(first, LaunchOptions{});
  ASSERT_TRUE(first.claimedFile);
  EXPECT_EQ(first.claimedFile->filename(), "config.properties");

  FakePlatform second;
  // Handing over to the running copy counts as success: status 0 and nothing on stderr, but
  // neither a window nor a run of the event loop.
  second.claimOutcome = InstanceClaim::Outcome::handedOver;
  testing::internal::CaptureStderr();
  EXPECT_EQ(runApplication(second, LaunchOptions{}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(second.opened.empty());
  EXPECT_FALSE(second.ran);
}

TEST(RunApplication, ReportsStartUpFailuresOnStderrWithNonZeroStatus) {
  FakePlatform platform;
  // The platform's own words must reach stderr unchanged, between a fixed prefix and one newline.
  platform.startFailure = "could not open the display :99";
  testing::internal::CaptureStderr();
  EXPECT_NE(runApplication(platform, LaunchOptions{}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error while running Lindra: could not open the display :99\n");
  EXPECT_FALSE(platform.ran);

  // Here start() succeeds and the window fails, which must likewise end with an error status
  // before run() is reached.
  FakePlatform noWindow;
  noWindow.windowFailure = "the web view could not be created";
  testing::internal::CaptureStderr();
  EXPECT_NE(runApplication(noWindow, LaunchOptions{}), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the web view could not be created"),
            std::string::npos);
  EXPECT_FALSE(noWindow.ran);
}

// Builds a call whose body is the quoted command, a newline and the arguments. For load_Config and
// {} the body has 16 bytes and argsOffset is 14, where the arguments begin.
CommandCall callFrom(std::string documentUri, std::string command, const std::string& args) {
  CommandCall call;
  call.documentUri = std::move(documentUri);
  call.command = std::move(command);
  call.body = "\"" + call.command + "\"\n" + args;
  call.argsOffset = call.body.size() - args.size();
  return call;
}

TEST(RunApplication, AnswersCallsOffTheWindowsThreadInTheirOrderFromTheOwnDocumentOnly) {
  FakePlatform platform;
  std::vector<std::pair<std::string, std::thread::id>> answers;
  // The calls are made from inside run(), on the thread that called runApplication, which is the
  // thread the replies are later compared with.
  platform.whileRunning = [&](const Services& services) {
    std::mutex mutex;
    std::condition_variable answered;
    const std::vector<CommandCall> calls = {
        callFrom("lindra://app/index.html", "load_Config", "{}"),
        callFrom("about:blank", "load_Config", "{}"),
        callFrom("http://127.0.0.1:8080/", "load_Config", "{}"),
        callFrom("lindra://app/index.html", "test_connection", "{\"port\":1}"),
    };
    for (const CommandCall& call : calls) {
      services.handleCall(call, [&](const CommandResult& result) {
        // Replies arrive on another thread while this one may be reading the list, so both sides
        // take the mutex.
        std::lock_guard lock(mutex);
        answers.emplace_back(result.json, std::this_thread::get_id());
        answered.notify_all();
      });
    }
    std::unique_lock lock(mutex);
    // The predicate also counts replies that came before the wait began. The time limit keeps a
    // lost reply from hanging the test; the size check below then reports it.
    answered.wait_for(lock, std::chrono::seconds(10), [&] { return answers.size() == calls.size(); });
  };
  runApplication(platform, LaunchOptions{});
  const std::string foreign = json::quote(kForeignCallerMessage);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0].first, "\"Command load_Config not found\"");
  // These two calls also carry the unknown name load_Config, yet get the foreign-caller message,
  // so the caller's document is judged before the command's name.
  EXPECT_EQ(answers[1].first, foreign);
  EXPECT_EQ(answers[2].first, foreign);
  // The known command is refused for its missing ip, so this reply needs no printer.
  EXPECT_EQ(answers[3].first, "\"command test_connection missing required key ip\"");
  for (const auto& [answer, thread] : answers) EXPECT_NE(thread, std::this_thread::get_id()) << answer;
}

}  // namespace
}  // namespace lindra::platform
