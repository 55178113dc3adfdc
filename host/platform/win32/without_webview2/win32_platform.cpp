// Stands in for the WebView2 backend in a build made without its SDK: the
// program starts, finds its runtime like the real one, then says what is missing.
#include "platform/win32/win32_platform.h"

#include "platform/win32/instance_claim.h"
#include "platform/win32/webview2_runtime.h"

namespace lindra::platform {
namespace {

class MissingBackend final : public Platform {
 public:
  InstanceClaim claimInstance(const std::filesystem::path& settingsFile) override {
    return instance_.claim(settingsFile);
  }
  std::optional<std::string> start(const Services&) override {
    if (auto missing = win32::requireWebView2Runtime()) return missing;
    return std::string("this build of Lindra has no web view backend (built without the WebView2 SDK)");
  }
  std::optional<std::string> openWindow(const WindowSpec&) override { return std::nullopt; }
  void run() override {}

 private:
  win32::InstanceMutex instance_;
};

}  // namespace

std::unique_ptr<Platform> createWin32Platform(Win32Extras) { return std::make_unique<MissingBackend>(); }

}  // namespace lindra::platform
