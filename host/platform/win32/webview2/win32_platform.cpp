#include "platform/win32/win32_platform.h"

#include <windows.h>
// After windows.h, which they build on:
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/close_wait.h"
#include "platform/origin.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/dpi.h"
#include "platform/win32/instance_claim.h"
#include "platform/win32/webview2/web_view.h"
#include "platform/win32/webview2_runtime.h"
#include "product.h"
#include "system/win32/win_text.h"

namespace lindra::platform {
namespace {

using system::win32::toWide;
using namespace win32;

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kIconResource = 1;
constexpr UINT_PTR kCloseTimer = 1;
// How often a closing window asks its page how many keys it has taken in.
constexpr UINT kCloseAskIntervalMs = 50;
// Destroys the window from the message loop, outside the handler that asked.
constexpr UINT kDestroyMessage = WM_APP + 3;

// A failure after the window exists ends the process like one before it.
[[noreturn]] void failWindow(const std::string& reason) {
  std::fprintf(stderr, "%s could not open its window: %s\n", product::kName, reason.c_str());
  std::fflush(stderr);
  ::ExitProcess(1);
}

// The web view's data directory: fixed per user, so its local storage
// persists from run to run.
std::wstring userDataFolder(const std::string& identifier) {
  PWSTR folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder))) {
    path = std::wstring(folder) + L"\\" + toWide(identifier) + L"\\WebView2";
  }
  ::CoTaskMemFree(folder);
  return path;
}

class Win32Platform final : public Platform {
 public:
  explicit Win32Platform(Win32Extras extras) : extras_(std::move(extras)) {}

