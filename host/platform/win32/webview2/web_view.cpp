/*
 * Brings up a WebView2 browser inside an existing window in asynchronous steps: the environment's
 * completion handler asks for the controller, and the controller's handler fetches the view, wires
 * its events and loads the start page. A failure after create() has returned can therefore only be
 * reported through events_.failed. Calls that act on the browser do nothing while the controller
 * or view they need is absent. Handlers hold a bare this, so the object must stay alive while they
 * can still run; closed_ tells the late ones that close() has already happened.
 */
#include "platform/win32/webview2/web_view.h"

#include <utility>

#include "platform/origin.h"
#include "platform/win32/webview2/navigation_guard.h"
#include "platform/win32/webview2/scheme_options.h"
#include "platform/win32/webview2/web_text.h"
#include "platform/win32/webview2_runtime.h"
#include "system/win32/win_text.h"

namespace lindra::platform::win32 {
namespace {

using system::win32::toUtf8;
using system::win32::toWide;

// CreateCoreWebView2EnvironmentWithOptions of WebView2Loader.dll.
using CreateEnvironment =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// An HRESULT that wraps a Win32 error is unwrapped first: 0x80070005 has the Win32 facility and
// code 5, so osError gets 5. Other values are passed whole.
std::string describe(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) return system::win32::osError(HRESULT_CODE(result));
  return system::win32::osError(static_cast<unsigned long>(result));
}

// Ctrl+Q and Ctrl+W (no Shift, Alt or Windows key), which close the window.
bool isCloseShortcut(UINT key) {
  // GetKeyState sets the high bit while a key is down; the low bit is only the toggle state, hence
  // the mask.
  const auto down = [](int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; };
  if (!down(VK_CONTROL) || down(VK_SHIFT) || down(VK_MENU) || down(VK_LWIN) || down(VK_RWIN)) return false;
  // Virtual-key codes of letters equal their uppercase ASCII codes, so Caps Lock makes no
  // difference here.
  return key == 'Q' || key == 'W';
}

}  // namespace

// The line break before the closing brace matters: without it, a script ending in a // comment
// would comment the brace out. Inside the block, the script's own top-level let, const and class
// names are not visible to other scripts.
std::string topFrameOnly(std::string_view script) {
  std::string wrapped = "if (window === window.top) {\n";
  wrapped += script;
  wrapped += "\n}\n";
  return wrapped;
}

// A returned text is a failure known at once; nullopt means only that creation has begun, and the
// outcome follows as events_.ready or events_.failed.
std::optional<std::string> WebView::create(const std::wstring& dataFolder, const std::string& startUri) {
  // Kept as a member because it is needed only at the end of setUpView, after both completion
  // handlers have run.
  startUri_ = startUri;
  const auto createEnvironment =
      reinterpret_cast<CreateEnvironment>(webView2LoaderFunction("CreateCoreWebView2EnvironmentWithOptions"));
  if (createEnvironment == nullptr) return std::string("the WebView2 loader cannot create a web view");
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  options.attach(makeEnvironmentOptions());
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> created;
  created.attach(makeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                             ICoreWebView2Environment*>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) {
        if (closed_) return S_OK;  // the window closed while the runtime started
        if (FAILED(result) || environment == nullptr) {
          events_.failed("the web view could not start: " + describe(result));
          return S_OK;
        }
        // The argument is lent for the length of this call, so a reference of our own is needed:
        // createController and the scheme server use the environment later.
        environment_.share(environment);
        createController();
        return S_OK;
      }));
  // The first null selects the installed runtime rather than a fixed copy. An empty folder name
  // also becomes null, which leaves the choice of data folder to WebView2.
  const HRESULT result = createEnvironment(nullptr, dataFolder.empty() ? nullptr : dataFolder.c_str(),
                                           options.get(), created.get());
  if (FAILED(result)) return "the web view could not be created: " + describe(result);
  return std::nullopt;
}

void WebView::createController() {
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> created;
  created.attach(makeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                             ICoreWebView2Controller*>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this](HRESULT result, ICoreWebView2Controller* controller) {
        // close() ran while the controller was still being made and found controller_ empty, so
        // this late controller has to be closed here.
        if (closed_) {
          if (controller != nullptr) controller->Close();
          return S_OK;
        }
        if (FAILED(result) || controller == nullptr) {
          events_.failed("the web view could not be created: " + describe(result));
          return S_OK;
        }
        controller_.share(controller);
        // From here ready() is true, and a WM_CLOSE goes through the page's own closing steps
        // instead of destroying the window directly.
        if (FAILED(controller_->get_CoreWebView2(view_.out())) || !view_) {
          events_.failed("the web view could not be created: it has no view");
          return S_OK;
        }
        setUpView();
        return S_OK;
      }));
  const HRESULT result = environment_->CreateCoreWebView2Controller(window_, created.get());
  if (FAILED(result)) events_.failed("the web view could not be created: " + describe(result));
}

