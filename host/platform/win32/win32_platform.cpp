/*
 * Runs the program's window on Windows and carries requests between its web page and the host. The
 * order is claimInstance, start, openWindow, run: openWindow only begins creating the web view,
 * and callbacks delivered by run's message loop then make the environment, the controller and the
 * view. Page requests reach answerRequest, which serves an asset at once or hands a command call
 * to the host, whose answer returns as a window message. Web view objects are used on the window's
 * thread only. Closing first lets the document finish its save, within a time limit.
 */
#include "platform/win32/win32_platform.h"

#include <windows.h>
// After windows.h, which they build on:
#include <WebView2.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/call_wire.h"
#include "platform/origin.h"
#include "platform/win32/com_handler.h"
#include "platform/win32/scheme_options.h"
#include "platform/win32/webview2_runtime.h"
#include "product.h"
#include "system/win32/win_text.h"

namespace lindra::platform {
namespace {

using system::win32::toUtf8;
using system::win32::toWide;
using win32::ComPtr;
using win32::makeHandler;

// CreateCoreWebView2EnvironmentWithOptions of WebView2Loader.dll.
using CreateEnvironment =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// Also how a second start recognises this program's windows among all top-level ones.
constexpr wchar_t kWindowClass[] = L"LindraMainWindow";
// Carries a command's answer from the host's worker to the window's thread.
constexpr UINT kAnswerMessage = WM_APP + 1;

constexpr UINT_PTR kCloseTimer = 1;
// Window property holding instanceKey_, so that a second start raises only the window opened for
// the same settings file.
constexpr wchar_t kInstanceProperty[] = L"LindraInstance";

// A command call waiting for the host's answer.
struct PendingAnswer {
  // Both pointers are references owned by this struct: takeCall obtains them and deliver releases
  // them.
  ICoreWebView2WebResourceRequestedEventArgs* args;
  ICoreWebView2Deferral* deferral;
  std::string answer;
};
constexpr int kIconResource = 1;

std::string describe(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) return system::win32::osError(HRESULT_CODE(result));
  return system::win32::osError(static_cast<unsigned long>(result));
}

// A failure after the window exists ends the process like one before it.
[[noreturn]] void failWindow(const std::string& reason) {
  // Used by the web view's callbacks, which run after openWindow has returned and so have no
  // caller to hand a reason to.
  std::fprintf(stderr, "%s could not open its window: %s\n", product::kName, reason.c_str());
  std::fflush(stderr);
  ::ExitProcess(1);
}

// Takes a string WebView2 allocated, freeing it.
std::wstring takeString(LPWSTR text) {
  std::wstring result = text != nullptr ? text : L"";
  ::CoTaskMemFree(text);
  return result;
}

// "lindra://app/a/b?x#y" -> "/a/b": the path as requested, still percent-encoded.
std::string pathOf(const std::string& uri) {
  const std::size_t scheme = uri.find("://");
  if (scheme == std::string::npos) return "/";
  // The search starts past "://" so that its slashes are not taken for the path. In the example
  // the scheme mark is at 6, the path's slash at 12 and the "?" at 16, which gives 4 characters
  // from 12. An address with no slash after the authority gives "/".
  const std::size_t slash = uri.find('/', scheme + 3);
  if (slash == std::string::npos) return "/";
  const std::size_t end = uri.find_first_of("?#", slash);
  return uri.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
}

std::string readStream(IStream* stream) {
  std::string body;
  if (stream == nullptr) return body;
  char chunk[64 * 1024];
  for (;;) {
    ULONG got = 0;
    const HRESULT result = stream->Read(chunk, sizeof chunk, &got);
    // Appended before the result is checked, so bytes that arrive together with an end or error
    // code are kept. Reading stops at a failure or at a read of zero bytes.
    if (got > 0) body.append(chunk, got);
    if (FAILED(result) || got == 0) break;
  }
  return body;
}

// The web view's data directory: fixed per user, so its local storage
// persists from run to run.
std::wstring userDataFolder(const std::string& identifier) {
  PWSTR folder = nullptr;
  std::wstring path;
  // On failure the path stays empty, and openWindow then passes null so that WebView2 picks its
  // default folder. The system's string is freed in both cases.
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder))) {
    path = std::wstring(folder) + L"\\" + toWide(identifier) + L"\\WebView2";
  }
  ::CoTaskMemFree(folder);
  return path;
}

