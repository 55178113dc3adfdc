#include "platform/win32/webview2/scheme_options.h"

#include <cstring>
#include <string>

#include "platform/origin.h"
#include "platform/win32/com_handler.h"
#include "platform/win32/runtime_version.h"
#include "system/win32/win_text.h"

namespace lindra::platform::win32 {

namespace {

// A copy the caller frees with CoTaskMemFree, as WebView2 expects.
HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

HRESULT unset(LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return S_OK;
}

// "lindra" as a secure scheme with an authority ("lindra://app"), so that it
// is the document's origin, its storage persists and fetch works within it.
class SchemeRegistration final : public ComObject<ICoreWebView2CustomSchemeRegistration> {
 public:
  SchemeRegistration() : ComObject({IID_ICoreWebView2CustomSchemeRegistration}) {}
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    return copyOut(system::win32::toWide(kScheme), name);
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override {
    *secure = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return S_OK; }
  // Requests that carry an Origin (every POST, module scripts, `crossorigin`
  // stylesheets) reach the program only from the origins listed here: the
  // program's own, and no other.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (count == nullptr || origins == nullptr) return E_POINTER;
    *count = 0;
    *origins = static_cast<LPWSTR*>(::CoTaskMemAlloc(sizeof(LPWSTR)));
    if (*origins == nullptr) return E_OUTOFMEMORY;
    if (const HRESULT copied = copyOut(system::win32::toWide(kOrigin), *origins); FAILED(copied)) {
      ::CoTaskMemFree(*origins);
      *origins = nullptr;
      return copied;
    }
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* has) override {
    *has = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return S_OK; }

 private:
  ~SchemeRegistration() override = default;
};

class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions4> {
 public:
  EnvironmentOptions()
      : ComObject({IID_ICoreWebView2EnvironmentOptions, IID_ICoreWebView2EnvironmentOptions4}),
        scheme_(new SchemeRegistration) {}

  // Options this program leaves unset are null, as the runtime expects.
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return unset(value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return unset(value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return S_OK; }
  // The oldest runtime the program works with; newer interfaces are asked for
  // before they are used.
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copyOut(kOldestRuntime, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    *allow = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    auto** list = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        ::CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (list == nullptr) return E_OUTOFMEMORY;
    scheme_->AddRef();
    list[0] = scheme_;
    *count = 1;
    *registrations = list;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32,
                                                         ICoreWebView2CustomSchemeRegistration**) override {
    return S_OK;
  }

 private:
  ~EnvironmentOptions() override { scheme_->Release(); }
  ICoreWebView2CustomSchemeRegistration* scheme_;
};

}  // namespace

ICoreWebView2EnvironmentOptions* makeEnvironmentOptions() { return new EnvironmentOptions; }

}  // namespace lindra::platform::win32
