// The environment options that register the private scheme: what the runtime
// reads from them decides whether the program's own requests reach it.
#include <windows.h>
// After windows.h, which they build on:
#include <WebView2.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/com_handler.h"
#include "platform/win32/runtime_version.h"
#include "platform/win32/webview2/scheme_options.h"
#include "platform/win32/webview2/web_view.h"

namespace lindra::platform::win32 {
namespace {

std::wstring take(LPWSTR text) {
  std::wstring value = text != nullptr ? text : L"(null)";
  ::CoTaskMemFree(text);
  return value;
}

TEST(EnvironmentOptions, RegisterTheSchemeSoThatTheProgramsOwnOriginMayCallIt) {
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  options.attach(makeEnvironmentOptions());
  ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
  ASSERT_TRUE(options.query(IID_ICoreWebView2EnvironmentOptions4, schemes));

  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_EQ(schemes->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  ASSERT_EQ(count, 1U);
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme;
  scheme.attach(registrations[0]);
  ::CoTaskMemFree(registrations);

  LPWSTR name = nullptr;
  scheme->get_SchemeName(&name);
  EXPECT_EQ(take(name), L"lindra");
  BOOL secure = FALSE;
  BOOL authority = FALSE;
  scheme->get_TreatAsSecure(&secure);
  scheme->get_HasAuthorityComponent(&authority);
  EXPECT_TRUE(secure);
  EXPECT_TRUE(authority);

  // Every POST carries an Origin, and the runtime blocks a request whose
  // origin is not listed before the program sees it.
  UINT32 origins = 0;
  LPWSTR* allowed = nullptr;
  ASSERT_EQ(scheme->GetAllowedOrigins(&origins, &allowed), S_OK);
  ASSERT_EQ(origins, 1U);
  EXPECT_EQ(take(allowed[0]), L"lindra://app");
  ::CoTaskMemFree(allowed);
}

TEST(EnvironmentOptions, LeaveUnsetTextsNullAndAskForTheOldestWorkingRuntime) {
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  options.attach(makeEnvironmentOptions());
  LPWSTR text = reinterpret_cast<LPWSTR>(1);
  options->get_AdditionalBrowserArguments(&text);
  EXPECT_EQ(text, nullptr);
  text = reinterpret_cast<LPWSTR>(1);
  options->get_Language(&text);
  EXPECT_EQ(text, nullptr);
  options->get_TargetCompatibleBrowserVersion(&text);
  EXPECT_EQ(take(text), kOldestRuntime);
}

TEST(BridgeScript, RunsInTheTopFrameOnly) {
  const std::string wrapped = topFrameOnly("(function () { globalThis.hostBridge = {}; })();");
  EXPECT_EQ(wrapped.rfind("if (window === window.top) {\n", 0), 0U);
  EXPECT_NE(wrapped.find("(function () { globalThis.hostBridge = {}; })();"), std::string::npos);
}

}  // namespace
}  // namespace lindra::platform::win32