// Cancels every navigation away from the program's own documents.
ICoreWebView2NavigationStartingEventHandler* makeNavigationGuard() {
  // The handler captures nothing, so setUpView can register the same one for the main document and
  // for frames.
  return makeHandler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                     ICoreWebView2NavigationStartingEventArgs*>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR uri = nullptr;
        args->get_Uri(&uri);
        if (!isAllowedNavigation(toUtf8(takeString(uri)))) args->put_Cancel(TRUE);
        return S_OK;
      });
}

class Win32Platform final : public Platform {
 public:
  ~Win32Platform() override {
    if (comStarted_) ::CoUninitialize();
    if (instanceMutex_ != nullptr) ::CloseHandle(instanceMutex_);
  }

  // One copy per settings file: a named mutex keyed on the file's path; a
  // second start brings the first copy's window to the front and ends.
  InstanceClaim claimInstance(const std::filesystem::path& settingsFile) override {
    // Normalising and lowering the case make different spellings agree: "C:\Data\.\S.json" and
    // "c:\data\s.json" give the same key.
    std::wstring key = settingsFile.lexically_normal().wstring();
    ::CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));  // paths ignore case here
    // A hash stands in for the path because a mutex name may not contain further backslashes and
    // has a limited length.
    instanceKey_ = std::hash<std::wstring>{}(key);
    const std::wstring name =
        L"Local\\" + system::win32::toWide(product::kIdentifier) + L"-" + std::to_wstring(instanceKey_);
    // The mutex is created unowned and never waited on: its existence alone is the claim. The
    // handle must therefore stay open until the destructor, or a later start would count as first.
    // "Local\" limits the claim to the current logon session.
    instanceMutex_ = ::CreateMutexW(nullptr, FALSE, name.c_str());
    InstanceClaim claim;
    if (instanceMutex_ == nullptr) {
      claim.problem = system::win32::osError(::GetLastError());
      return claim;
    }
    // CreateMutexW also succeeds when the name exists and returns a handle to the existing mutex;
    // only the last error tells the two cases apart.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      claim.outcome = InstanceClaim::Outcome::first;
      return claim;
    }
    ::EnumWindows(&Win32Platform::raiseIfSameInstance, static_cast<LPARAM>(instanceKey_));
    // Reported whether or not the search found a window, since the first copy may not have opened
    // its window yet.
    claim.outcome = InstanceClaim::Outcome::handedOver;
    return claim;
  }

  std::optional<std::string> start(const Services& services) override {
    services_ = services;
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // WebView2 needs a single-threaded apartment with a message loop, which run provides on this
    // same thread. DPI awareness is set earlier because it must be settled before any window
    // exists.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) return "could not start COM: " + describe(com);
    // Set only after success, so that the destructor pairs each successful initialisation with one
    // CoUninitialize.
    comStarted_ = true;
    if (auto missing = win32::requireWebView2Runtime()) return missing;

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
    // A system colour is given as its index plus one, which keeps index 0 distinct from a null
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (::RegisterClassExW(&windowClass) == 0) {
      return "could not register the window class: " + system::win32::osError(::GetLastError());
    }
    return std::nullopt;
  }

  std::optional<std::string> openWindow(const WindowSpec& spec) override {
    // Stored before the window exists, because the window procedure reads the minimum size from it
    // and setUpView later reads the start page.
    spec_ = spec;
    constexpr DWORD style = WS_OVERLAPPEDWINDOW;
    const UINT dpi = ::GetDpiForSystem();
    // The requested size is in units of 1/96 inch and describes the client area: a width of 800 at
    // 144 DPI becomes 800 * 144 / 96 = 1200 pixels. The frame and title bar are then added around
    // it.
    RECT frame{0, 0, ::MulDiv(spec.width, static_cast<int>(dpi), 96),
               ::MulDiv(spec.height, static_cast<int>(dpi), 96)};
    ::AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi);
    // `this` travels as the creation parameter; windowProcedure stores it in the window when
    // WM_NCCREATE arrives.
    window_ = ::CreateWindowExW(0, kWindowClass, toWide(spec.title).c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) return "could not create the window: " + system::win32::osError(::GetLastError());
    ::SetPropW(window_, kInstanceProperty, reinterpret_cast<HANDLE>(instanceKey_));
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    ::SetForegroundWindow(window_);

    const std::wstring dataFolder = userDataFolder(services_.identifier);
    ICoreWebView2EnvironmentOptions* options = win32::makeEnvironmentOptions();
    auto* created = makeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                ICoreWebView2Environment*>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this](HRESULT result, ICoreWebView2Environment* environment) {
          if (FAILED(result) || environment == nullptr)
            failWindow("the web view could not start: " + describe(result));
          // The callback's pointer is only lent for the duration of the call, so a reference is
          // added to keep the environment.
          environment_.share(environment);
          createController();
          return S_OK;
        });
    const auto createEnvironment = reinterpret_cast<CreateEnvironment>(
        win32::webView2LoaderFunction("CreateCoreWebView2EnvironmentWithOptions"));
    if (createEnvironment == nullptr) return std::string("the WebView2 loader cannot create a web view");
    // Success here only means that creation has begun. The handler gets the final result later,
    // from the message loop, and ends the process if it is a failure.
    const HRESULT result =
        createEnvironment(nullptr, dataFolder.empty() ? nullptr : dataFolder.c_str(), options, created);
    // WebView2 holds its own references to the handler and the options while it needs them, so the
    // ones made here are given up.
    created->Release();
    options->Release();
    if (FAILED(result)) return "the web view could not be created: " + describe(result);
    return std::nullopt;
  }

  void run() override {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; comparing with > 0 ends the loop on
    // both.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

 private:
  void createController() {
    auto* created = makeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                                ICoreWebView2Controller*>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [this](HRESULT result, ICoreWebView2Controller* controller) {
          if (FAILED(result) || controller == nullptr) {
            failWindow("the web view could not be created: " + describe(result));
          }
          controller_.share(controller);
          // The getter returns a reference that already belongs to the caller, so it goes straight
          // into view_ without another AddRef, unlike the lent controller above.
          controller_->get_CoreWebView2(view_.out());
          setUpView();
          return S_OK;
        });
    const HRESULT result = environment_->CreateCoreWebView2Controller(window_, created);
    created->Release();
    if (FAILED(result)) failWindow("the web view could not be created: " + describe(result));
  }

  void setUpView() {
    // WM_SIZE messages that came before the controller existed changed nothing, so the view gets
    // its first bounds here.
    fitToWindow();
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view_->get_Settings(settings.out()))) {
      settings->put_IsZoomControlEnabled(FALSE);  // no page zoom by keyboard or wheel
      settings->put_IsStatusBarEnabled(FALSE);
    }

    // The bridge runs before the document's own scripts, in every document.
    auto* added =
        makeHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            [](HRESULT result, LPCWSTR) {
              if (FAILED(result)) failWindow("the bridge script could not be installed: " + describe(result));
              return S_OK;
            });
    view_->AddScriptToExecuteOnDocumentCreated(toWide(services_.bridgeScript).c_str(), added);
    added->Release();

    const std::wstring filter = toWide(std::string(kOrigin)) + L"/*";
    // WebResourceRequested is raised only for addresses that match a registered filter; without
    // this line no page or command call would reach answerRequest.
    view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    // Each registration below overwrites the token, which is fine because no handler is ever
    // removed by itself.
    EventRegistrationToken token{};
    auto* requested = makeHandler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                  ICoreWebView2WebResourceRequestedEventArgs*>(
        IID_ICoreWebView2WebResourceRequestedEventHandler,
        [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
          answerRequest(args);
          return S_OK;
        });
    view_->add_WebResourceRequested(requested, &token);
    requested->Release();

    // Frames may show only the program's own documents.
    ICoreWebView2NavigationStartingEventHandler* guard = makeNavigationGuard();
    view_->add_NavigationStarting(guard, &token);
    view_->add_FrameNavigationStarting(guard, &token);
    guard->Release();

    // window.open and target="_blank" get no new window.
    auto* newWindow = makeHandler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                  ICoreWebView2NewWindowRequestedEventArgs*>(
        IID_ICoreWebView2NewWindowRequestedEventHandler,
        [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
          args->put_Handled(TRUE);
          return S_OK;
        });
    view_->add_NewWindowRequested(newWindow, &token);
    newWindow->Release();

    // window.close() from the document closes the window, as on Linux.
    auto* closing = makeHandler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>(
        IID_ICoreWebView2WindowCloseRequestedEventHandler, [this](ICoreWebView2*, IUnknown*) {
          ::DestroyWindow(window_);
          return S_OK;
        });
    // The handler destroys the window directly instead of sending WM_CLOSE. The script from
    // beginClose ends in window.close(), and by then closing_ is set, so a WM_CLOSE would be
    // ignored and the window would stay until the timer fired.
    view_->add_WindowCloseRequested(closing, &token);
    closing->Release();

    // Comes last, so that the request and navigation handlers are already in place when the first
    // page loads.
    view_->Navigate(toWide(appUri(spec_.startPage)).c_str());
  }

  void respond(ICoreWebView2WebResourceRequestedEventArgs* args, const std::string& body,
               const std::string& mimeType) {
    ComPtr<IStream> stream;
    // SHCreateMemStream copies the bytes, so body may go away after this call. It returns a
    // reference that is already owned, hence attach and not share.
    stream.attach(
        ::SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())));
    const std::wstring headers = L"Content-Type: " + toWide(mimeType) + L"\r\nCache-Control: no-store";
    ComPtr<ICoreWebView2WebResourceResponse> response;
    // The status is 200 for refused commands too; the failure is carried inside the encoded body.
    // If no response can be created, none is set on the event.
    if (SUCCEEDED(environment_->CreateWebResourceResponse(stream.get(), 200, L"OK", headers.c_str(),
                                                          response.out()))) {
      args->put_Response(response.get());
    }
  }

  void answerRequest(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(request.out()))) return;
    LPWSTR rawUri = nullptr;
    LPWSTR rawMethod = nullptr;
    request->get_Uri(&rawUri);
    request->get_Method(&rawMethod);
    const std::string uri = toUtf8(takeString(rawUri));
    const std::string method = toUtf8(takeString(rawMethod));
    const std::string path = pathOf(uri);
    // Both conditions must hold: a GET of the call path, or a POST to another path, is treated as
    // an asset request.
    if (method == "POST" && path == kCallPath) {
      takeCall(args, request.get());
      return;
    }
    Asset asset = services_.serveAsset(path);
    respond(args, asset.bytes, asset.mimeType);
  }

  // Hands a command call to the host and answers it later, on this thread,
  // when the host's reply arrives as a window message.
  void takeCall(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2WebResourceRequest* request) {
    auto read = readCall(request);
    if (const auto* refusal = std::get_if<std::string>(&read)) {
      respond(args, encodeAnswer(CommandResult::failure(*refusal)), "text/plain");
      return;
    }
    ICoreWebView2Deferral* deferral = nullptr;
    // The deferral keeps the request open after the event handler returns. Without one, the answer
    // has to be set before returning, so a failure is sent at once.
    if (FAILED(args->GetDeferral(&deferral)) || deferral == nullptr) {
      respond(args, encodeAnswer(CommandResult::failure("malformed command call")), "text/plain");
      return;
    }
    // The event arguments are used again in deliver, after the event has returned, so they need a
    // reference of their own.
    args->AddRef();
    // Passed as a plain pointer because it travels in a window message's LPARAM. From here the
    // answer callback holds it, and deliver deletes it.
    auto* pending = new PendingAnswer{args, deferral, {}};
    services_.handleCall(std::move(std::get<CommandCall>(read)),
                         [window = window_, pending](CommandResult result) {
                           // Written before the message is posted, so the window's thread reads
                           // the answer only once it is complete. The callback captures the window
                           // handle and not `this`, and so touches no member from the host's
                           // thread.
                           pending->answer = encodeAnswer(result);
                           // If the window is gone, the process is ending and nobody waits for the answer.
                           // Its COM objects belong to the window's thread, so they are not released from
                           // this one.
                           ::PostMessageW(window, kAnswerMessage, 0, reinterpret_cast<LPARAM>(pending));
                         });
  }

  void deliver(PendingAnswer* pending) {
    // The response must be set before Complete, which lets WebView2 go on with the request. The
    // arguments are released after their last use.
    respond(pending->args, pending->answer, "text/plain");
    pending->deferral->Complete();
    pending->deferral->Release();
    pending->args->Release();
    delete pending;
  }

  // The call as the host takes it, or the refusal's text.
  std::variant<CommandCall, std::string> readCall(ICoreWebView2WebResourceRequest* request) {
    ComPtr<ICoreWebView2HttpRequestHeaders> headers;
    request->get_Headers(headers.out());
    const auto header = [&](const wchar_t* name) -> std::optional<std::string> {
      LPWSTR value = nullptr;
      if (!headers || FAILED(headers->GetHeader(name, &value)) || value == nullptr) return std::nullopt;
      return toUtf8(takeString(value));
    };
    // Only the program's own document calls: a foreign page sends its Origin,
    // and could not send the bridge's content type without a preflight.
    const auto origin = header(L"Origin");
    // Refuses only an Origin that is present and different; a request without the header goes on
    // to the content type check.
    if (origin && *origin != kOrigin) return std::string(kForeignCallerMessage);
    // A missing header compares unequal to any text, so it is refused as well. The match is exact:
    // any addition to the expected type is refused.
    if (header(L"Content-Type") != std::string(kCallContentType))
      return std::string("malformed command call");

    CommandCall call;
    ComPtr<IStream> content;
    request->get_Content(content.out());
    call.body = readStream(content.get());
    // Splits the copy inside `call` because the argument text found is a view into that string,
    // and its offset is computed from it below.
    auto wire = splitCall(call.body);
    if (!wire) return std::string("malformed command call");
    LPWSTR source = nullptr;
    // The address is asked of the web view and names its top-level document; it is not taken from
    // anything the request says.
    view_->get_Source(&source);
    call.documentUri = toUtf8(takeString(source));
    call.command = std::move(wire->command);
    // Kept as an offset because moving `call` can move the characters of a short body, which would
    // leave a pointer or view dangling. Arguments that begin 12 bytes into the body give 12.
    call.argsOffset = static_cast<std::size_t>(wire->argsJson.data() - call.body.data());
    return call;
  }

  void fitToWindow() {
    // The window is shown and can be resized before the web view is ready.
    if (!controller_) return;
    RECT bounds{};
    ::GetClientRect(window_, &bounds);
    controller_->put_Bounds(bounds);
  }

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that come before WM_NCCREATE, such as the first WM_GETMINMAXINFO; these
    // get the default handling.
    auto* self = reinterpret_cast<Win32Platform*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
      case WM_SIZE:
        self->fitToWindow();
        return 0;
      case WM_GETMINMAXINFO: {
        // The least client area, in device-independent pixels at the window's DPI.
        const UINT dpi = ::GetDpiForWindow(window);
        // With a least width of 400 at 144 DPI, the client area needs 600 pixels. The frame is
        // added because the system limits the size of the whole window.
        RECT least{0, 0, ::MulDiv(self->spec_.minWidth, static_cast<int>(dpi), 96),
                   ::MulDiv(self->spec_.minHeight, static_cast<int>(dpi), 96)};
        ::AdjustWindowRectExForDpi(&least, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = least.right - least.left;
        limits->ptMinTrackSize.y = least.bottom - least.top;
        return 0;
      }
      case WM_DPICHANGED: {
        // The system suggests a rectangle scaled for the new DPI. Applying it leads to WM_SIZE,
        // which fits the web view again.
        const auto* suggested = reinterpret_cast<RECT*>(lParam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_CLOSE:
        // The default handling would destroy the window at once, before the document could save.
        self->beginClose();
        return 0;
      case WM_TIMER:
        // The time limit has passed without the document closing the window, so it is closed
        // anyway.
        if (wParam == kCloseTimer) ::DestroyWindow(window);
        return 0;
      case kAnswerMessage:
        self->deliver(reinterpret_cast<PendingAnswer*>(lParam));
        return 0;
      case WM_DESTROY:
        // The controller is closed while its parent window still exists. The quit message then
        // ends the loop in run.
        if (self->controller_) self->controller_->Close();
        ::PostQuitMessage(0);
        return 0;
      default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
  }

  static BOOL CALLBACK raiseIfSameInstance(HWND window, LPARAM key) {
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    // Returning TRUE goes on to the next window. A class name cut at the buffer's end is longer
    // than kWindowClass and so cannot match it.
    if (std::wstring_view(className) != kWindowClass) return TRUE;
    if (reinterpret_cast<LPARAM>(::GetPropW(window, kInstanceProperty)) != key) return TRUE;
    // Restored only when minimised, since SW_RESTORE would also shrink a maximised window.
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    return FALSE;
  }

  // Asks the document to finish its pending save, then closes; a document
  // that does not answer in time cannot keep the window open.
  void beginClose() {
    // Further close requests while the document is saving would otherwise restart the timer and
    // run the script again.
    if (closing_) return;
    closing_ = true;
    ::SetTimer(window_, kCloseTimer, static_cast<UINT>(kBeforeCloseLimit.count()), nullptr);
    // Without a view there is no document with anything to save, so there is no reason to wait.
    if (!view_) {
      ::DestroyWindow(window_);
      return;
    }
    // `finally` calls window.close() even when the save throws; that raises WindowCloseRequested,
    // whose handler destroys the window. A save that never finishes is left to the timer.
    const std::string script =
        "(async () => { try { " + std::string(kBeforeCloseScript) + " } finally { window.close(); } })();";
    view_->ExecuteScript(toWide(script).c_str(), nullptr);
  }

  Services services_;
  WindowSpec spec_;
  // Derived once in claimInstance, then used in the mutex name and as the window property, so
  // claimInstance must run before openWindow.
  std::size_t instanceKey_ = 0;
  HANDLE instanceMutex_ = nullptr;
  bool closing_ = false;
  bool comStarted_ = false;
  HWND window_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
};

}  // namespace

std::unique_ptr<Platform> createWin32Platform() { return std::make_unique<Win32Platform>(); }

}  // namespace lindra::platform