  InstanceClaim claimInstance(const std::filesystem::path& settingsFile) override {
    InstanceClaim claim = instance_.claim(settingsFile);
    if (claim.outcome == InstanceClaim::Outcome::handedOver && !claim.problem.empty()) {
      const std::wstring title = toWide(product::kName);
      ::MessageBoxW(nullptr, toWide(claim.problem + ".").c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    return claim;
  }

  std::optional<std::string> start(const Services& services) override {
    services_ = services;
    if (auto failure = com_.start()) return failure;
    if (auto missing = requireWebView2Runtime()) return missing;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Platform::windowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hIcon = static_cast<HICON>(::LoadImageW(
        windowClass.hInstance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    windowClass.hIconSm =
        static_cast<HICON>(::LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (::RegisterClassExW(&windowClass) == 0) {
      return "could not register the window class: " + system::win32::osError(::GetLastError());
    }
    return std::nullopt;
  }

  std::optional<std::string> openWindow(const WindowSpec& spec) override {
    spec_ = spec;
    // Created hidden and shown once the web view exists, so no empty frame
    // flashes first; sized once it is on its monitor, at that monitor's scale.
    window_ = ::CreateWindowExW(0, kWindowClass, toWide(spec.title).c_str(), kWindowStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return "could not create the window: " + system::win32::osError(::GetLastError());
    const SIZE frame = frameForClientArea(spec.width, spec.height, kWindowStyle, windowDpi(window_));
    ::SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetPropW(window_, kInstanceProperty, reinterpret_cast<HANDLE>(instance_.key()));

    webView_ =
        std::make_unique<WebView>(services_, window_,
                                  WebView::Events{[this] { showWindow(); }, [this] { destroyLater(); },
                                                  [this](const std::string& reason) { failed(reason); }});
    const std::wstring dataFolder =
        extras_.dataFolder.empty() ? userDataFolder(services_.identifier) : extras_.dataFolder;
    return webView_->create(dataFolder, appUri(spec.startPage));
  }

  void run() override {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

 private:
  void showWindow() {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    ::SetForegroundWindow(window_);
    webView_->focus();
    if (extras_.viewReady) extras_.viewReady(window_, webView_->view());
  }

  // A later copy asked for this window.
  void raise() {
    if (!::IsWindowVisible(window_)) return;  // it is shown, in front, once the web view exists
    if (::IsIconic(window_)) ::ShowWindow(window_, SW_RESTORE);
    ::SetForegroundWindow(window_);
  }

  void destroyLater() { ::PostMessageW(window_, kDestroyMessage, 0, 0); }

  void failed(const std::string& reason) {
    if (closing_) {  // a web view that fails while the window closes changes nothing
      destroyLater();
      return;
    }
    failWindow(reason);
  }

  // Asks the document to take in the keys still on their way to it and to
  // finish its pending save; it closes the window itself once saved. The keys
  // go to the page without passing the host, so the host watches the page's
  // count of keys taken in: while it grows the window waits (CloseWait), and a
  // page that hangs cannot keep the window open.
  void beginClose() {
    if (closing_) return;
    closing_ = true;
    if (!webView_ || !webView_->ready()) {
      ::DestroyWindow(window_);
      return;
    }
    closeWait_.emplace(CloseWait::Clock::now());
    ::SetTimer(window_, kCloseTimer, kCloseAskIntervalMs, nullptr);
    webView_->runScript("(async () => { try { " + std::string(kBeforeCloseScript) +
                        " } finally { window.close(); } })();");
    askKeysTaken();
  }

  void askKeysTaken() {
    if (askingKeys_) return;  // one question at a time: a page that hangs is asked once
    askingKeys_ = true;
    webView_->evaluate(std::string(kKeysTakenScript), [this](const std::string& answer) {
      askingKeys_ = false;
      if (closeWait_) closeWait_->heard(answer, CloseWait::Clock::now());
    });
  }

  void closeTick() {
    if (closeWait_ && !closeWait_->timeUp(CloseWait::Clock::now())) {
      askKeysTaken();
    } else {
      ::DestroyWindow(window_);
    }
  }

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Platform*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    return self->handle(window, message, wParam, lParam);
  }

  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WebView* view = webView_.get();
    switch (message) {
      case WM_SIZE:
        if (view != nullptr) {
          // A minimised window's web view stops drawing and its timers slow down.
          view->setVisible(wParam != SIZE_MINIMIZED);
          if (wParam != SIZE_MINIMIZED) view->fit();
        }
        return 0;
      case WM_MOVE:
      case WM_MOVING:
        // Pop-ups such as a <select>'s list open where the window now is.
        if (view != nullptr) view->parentMoved();
        return ::DefWindowProcW(window, message, wParam, lParam);
      case WM_SETFOCUS:
        // Keys go to the page, not to the empty frame around it.
        if (view != nullptr) view->focus();
        return 0;
      case WM_ACTIVATE: {
        const LRESULT result = ::DefWindowProcW(window, message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && view != nullptr) view->focus();
        return result;
      }
      case WM_GETMINMAXINFO: {
        // The least client area, in device-independent pixels at the window's DPI.
        const SIZE least =
            frameForClientArea(spec_.minWidth, spec_.minHeight, kWindowStyle, windowDpi(window));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = least.cx;
        limits->ptMinTrackSize.y = least.cy;
        return 0;
      }
      case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<RECT*>(lParam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_CLOSE:
        beginClose();
        return 0;
      case WM_TIMER:
        if (wParam == kCloseTimer) closeTick();
        return 0;
      case kDestroyMessage:
        ::DestroyWindow(window);
        return 0;
      case kAnswerMessage:
        if (view != nullptr) view->deliver(lParam);
        return 0;
      case kShowWindowMessage:
        raise();
        return 0;
      case WM_DESTROY:
        closing_ = true;
        ::KillTimer(window, kCloseTimer);
        ::RemovePropW(window, kInstanceProperty);
        if (view != nullptr) view->close();
        ::PostQuitMessage(0);
        return 0;
      default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
  }

  // Declared first, so destroyed last: every COM object below is released
  // while COM is still running on this thread.
  ComApartment com_;
  Win32Extras extras_;
  InstanceMutex instance_;
  Services services_;
  WindowSpec spec_;
  bool closing_ = false;
  std::optional<CloseWait> closeWait_;  // while the window waits for its page
  bool askingKeys_ = false;
  HWND window_ = nullptr;
  std::unique_ptr<WebView> webView_;
};

}  // namespace

std::unique_ptr<Platform> createWin32Platform(Win32Extras extras) {
  return std::make_unique<Win32Platform>(std::move(extras));
}

}  // namespace lindra::platform
