#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <variant>

#include "system/service_browser.h"

namespace lindra::system {
namespace {

// Sets an environment variable for one scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AvahiBrowser, WithoutADaemonTheBrowseSaysSo) {
  // A system bus where nothing listens: no daemon can answer, and nothing
  // leaves this machine.
  ScopedEnvironment bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lindra-test-bus");
  auto browsed = systemServiceBrowser().browse("_pdl-datastream._tcp", std::chrono::milliseconds(2500));
  ASSERT_TRUE(std::holds_alternative<BrowseUnavailable>(browsed));
  EXPECT_EQ(std::get<BrowseUnavailable>(browsed).reason, "no Avahi daemon is running");
}

}  // namespace
}  // namespace lindra::system