// Runs once, with controller_ and view_ set. Navigate stays last so that the request handler, the
// navigation guard and the other events are in place before the start page asks for anything.
void WebView::setUpView() {
  // The window got its size before there was a controller, so that WM_SIZE never reached the web
  // view.
  fit();
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.out())) && settings) {
    settings->put_IsZoomControlEnabled(FALSE);  // no page zoom by keyboard or wheel
    settings->put_IsStatusBarEnabled(FALSE);
  }

  // The bridge runs before the document's own scripts, in the top frame.
  ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> added;
  added.attach(
      makeHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
          IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
          [this](HRESULT result, LPCWSTR) {
            if (FAILED(result) && !closed_)
              events_.failed("the bridge script could not be installed: " + describe(result));
            return S_OK;
          }));
  view_->AddScriptToExecuteOnDocumentCreated(toWide(topFrameOnly(services_.bridgeScript)).c_str(),
                                             added.get());

  // The scheme's requests from documents only (not from service or shared
  // workers) where the runtime can tell them apart.
  const std::wstring filter = toWide(std::string(kOrigin)) + L"/*";
  ComPtr<ICoreWebView2_22> view22;
  if (view_.query(IID_ICoreWebView2_22, view22)) {
    view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
        filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT);
  } else {
    view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
  // The server keeps plain pointers to the environment and view, and posts finished calls to
  // window_, whose procedure brings them back through deliver().
  scheme_ = std::make_unique<SchemeServer>(services_, window_, environment_.get(), view_.get());
  // Each registration below overwrites this token and nothing reads it, since no handler is
  // removed singly.
  EventRegistrationToken token{};
  ComPtr<ICoreWebView2WebResourceRequestedEventHandler> requested;
  requested.attach(makeHandler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebResourceRequestedEventArgs*>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        if (scheme_) scheme_->answer(args);
        return S_OK;
      }));
  view_->add_WebResourceRequested(requested.get(), &token);

  guardNavigation(view_.get());

  // window.close() from the document closes the window, as on Linux.
  ComPtr<ICoreWebView2WindowCloseRequestedEventHandler> closing;
  closing.attach(makeHandler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>(
      IID_ICoreWebView2WindowCloseRequestedEventHandler, [this](ICoreWebView2*, IUnknown*) {
        // The owner answers by posting a message, not by destroying the window here: that would
        // run close() and release the view in the middle of its own event. An orderly close also
        // ends here, when the script run by beginClose calls window.close().
        events_.closeRequested();
        return S_OK;
      }));
  view_->add_WindowCloseRequested(closing.get(), &token);

  // Ctrl+Q and Ctrl+W close the window as its close button does: the same WM_CLOSE, which lets the
  // document finish its keys and its save first.
  ComPtr<ICoreWebView2AcceleratorKeyPressedEventHandler> keys;
  keys.attach(makeHandler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                          ICoreWebView2AcceleratorKeyPressedEventArgs*>(
      IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
      [this](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        COREWEBVIEW2_KEY_EVENT_KIND kind{};
        UINT key = 0;
        if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key))) return S_OK;
        if (kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN && isCloseShortcut(key)) {
          // Marking the key handled keeps the browser from acting on it too. A held key may post
          // WM_CLOSE repeatedly; beginClose ignores all but the first.
          args->put_Handled(TRUE);
          ::PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        return S_OK;
      }));
  controller_->add_AcceleratorKeyPressed(keys.get(), &token);

  // A renderer that died or hangs gets the document again; without its
  // browser process the web view cannot go on.
  ComPtr<ICoreWebView2ProcessFailedEventHandler> processFailed;
  processFailed.attach(makeHandler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                                   ICoreWebView2ProcessFailedEventArgs*>(
      IID_ICoreWebView2ProcessFailedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        args->get_ProcessFailedKind(&kind);
        // The owner's failed handler ends the process, unless the window is already closing; then
        // it only destroys the window.
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
          events_.failed("the web view's browser process ended unexpectedly");
        } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                   kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
          if (view_) view_->Reload();
        }
        return S_OK;
      }));
  view_->add_ProcessFailed(processFailed.get(), &token);

  view_->Navigate(toWide(startUri_).c_str());
  events_.ready();
}

// The client rectangle starts at 0,0, which suits bounds measured from the parent's client area.
// Without a controller nothing is lost, as setUpView calls this again.
void WebView::fit() {
  if (!controller_) return;
  RECT bounds{};
  ::GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
}

void WebView::setVisible(bool visible) {
  if (controller_) controller_->put_IsVisible(visible ? TRUE : FALSE);
}

void WebView::focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView::parentMoved() {
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

// A script sent before the view exists is dropped, not queued, and its result is never reported.
void WebView::runScript(const std::string& script) {
  if (view_) view_->ExecuteScript(toWide(script).c_str(), nullptr);
}

// The answer comes later, from the message loop, and not at all if there is no view yet. Being
// JSON, a number 3 arrives as 3 but a string keeps its quotes.
void WebView::evaluate(const std::string& script, std::function<void(const std::string& json)> answered) {
  if (!view_) return;
  ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> done;
  done.attach(makeHandler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
      IID_ICoreWebView2ExecuteScriptCompletedHandler,
      [this, answered = std::move(answered)](HRESULT result, LPCWSTR json) {
        if (!closed_) answered(SUCCEEDED(result) && json != nullptr ? toUtf8(json) : std::string());
        return S_OK;
      }));
  view_->ExecuteScript(toWide(script).c_str(), done.get());
}

void WebView::deliver(LPARAM pending) {
  if (scheme_) scheme_->deliver(pending);
}

// Runs from WM_DESTROY and again from the destructor, where closed_ makes it a no-op.
void WebView::close() {
  if (closed_) return;
  // Set before Close(), so a handler that runs during the shutdown already sees it.
  closed_ = true;
  if (controller_) controller_->Close();
  // The scheme server goes first because it holds unowned pointers to the view and environment
  // released below.
  scheme_.reset();
  view_.reset();
  controller_.reset();
  environment_.reset();
}

}  // namespace lindra::platform::win32
