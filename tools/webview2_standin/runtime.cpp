// The stand-in's environment, controller, view and request objects, and the
// loader's exported functions.
#include "runtime.h"

#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <string>

namespace standin {
namespace {

// A message-only window through which all delayed work goes. Tasks run on the thread that created
// it, and only while that thread handles its messages.
HWND poster = nullptr;
// Filled from the program's options when the environment is requested, and read by fetch for its
// origin rule.
std::vector<SchemeRule> rules;
bool closeDuringStartup = false;

// Lies in the range from WM_APP up, which Windows leaves to applications.
constexpr UINT kTaskMessage = WM_APP + 0x3F0;
// Tasks waiting for their timer, by timer id.
std::map<UINT_PTR, std::function<void()>> timedTasks;
// Raised before use, so ids start at 1; SetTimer does not take 0 as an id.
UINT_PTR lastTimer = 0;

LRESULT CALLBACK posterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTaskMessage) {
    // The message carries ownership of the function that post allocated, and it is freed here
    // after it has run.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    (*task)();
    return 0;
  }
  // A Windows timer repeats until it is killed. Killing it before anything else makes it fire
  // once, even if the task runs a message loop of its own.
  if (message == WM_TIMER) {
    ::KillTimer(window, wParam);
    const auto found = timedTasks.find(wParam);
    // A timer message may already be in the queue when its timer is killed; with its entry gone it
    // is ignored.
    if (found == timedTasks.end()) return 0;
    // Taken out of the map before it runs, since the task may add timers itself and must not be
    // found a second time.
    const std::function<void()> task = std::move(found->second);
    timedTasks.erase(found);
    task();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void makePoster() {
  // A second environment uses the same window.
  if (poster != nullptr) return;
  WNDCLASSW posterClass{};
  posterClass.lpfnWndProc = &posterProcedure;
  posterClass.hInstance = ::GetModuleHandleW(nullptr);
  posterClass.lpszClassName = L"LindraWebView2StandinPoster";
  ::RegisterClassW(&posterClass);
  poster = ::CreateWindowExW(0, posterClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             posterClass.hInstance, nullptr);
}

// Works character by character and keeps the length, so a position found in the lowered text is
// valid in the original too; fetch relies on that.
std::wstring lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

bool globMatch(const wchar_t* pattern, const wchar_t* text) {
  if (*pattern == 0) return *text == 0;
  if (*pattern == L'*') return globMatch(pattern + 1, text) || (*text != 0 && globMatch(pattern, text + 1));
  // The test for the end of the text comes first, so the recursion cannot step past the
  // terminating zero.
  return *text != 0 && std::towlower(*pattern) == std::towlower(*text) && globMatch(pattern + 1, text + 1);
}

// A variable that is set but empty gives an empty text and not the fallback;
// GetAvailableCoreWebView2BrowserVersionString depends on the difference.
std::wstring environmentText(const char* name, const wchar_t* fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr) return fallback;
  // Widens byte by byte, which is right for ASCII values.
  return std::wstring(value, value + std::strlen(value));
}

// Looked up anew on each call, so the version is not fixed when the library is loaded.
std::wstring runtimeVersion() { return environmentText("LINDRA_WEBVIEW2_STANDIN_VERSION", L"131.0.2903.40"); }

// The stand-in's own version comparison, on purpose not the program's
// compareRuntimeVersions: the stand-in plays the runtime and shares no code
// with the program it checks, so that a fault in the program's reading of
// versions is not copied into the judge of it.
int compareVersions(const std::wstring& a, const std::wstring& b) {
  // Reads up to four numbers and stops at the first character that is neither digit nor dot.
  // "131.0.2903.40 beta" gives 131, 0, 2903, 40, while "1.2" gives 1, 2, 0, 0 and an empty text
  // gives four zeros.
  const auto numbers = [](const std::wstring& text) {
    std::vector<unsigned long> parts(4, 0);
    std::size_t index = 0;
    for (wchar_t c : text) {
      if (c == L'.') {
        // The index is raised and tested before it is used again, so a fourth dot ends the reading
        // before it could write past the array.
        if (++index == parts.size()) break;
      } else if (c >= L'0' && c <= L'9') {
        parts[index] = parts[index] * 10 + static_cast<unsigned long>(c - L'0');
      } else {
        break;
      }
    }
    return parts;
  };
  const auto left = numbers(a);
  const auto right = numbers(b);
  for (std::size_t i = 0; i < 4; ++i) {
    // The first differing part decides, compared as a number: 99 is below 124, although as text it
    // would sort after it.
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

// ICoreWebView2_22 (request source kinds) came with runtime 124.0.2478.35.
bool hasView22() { return compareVersions(runtimeVersion(), L"124.0.2478.35") >= 0; }

// ---- the objects a request brings

struct Request : Object {
  std::wstring uri, method;
  std::string body;
  std::vector<std::pair<std::wstring, std::wstring>> headers;
};

// Looks into the request's own list and does not copy it; holding the request keeps that list
// alive for as long as the program keeps the headers.
struct Headers : Object {
  Request* request = nullptr;  // held
};

struct Response : Object {
  IStream* content = nullptr;  // held
  int status = 0;
  std::wstring reason, headers;
};

struct Deferral : Object {
  bool completed = false;
  // Set by fetch only if the deferral is still open when the handlers have returned. It stays
  // empty when the program completes it earlier.
  std::function<void()> onComplete;
};

struct RequestArgs : Object {
  Request* request = nullptr;    // held
  // Null until the program puts a response; fetch takes a null here at the end as no answer.
  Response* response = nullptr;  // held
  Deferral* deferral = nullptr;  // held
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context{};
};

struct NavigationArgs : Object {
  std::wstring uri;
  BOOL cancel = FALSE;
};

struct ProcessFailedArgs : Object {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
};

HRESULT STDMETHODCALLTYPE processFailedKind(ProcessFailedArgs* self, COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  onOwnerThread("ProcessFailedEventArgs::get_ProcessFailedKind");
  *kind = self->kind;
  return S_OK;
}

struct NewWindowArgs : Object {
  std::wstring uri;
  BOOL handled = FALSE;
};

// Gives the first header whose name matches, ignoring case, as a copy the caller frees. The output
// is null whenever nothing is found.
HRESULT STDMETHODCALLTYPE headersGet(Headers* self, LPCWSTR name, LPWSTR* value) {
  onOwnerThread("HttpRequestHeaders::GetHeader");
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  for (const auto& [key, text] : self->request->headers) {
    if (lower(key) == lower(name)) return copyOut(text, value);
  }
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT STDMETHODCALLTYPE headersContains(Headers* self, LPCWSTR name, BOOL* contains) {
  onOwnerThread("HttpRequestHeaders::Contains");
  *contains = FALSE;
  for (const auto& header : self->request->headers) {
    if (lower(header.first) == lower(name)) *contains = TRUE;
  }
  return S_OK;
}

// Built on first use and kept for the rest of the process, because objects point to their table.
// The methods set here replace stubs; the remaining slots still note their call and return
// E_NOTIMPL. The other table functions work the same way.
const ICoreWebView2HttpRequestHeadersVtbl& headersVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2HttpRequestHeadersVtbl>("ICoreWebView2HttpRequestHeaders");
    STANDIN_SET(v, GetHeader, &headersGet);
    STANDIN_SET(v, Contains, &headersContains);
    return v;
  }();
  return vtbl;
}

HRESULT STDMETHODCALLTYPE requestUri(Request* self, LPWSTR* uri) {
  onOwnerThread("WebResourceRequest::get_Uri");
  return copyOut(self->uri, uri);
}
HRESULT STDMETHODCALLTYPE requestMethod(Request* self, LPWSTR* method) {
  onOwnerThread("WebResourceRequest::get_Method");
  return copyOut(self->method, method);
}
// A GET without a body has no stream at all. Otherwise each call makes a new stream over a copy of
// the body, so reading one does not move the position of another.
HRESULT STDMETHODCALLTYPE requestContent(Request* self, IStream** content) {
  onOwnerThread("WebResourceRequest::get_Content");
  if (content == nullptr) return E_POINTER;
  *content = self->body.empty() && self->method == L"GET"
                 ? nullptr
                 : ::SHCreateMemStream(reinterpret_cast<const BYTE*>(self->body.data()),
                                       static_cast<UINT>(self->body.size()));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE requestHeaders(Request* self, ICoreWebView2HttpRequestHeaders** out) {
  onOwnerThread("WebResourceRequest::get_Headers");
  auto* headers = create<Headers>(&headersVtbl(), {IID_ICoreWebView2HttpRequestHeaders}, "request headers");
  headers->request = self;
  // Replaces the plain delete that create installed, which would leave the reference to the
  // request behind.
  headers->destroy = [](Object* object) {
    auto* gone = static_cast<Headers*>(object);
    release(gone->request);
    delete gone;
  };
  // The reference that the headers object holds; its own first reference goes to the caller.
  addRef(self);
  *out = reinterpret_cast<ICoreWebView2HttpRequestHeaders*>(headers);
  return S_OK;
}

const ICoreWebView2WebResourceRequestVtbl& requestVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2WebResourceRequestVtbl>("ICoreWebView2WebResourceRequest");
    STANDIN_SET(v, get_Uri, &requestUri);
    STANDIN_SET(v, get_Method, &requestMethod);
    STANDIN_SET(v, get_Content, &requestContent);
    STANDIN_SET(v, get_Headers, &requestHeaders);
    return v;
  }();
  return vtbl;
}

HRESULT STDMETHODCALLTYPE deferralComplete(Deferral* self) {
  onOwnerThread("Deferral::Complete");
  // The request is finished by a single completion, and finishing releases its objects, so a
  // second one is reported and refused.
  if (self->completed) {
    report("FAIL a deferral was completed twice");
    return E_FAIL;
  }
  self->completed = true;
  // Posted, so the program's call to Complete returns before the event and this deferral are
  // released.
  if (self->onComplete) post(std::move(self->onComplete));
  return S_OK;
}

const ICoreWebView2DeferralVtbl& deferralVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2DeferralVtbl>("ICoreWebView2Deferral");
    STANDIN_SET(v, Complete, &deferralComplete);
    return v;
  }();
  return vtbl;
}

// As COM asks, the getter adds a reference which the caller has to release.
HRESULT STDMETHODCALLTYPE argsRequest(RequestArgs* self, ICoreWebView2WebResourceRequest** out) {
  onOwnerThread("WebResourceRequestedEventArgs::get_Request");
  addRef(self->request);
  *out = reinterpret_cast<ICoreWebView2WebResourceRequest*>(self->request);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE argsGetResponse(RequestArgs* self, ICoreWebView2WebResourceResponse** out) {
  onOwnerThread("WebResourceRequestedEventArgs::get_Response");
  // Before a response has been put this is null, which addRef passes over, and the caller gets
  // null.
  addRef(self->response);
  *out = reinterpret_cast<ICoreWebView2WebResourceResponse*>(self->response);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE argsPutResponse(RequestArgs* self, ICoreWebView2WebResourceResponse* response) {
  onOwnerThread("WebResourceRequestedEventArgs::put_Response");
  // The new response gains its reference before the old one loses its own: if both are the same
  // object, the other order could destroy it in between.
  addRef(response);
  release(self->response);
  // The cast holds for responses made by environmentCreateResponse, where the interface pointer is
  // the address of the object.
  self->response = reinterpret_cast<Response*>(response);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE argsDeferral(RequestArgs* self, ICoreWebView2Deferral** out) {
  onOwnerThread("WebResourceRequestedEventArgs::GetDeferral");
  // Made on first request, so asking again gives the same deferral. The event keeps the first
  // reference and the caller gets one more. A non-null pointer here also tells fetch that the
  // program asked to answer later.
  if (self->deferral == nullptr) {
    self->deferral = create<Deferral>(&deferralVtbl(), {IID_ICoreWebView2Deferral}, "deferral");
  }
  addRef(self->deferral);
  *out = reinterpret_cast<ICoreWebView2Deferral*>(self->deferral);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE argsContext(RequestArgs* self, COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  *context = self->context;
  return S_OK;
}

const ICoreWebView2WebResourceRequestedEventArgsVtbl& argsVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2WebResourceRequestedEventArgsVtbl>(
        "ICoreWebView2WebResourceRequestedEventArgs");
    STANDIN_SET(v, get_Request, &argsRequest);
    STANDIN_SET(v, get_Response, &argsGetResponse);
    STANDIN_SET(v, put_Response, &argsPutResponse);
    STANDIN_SET(v, GetDeferral, &argsDeferral);
    STANDIN_SET(v, get_ResourceContext, &argsContext);
    return v;
  }();
  return vtbl;
}

// Drops what the event still holds. Fields that were never set are null, and release skips those.
void destroyArgs(RequestArgs* args) {
  release(args->request);
  release(args->response);
  release(args->deferral);
  args->request = nullptr;
  args->response = nullptr;
  args->deferral = nullptr;
}

HRESULT STDMETHODCALLTYPE navigationUri(NavigationArgs* self, LPWSTR* uri) { return copyOut(self->uri, uri); }
HRESULT STDMETHODCALLTYPE navigationPutCancel(NavigationArgs* self, BOOL cancel) {
  onOwnerThread("NavigationStartingEventArgs::put_Cancel");
  // With several handlers the last value written stands; navigationStarting reads it after all of
  // them have run.
  self->cancel = cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE navigationGetCancel(NavigationArgs* self, BOOL* cancel) {
  *cancel = self->cancel;
  return S_OK;
}

const ICoreWebView2NavigationStartingEventArgsVtbl& navigationVtbl() {
  static const auto vtbl = [] {
    auto v =
        makeVtbl<ICoreWebView2NavigationStartingEventArgsVtbl>("ICoreWebView2NavigationStartingEventArgs");
    STANDIN_SET(v, get_Uri, &navigationUri);
    STANDIN_SET(v, put_Cancel, &navigationPutCancel);
    STANDIN_SET(v, get_Cancel, &navigationGetCancel);
    return v;
  }();
  return vtbl;
}

HRESULT STDMETHODCALLTYPE newWindowUri(NewWindowArgs* self, LPWSTR* uri) { return copyOut(self->uri, uri); }
HRESULT STDMETHODCALLTYPE newWindowPutHandled(NewWindowArgs* self, BOOL handled) {
  onOwnerThread("NewWindowRequestedEventArgs::put_Handled");
  // Read by newWindowRequested once the handlers are through.
  self->handled = handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE newWindowGetHandled(NewWindowArgs* self, BOOL* handled) {
  *handled = self->handled;
  return S_OK;
}

const ICoreWebView2NewWindowRequestedEventArgsVtbl& newWindowVtbl() {
  static const auto vtbl = [] {
    auto v =
        makeVtbl<ICoreWebView2NewWindowRequestedEventArgsVtbl>("ICoreWebView2NewWindowRequestedEventArgs");
    STANDIN_SET(v, get_Uri, &newWindowUri);
    STANDIN_SET(v, put_Handled, &newWindowPutHandled);
    STANDIN_SET(v, get_Handled, &newWindowGetHandled);
    return v;
  }();
  return vtbl;
}

// ---- settings

HRESULT STDMETHODCALLTYPE settingsPutZoom(Settings* self, BOOL value) {
  onOwnerThread("Settings::put_IsZoomControlEnabled");
  // Only recorded: no page is drawn, so the setting changes nothing else here.
  self->zoom = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE settingsPutStatusBar(Settings* self, BOOL value) {
  onOwnerThread("Settings::put_IsStatusBarEnabled");
  self->statusBar = value;
  return S_OK;
}

const ICoreWebView2SettingsVtbl& settingsVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2SettingsVtbl>("ICoreWebView2Settings");
    STANDIN_SET(v, put_IsZoomControlEnabled, &settingsPutZoom);
    STANDIN_SET(v, put_IsStatusBarEnabled, &settingsPutStatusBar);
    return v;
  }();
  return vtbl;
}

// ---- view

HRESULT STDMETHODCALLTYPE viewSettings(View* self, ICoreWebView2Settings** out) {
  onOwnerThread("ICoreWebView2::get_Settings");
  addRef(self->settings);
  *out = reinterpret_cast<ICoreWebView2Settings*>(self->settings);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE viewSource(View* self, LPWSTR* uri) {
  onOwnerThread("ICoreWebView2::get_Source");
  // The address changes when the page's play commits its navigation, not when Navigate is called,
  // so a program that asks early still sees the old one.
  return copyOut(self->source, uri);
}
HRESULT STDMETHODCALLTYPE viewNavigate(View* self, LPCWSTR uri) {
  onOwnerThread("ICoreWebView2::Navigate");
  if (self->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Only queues the page's work, so the program has its result before the first event arrives.
  playPage(self, uri);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE viewReload(View* self) {
  onOwnerThread("ICoreWebView2::Reload");
  // Loads nothing; the page's play compares the count before and after a renderer failure.
  ++self->reloads;
  return S_OK;
}

// Shared by all the add_ methods. The reference taken here is held until releaseHandlers drops it,
// when the controller closes or the view is destroyed.
HRESULT addHandler(std::vector<IUnknown*>& list, void* handler, EventRegistrationToken* token) {
  if (handler == nullptr || token == nullptr) return E_POINTER;
  addRef(handler);
  list.push_back(unknown(handler));
  // One counter for all events, so a token is not repeated between lists: 1, 2, 3 and so on.
  static INT64 next = 1;
  token->value = next++;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE viewAddNavigationStarting(View* self, void* handler,
                                                    EventRegistrationToken* token) {
  onOwnerThread("ICoreWebView2::add_NavigationStarting");
  return addHandler(self->navigationStarting, handler, token);
}
HRESULT STDMETHODCALLTYPE viewAddFrameNavigationStarting(View* self, void* handler,
                                                         EventRegistrationToken* token) {
  onOwnerThread("ICoreWebView2::add_FrameNavigationStarting");
  return addHandler(self->frameNavigationStarting, handler, token);
}
HRESULT STDMETHODCALLTYPE viewAddResourceRequested(View* self, void* handler, EventRegistrationToken* token) {
  onOwnerThread("ICoreWebView2::add_WebResourceRequested");
  return addHandler(self->resourceRequested, handler, token);
}
HRESULT STDMETHODCALLTYPE viewAddNewWindow(View* self, void* handler, EventRegistrationToken* token) {
  onOwnerThread("ICoreWebView2::add_NewWindowRequested");
  return addHandler(self->newWindow, handler, token);
}
HRESULT STDMETHODCALLTYPE viewAddCloseRequested(View* self, void* handler, EventRegistrationToken* token) {
  onOwnerThread("ICoreWebView2::add_WindowCloseRequested");
  return addHandler(self->closeRequested, handler, token);
}
HRESULT STDMETHODCALLTYPE viewAddProcessFailed(View* self, void* handler, EventRegistrationToken* token) {
  onOwnerThread("ICoreWebView2::add_ProcessFailed");
  return addHandler(self->processFailed, handler, token);
}

HRESULT STDMETHODCALLTYPE viewAddScript(
    View* self, LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  onOwnerThread("ICoreWebView2::AddScriptToExecuteOnDocumentCreated");
  self->scripts.emplace_back(script != nullptr ? script : L"");
  if (handler != nullptr) {
    // Keeps the handler alive until the posted completion has run, since the program may drop its
    // own reference as soon as this call returns.
    addRef(handler);
    post([handler] {
      handler->lpVtbl->Invoke(handler, S_OK, L"script-1");
      release(handler);
    });
  }
  return S_OK;
}

// The script is noted at once but answered from a later message. Handler and view are held until
// then.
HRESULT STDMETHODCALLTYPE viewExecuteScript(View* self, LPCWSTR script,
                                            ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  onOwnerThread("ICoreWebView2::ExecuteScript");
  if (self->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  const std::wstring text = script != nullptr ? script : L"";
  self->executedScripts.push_back(text);
  if (handler != nullptr) addRef(handler);
  addRef(self);
  post([self, handler, text] {
    // The view may have closed between the call and this message; the script is then not played
    // and its result is a JSON null.
    const std::optional<std::wstring> result = self->closed ? L"null" : scriptRun(self, text);
    if (handler != nullptr && !result) {
      // The reference passes to the list, so it is not released here. The handler stays uncalled,
      // which is what the program sees of a page that hangs.
      self->unansweredScripts.push_back(unknown(handler));  // released when the controller closes
    } else if (handler != nullptr) {
      handler->lpVtbl->Invoke(handler, S_OK, result->c_str());
      release(handler);
    }
    release(self);
  });
  return S_OK;
}

HRESULT STDMETHODCALLTYPE viewAddFilter(View* self, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  onOwnerThread("ICoreWebView2::AddWebResourceRequestedFilter");
  self->filters.push_back(Filter{uri, context, false});
  // The plain filter passes on a runtime below 124.0.2478.35. From that version on the check
  // fails, because the program could have used the method that names the request sources.
  check(!hasView22(), "the scheme's filter leaves out workers where the runtime can (" + narrow(uri) + ")");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE viewAddFilterWithKinds(View* self, LPCWSTR uri,
                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                                 COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  onOwnerThread("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds");
  // Tests the document bit alone, while the check further down wants no other bit beside it. A
  // mask of document and service worker passes here and fails there.
  if ((kinds & COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT) == 0) {
    report("FAIL the scheme's filter leaves out the document's own requests");
  }
  self->filters.push_back(
      Filter{uri, context, kinds == COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT});
  check(kinds == COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT,
        "the scheme's filter takes the documents' requests only (" + narrow(uri) + ")");
  return S_OK;
}

// One table serves all versions of the interface: each version's methods follow those of the one
// before, so the same pointer answers for ICoreWebView2 and for ICoreWebView2_22. Which versions a
// view admits to is decided by its list of ids.
const ICoreWebView2_22Vtbl& viewVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2_22Vtbl>("ICoreWebView2_22");
    STANDIN_SET(v, get_Settings, &viewSettings);
    STANDIN_SET(v, get_Source, &viewSource);
    STANDIN_SET(v, Navigate, &viewNavigate);
    STANDIN_SET(v, Reload, &viewReload);
    STANDIN_SET(v, add_NavigationStarting, &viewAddNavigationStarting);
    STANDIN_SET(v, add_FrameNavigationStarting, &viewAddFrameNavigationStarting);
    STANDIN_SET(v, add_WebResourceRequested, &viewAddResourceRequested);
    STANDIN_SET(v, add_NewWindowRequested, &viewAddNewWindow);
    STANDIN_SET(v, add_WindowCloseRequested, &viewAddCloseRequested);
    STANDIN_SET(v, add_ProcessFailed, &viewAddProcessFailed);
    STANDIN_SET(v, AddScriptToExecuteOnDocumentCreated, &viewAddScript);
    STANDIN_SET(v, ExecuteScript, &viewExecuteScript);
    STANDIN_SET(v, AddWebResourceRequestedFilter, &viewAddFilter);
    STANDIN_SET(v, AddWebResourceRequestedFilterWithRequestSourceKinds, &viewAddFilterWithKinds);
    return v;
  }();
  return vtbl;
}

std::vector<IID> allViewInterfaces() {
  // The newest id must stay last, because viewInterfaces removes the last entry to play an older
  // runtime.
  return {IID_ICoreWebView2,    IID_ICoreWebView2_2,  IID_ICoreWebView2_3,  IID_ICoreWebView2_4,
          IID_ICoreWebView2_5,  IID_ICoreWebView2_6,  IID_ICoreWebView2_7,  IID_ICoreWebView2_8,
          IID_ICoreWebView2_9,  IID_ICoreWebView2_10, IID_ICoreWebView2_11, IID_ICoreWebView2_12,
          IID_ICoreWebView2_13, IID_ICoreWebView2_14, IID_ICoreWebView2_15, IID_ICoreWebView2_16,
          IID_ICoreWebView2_17, IID_ICoreWebView2_18, IID_ICoreWebView2_19, IID_ICoreWebView2_20,
          IID_ICoreWebView2_21, IID_ICoreWebView2_22};
}

std::vector<IID> viewInterfaces() {
  std::vector<IID> interfaces = allViewInterfaces();
  // On such a runtime QueryInterface should not find the newest interface, which sends the program
  // to the plain filter method.
  if (!hasView22()) interfaces.pop_back();
  return interfaces;
}

// Runs when the controller closes and again when the view is destroyed. Clearing the lists makes
// the second run find nothing to release. Dropping handlers at the close matters because a handler
// may itself hold the view.
void releaseHandlers(View* view) {
  for (auto* list :
       {&view->navigationStarting, &view->frameNavigationStarting, &view->resourceRequested, &view->newWindow,
        &view->closeRequested, &view->processFailed, &view->unansweredScripts}) {
    for (IUnknown* handler : *list) release(handler);
    list->clear();
  }
}

// ---- controller

HRESULT STDMETHODCALLTYPE controllerGetVisible(Controller* self, BOOL* visible) {
  onOwnerThread("Controller::get_IsVisible");
  *visible = self->visible;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerPutVisible(Controller* self, BOOL visible) {
  onOwnerThread("Controller::put_IsVisible");
  // Kept for the play, which minimises and restores the window and then reads this value.
  self->visible = visible;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerGetBounds(Controller* self, RECT* bounds) {
  onOwnerThread("Controller::get_Bounds");
  *bounds = self->bounds;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerPutBounds(Controller* self, RECT bounds) {
  onOwnerThread("Controller::put_Bounds");
  // Compared by the play with the client area of the window.
  self->bounds = bounds;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerMoveFocus(Controller* self, COREWEBVIEW2_MOVE_FOCUS_REASON) {
  onOwnerThread("Controller::MoveFocus");
  if (self->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Counted, not carried out: the play resets the counter and looks whether the program reacted to
  // a focus change.
  ++self->focusMoves;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerPositionChanged(Controller* self) {
  onOwnerThread("Controller::NotifyParentWindowPositionChanged");
  ++self->positionNotes;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerClose(Controller* self) {
  onOwnerThread("Controller::Close");
  // Closing twice is allowed and does nothing more.
  if (self->closed) return S_OK;
  // Both flags are set first, so that whatever runs from here on, including tasks already queued,
  // finds the view closed.
  self->closed = true;
  self->view->closed = true;
  report("ok the controller was closed");
  // The close is judged here, with the flags already set and the event handlers still in place.
  pageClosing(self->view);
  releaseHandlers(self->view);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controllerView(Controller* self, ICoreWebView2** out) {
  onOwnerThread("Controller::get_CoreWebView2");
  // The output is cleared on failure, so the caller is not left with an old pointer.
  if (self->closed) {
    *out = nullptr;
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  addRef(self->view);
  *out = reinterpret_cast<ICoreWebView2*>(self->view);
  return S_OK;
}

const ICoreWebView2ControllerVtbl& controllerVtbl() {
  static const auto vtbl = [] {
    auto v = makeVtbl<ICoreWebView2ControllerVtbl>("ICoreWebView2Controller");
    STANDIN_SET(v, get_IsVisible, &controllerGetVisible);
    STANDIN_SET(v, put_IsVisible, &controllerPutVisible);
    STANDIN_SET(v, get_Bounds, &controllerGetBounds);
    STANDIN_SET(v, put_Bounds, &controllerPutBounds);
    STANDIN_SET(v, MoveFocus, &controllerMoveFocus);
    STANDIN_SET(v, NotifyParentWindowPositionChanged, &controllerPositionChanged);
    STANDIN_SET(v, Close, &controllerClose);
    STANDIN_SET(v, get_CoreWebView2, &controllerView);
    return v;
  }();
  return vtbl;
}

void destroyController(Object* object) {
  auto* controller = static_cast<Controller*>(object);
  // The handlers have to go here as well, since Close did not drop them.
  if (!controller->closed) {
    report("note: the controller was released without Close");
    releaseHandlers(controller->view);
  }
  // The view can outlive its controller while the program or the play holds it. Its pointer back
  // is not counted and must be cleared.
  controller->view->controller = nullptr;
  // Gives back the view's first reference, which the controller took over when both were made.
  release(controller->view);
  delete controller;
}

void destroyView(Object* object) {
  auto* view = static_cast<View*>(object);
  // Needed even after a close, for handlers that were added later.
  releaseHandlers(view);
  release(view->settings);
  delete view;
}

// ---- environment

struct Environment : Object {};

// Checks the arguments at once, but creates the controller from a later message. Environment and
// handler are held until that message has run.
HRESULT STDMETHODCALLTYPE environmentCreateController(
    Environment* self, HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  onOwnerThread("Environment::CreateCoreWebView2Controller");
  if (handler == nullptr) return E_POINTER;
  if (!::IsWindow(parent)) return E_INVALIDARG;
  // The program is meant to show its window only once there is a page to fill it.
  check(::IsWindowVisible(parent) == FALSE, "the window stays hidden while the web view is created");
  addRef(handler);
  addRef(self);
  // Posted ahead of the creation task, so a window on this thread gets its WM_CLOSE first and may
  // be gone when the task runs.
  if (closeDuringStartup) {
    report("ok closing the window while the web view is created");
    ::PostMessageW(parent, WM_CLOSE, 0, 0);
  }
  post([self, parent, handler] {
    // The window may have been destroyed since the request; the program is then told through its
    // handler, with no controller.
    if (!::IsWindow(parent)) {
      handler->lpVtbl->Invoke(handler, HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE), nullptr);
    } else {
      // Copies that last for the whole process: the objects store the address of their table.
      static const auto viewTable = viewVtbl();
      static const auto controllerTable = controllerVtbl();
      static const auto settingsTable = settingsVtbl();
      auto* view = create<View>(&viewTable, viewInterfaces(), "view");
      view->checksApartment = true;
      view->parent = parent;
      // The settings' first reference belongs to the view, and destroyView releases it.
      view->settings = create<Settings>(&settingsTable, {IID_ICoreWebView2Settings}, "settings");
      auto* controller = create<Controller>(&controllerTable, {IID_ICoreWebView2Controller}, "controller");
      controller->checksApartment = true;
      // Set after create, which installs a plain delete that would not release what these objects
      // hold.
      controller->destroy = &destroyController;
      view->destroy = &destroyView;
      controller->view = view;  // takes the view's first reference
      controller->parent = parent;
      // Not counted: controller and view would otherwise keep each other alive.
      view->controller = controller;
      handler->lpVtbl->Invoke(handler, S_OK, reinterpret_cast<ICoreWebView2Controller*>(controller));
      // Drops the creating reference. A program that wants to keep the controller must have added
      // its own inside Invoke, or the controller is destroyed here.
      release(controller);
    }
    release(handler);
    release(self);
  });
  return S_OK;
}

// Keeps the content stream and does not read it yet; reading happens when the request is finished.
// The caller receives the response's first reference.
HRESULT STDMETHODCALLTYPE environmentCreateResponse(Environment*, IStream* content, int status,
                                                    LPCWSTR reason, LPCWSTR headers,
                                                    ICoreWebView2WebResourceResponse** out) {
  onOwnerThread("Environment::CreateWebResourceResponse");
  static const auto vtbl = makeVtbl<ICoreWebView2WebResourceResponseVtbl>("ICoreWebView2WebResourceResponse");
  auto* response = create<Response>(&vtbl, {IID_ICoreWebView2WebResourceResponse}, "response");
  response->destroy = [](Object* object) {
    auto* gone = static_cast<Response*>(object);
    release(gone->content);
    delete gone;
  };
  // Matched by the release in the function above. A response without content has a null stream,
  // which both calls pass over.
  addRef(content);
  response->content = content;
  response->status = status;
  response->reason = reason != nullptr ? reason : L"";
  response->headers = headers != nullptr ? headers : L"";
  *out = reinterpret_cast<ICoreWebView2WebResourceResponse*>(response);
  return S_OK;
}

// Reads from the stream's current position until a read fails or gives nothing. A body of 200,000
// bytes takes three full chunks of 65,536, one of 3,392 and a last empty read.
std::string readAll(IStream* stream) {
  std::string body;
  if (stream == nullptr) return body;
  char chunk[65536];
  for (;;) {
    ULONG got = 0;
    const HRESULT result = stream->lpVtbl->Read(stream, chunk, sizeof chunk, &got);
    // Added before the result is tested, so bytes delivered by a failing read are kept.
    body.append(chunk, got);
    if (FAILED(result) || got == 0) break;
  }
  return body;
}

}  // namespace

// Queues a task for a later message; tasks run in the order they were posted. The function is
// copied to the heap, and posterProcedure takes it over and frees it.
void post(std::function<void()> task) {
  ::PostMessageW(poster, kTaskMessage, 0,
                 reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

// The delay is a minimum: Windows delivers timer messages only when no posted ones are waiting.
void postAfter(unsigned milliseconds, std::function<void()> task) {
  const UINT_PTR timer = ++lastTimer;
  // Stored before the timer starts, so the message finds its task.
  timedTasks[timer] = std::move(task);
  ::SetTimer(poster, timer, milliseconds, nullptr);
}

const std::vector<SchemeRule>& schemeRules() { return rules; }

// Plays one request in the runtime's order: the origin rule, then the filters, then the program's
// handlers. The result comes through done in a later message and not before this call returns,
// whichever way the request ends.
void fetch(View* view, Fetch request, std::function<void(Fetched)> done) {
  onOwnerThread("fetch");
  Fetched result;
  // The runtime's rule: a request with an Origin reaches the program only if
  // the scheme's registration allows that origin.
  if (request.origin) {
    bool allowed = false;
    for (const SchemeRule& rule : rules) {
      // The colon keeps a rule for lindra from matching a longer name such as lindrax. If no rule
      // names the scheme, a request with an origin is blocked.
      if (lower(request.uri).rfind(lower(rule.name) + L":", 0) != 0) continue;
      // One matching pattern is enough, and several rules for the same scheme add up.
      for (const auto& origin : rule.allowedOrigins)
        allowed = allowed || globMatch(origin.c_str(), request.origin->c_str());
    }
    if (!allowed) {
      result.outcome = Fetched::Outcome::blockedByOrigin;
      post([done, result] { done(result); });
      return;
    }
  }
  // One filter has to fit both the kind of resource and the address. Otherwise the program is not
  // asked, just as when it had set no filter.
  bool filtered = false;
  for (const Filter& filter : view->filters) {
    filtered =
        filtered ||
        ((filter.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.context == request.context) &&
         globMatch(filter.pattern.c_str(), request.uri.c_str()));
  }
  if (!filtered) {
    result.outcome = Fetched::Outcome::noFilter;
    post([done, result] { done(result); });
    return;
  }
  // Held until finish, which may run much later if the program defers its answer.
  addRef(view);
  post([view, request = std::move(request), done = std::move(done)] {
    static const auto requestTable = requestVtbl();
    static const auto argsTable = argsVtbl();
    auto* raw = create<Request>(&requestTable, {IID_ICoreWebView2WebResourceRequest}, "request");
    raw->uri = request.uri;
    raw->method = request.method;
    raw->body = request.body;
    // These are the only headers a request carries; one that was not given is absent, not empty.
    if (request.origin) raw->headers.emplace_back(L"Origin", *request.origin);
    if (request.contentType) raw->headers.emplace_back(L"Content-Type", *request.contentType);
    auto* args =
        create<RequestArgs>(&argsTable, {IID_ICoreWebView2WebResourceRequestedEventArgs}, "request event");
    // The event takes over the request's first reference, so none is added, and destroyArgs gives
    // it back.
    args->request = raw;
    args->context = request.context;
    args->destroy = [](Object* object) {
      auto* gone = static_cast<RequestArgs*>(object);
      destroyArgs(gone);
      delete gone;
    };
    // Collects the answer and ends the request. It releases the event and the view, so it has to
    // run exactly once.
    const auto finish = [view, args, done] {
      Fetched answered;
      if (args->response != nullptr) {
        answered.outcome = Fetched::Outcome::answered;
        answered.status = args->response->status;
        // Read before the event is released, since that can free the response and its stream.
        answered.body = readAll(args->response->content);
        const std::wstring& headers = args->response->headers;
        // Searched in lower case but cut from the original. With "Content-Type: text/css\r\n" the
        // match is at 0 and the line ends at 22; the 14 characters of name, colon and space are
        // skipped, which leaves the 8 of text/css. Without a line end the rest is taken.
        const auto type = lower(headers).find(L"content-type: ");
        if (type != std::wstring::npos) {
          const auto end = headers.find(L"\r\n", type);
          answered.contentType =
              narrow(headers.substr(type + 14, end == std::wstring::npos ? end : end - type - 14));
        }
      }
      release(args);
      release(view);
      // Comes last, when the request's own references are gone, because it may start the next
      // request or close the window.
      done(answered);
    };
    // Goes through a copy of the list, because a handler that adds another one would otherwise
    // change the list during the loop.
    for (IUnknown* handler : std::vector<IUnknown*>(view->resourceRequested)) {
      auto* typed = reinterpret_cast<ICoreWebView2WebResourceRequestedEventHandler*>(handler);
      const HRESULT invoked =
          typed->lpVtbl->Invoke(typed, reinterpret_cast<ICoreWebView2*>(view),
                                reinterpret_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args));
      // Noted only: the remaining handlers still get the event, and whether the request was
      // answered depends on the response alone.
      if (FAILED(invoked))
        report("note: a WebResourceRequested handler failed with " + std::to_string(invoked));
    }
    // With an open deferral the end is left to Complete, which posts finish. Without one, or with
    // one completed inside the handler, it ends here. If a deferral is never completed, event and
    // view stay alive and appear in the count at exit.
    if (args->deferral != nullptr && !args->deferral->completed) {
      args->deferral->onComplete = finish;
    } else {
      finish();
    }
  });
}

// Raises the event in a later message and passes on whether the program cancelled it. With no
// handler registered the navigation goes ahead.
void navigationStarting(View* view, const std::wstring& uri, bool frame, std::function<void(bool)> done) {
  addRef(view);
  post([view, uri, frame, done] {
    static const auto table = navigationVtbl();
    auto* args =
        create<NavigationArgs>(&table, {IID_ICoreWebView2NavigationStartingEventArgs}, "navigation event");
    args->uri = uri;
    for (IUnknown* handler :
         std::vector<IUnknown*>(frame ? view->frameNavigationStarting : view->navigationStarting)) {
      auto* typed = reinterpret_cast<ICoreWebView2NavigationStartingEventHandler*>(handler);
      typed->lpVtbl->Invoke(typed, reinterpret_cast<ICoreWebView2*>(view),
                            reinterpret_cast<ICoreWebView2NavigationStartingEventArgs*>(args));
    }
    // Read out before the release below frees the event.
    const bool cancelled = args->cancel != FALSE;
    release(args);
    release(view);
    done(cancelled);
  });
}

// Works like navigationStarting, but reports whether the program marked the request as handled; if
// it did not, a real runtime would open a window of its own.
void newWindowRequested(View* view, const std::wstring& uri, std::function<void(bool)> done) {
  addRef(view);
  post([view, uri, done] {
    static const auto table = newWindowVtbl();
    auto* args =
        create<NewWindowArgs>(&table, {IID_ICoreWebView2NewWindowRequestedEventArgs}, "new window event");
    args->uri = uri;
    for (IUnknown* handler : std::vector<IUnknown*>(view->newWindow)) {
      auto* typed = reinterpret_cast<ICoreWebView2NewWindowRequestedEventHandler*>(handler);
      typed->lpVtbl->Invoke(typed, reinterpret_cast<ICoreWebView2*>(view),
                            reinterpret_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args));
    }
    const bool handled = args->handled != FALSE;
    release(args);
    release(view);
    done(handled);
  });
}

// This event has no arguments, so handlers receive null for them.
void windowCloseRequested(View* view, std::function<void()> done) {
  addRef(view);
  post([view, done] {
    for (IUnknown* handler : std::vector<IUnknown*>(view->closeRequested)) {
      auto* typed = reinterpret_cast<ICoreWebView2WindowCloseRequestedEventHandler*>(handler);
      typed->lpVtbl->Invoke(typed, reinterpret_cast<ICoreWebView2*>(view), nullptr);
      // The window must outlive the event: it is closed from the message loop.
      check(::IsWindow(view->parent) != FALSE, "the window still exists when WindowCloseRequested returns");
    }
    // The view was held because a handler may close the controller, which gives up its reference
    // to the view.
    release(view);
    done();
  });
}

// Tells the program that a process of the browser has ended. Nothing really ends here: the
// program's reaction, such as a Reload, shows in the view's counters by the time done runs.
void processFailed(View* view, COREWEBVIEW2_PROCESS_FAILED_KIND kind, std::function<void()> done) {
  addRef(view);
  post([view, kind, done] {
    static const auto table = [] {
      auto v = makeVtbl<ICoreWebView2ProcessFailedEventArgsVtbl>("ICoreWebView2ProcessFailedEventArgs");
      STANDIN_SET(v, get_ProcessFailedKind, &processFailedKind);
      return v;
    }();
    auto* args =
        create<ProcessFailedArgs>(&table, {IID_ICoreWebView2ProcessFailedEventArgs}, "process failed event");
    // The kind is the only detail offered; other getters of this event are stubs.
    args->kind = kind;
    for (IUnknown* handler : std::vector<IUnknown*>(view->processFailed)) {
      auto* typed = reinterpret_cast<ICoreWebView2ProcessFailedEventHandler*>(handler);
      typed->lpVtbl->Invoke(typed, reinterpret_cast<ICoreWebView2*>(view),
                            reinterpret_cast<ICoreWebView2ProcessFailedEventArgs*>(args));
    }
    release(args);
    release(view);
    done();
  });
}

}  // namespace standin

using namespace standin;

extern "C" {

HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  if (version == nullptr) return E_POINTER;
  // A variable that is set but empty plays a machine without the runtime. If it is not set at all,
  // the built-in version is reported.
  if (std::getenv("LINDRA_WEBVIEW2_STANDIN_VERSION") != nullptr && runtimeVersion().empty()) {
    *version = nullptr;
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  return copyOut(runtimeVersion(), version);
}

HRESULT STDAPICALLTYPE CompareBrowserVersions(PCWSTR a, PCWSTR b, int* result) {
  if (a == nullptr || b == nullptr || result == nullptr) return E_POINTER;
  *result = compareVersions(a, b);
  return S_OK;
}

HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Comes before everything else: methods called later are checked against this thread, and the
  // poster window must belong to it so that tasks run there.
  setOwnerThread();
  makePoster();
  closeDuringStartup = std::getenv("LINDRA_WEBVIEW2_STANDIN_CLOSE_EARLY") != nullptr;
  if (handler == nullptr) return E_POINTER;
  check(userDataFolder != nullptr && *userDataFolder != 0, "a user data folder is given");
  // A runtime that is too old is reported through the handler and not by the return value, so it
  // travels into the posted task.
  HRESULT outcome = S_OK;
  if (options != nullptr) {
    LPWSTR target = nullptr;
    options->lpVtbl->get_TargetCompatibleBrowserVersion(options, &target);
    // An option that was not set may come back as null; it is treated as no wish.
    const std::wstring wanted = target != nullptr ? target : L"";
    ::CoTaskMemFree(target);
    report("note: the program asks for runtime " + narrow(wanted) + " or newer");
    if (!wanted.empty() && compareVersions(runtimeVersion(), wanted) < 0) {
      outcome = HRESULT_FROM_WIN32(ERROR_PRODUCT_VERSION);
    }
    // Starts as a value no getter would return, to tell an option that wrote null from one that
    // wrote nothing. That marker was never allocated, so it must not be freed below.
    LPWSTR text = reinterpret_cast<LPWSTR>(1);
    options->lpVtbl->get_Language(options, &text);
    check(text == nullptr, "the unset language option is null");
    if (text != reinterpret_cast<LPWSTR>(1)) ::CoTaskMemFree(text);

    ICoreWebView2EnvironmentOptions4* schemes = nullptr;
    options->lpVtbl->QueryInterface(options, IID_ICoreWebView2EnvironmentOptions4,
                                    reinterpret_cast<void**>(&schemes));
    // Options that lack this interface register no schemes. The rules then stay empty, and fetch
    // blocks requests that carry an origin.
    if (schemes != nullptr) {
      UINT32 count = 0;
      ICoreWebView2CustomSchemeRegistration** list = nullptr;
      // The caller owns the array and one reference to each entry; both are given back in and
      // after the loop.
      schemes->lpVtbl->GetCustomSchemeRegistrations(schemes, &count, &list);
      for (UINT32 i = 0; i < count; ++i) {
        SchemeRule rule;
        LPWSTR name = nullptr;
        list[i]->lpVtbl->get_SchemeName(list[i], &name);
        rule.name = name != nullptr ? name : L"";
        ::CoTaskMemFree(name);
        BOOL flag = FALSE;
        list[i]->lpVtbl->get_TreatAsSecure(list[i], &flag);
        rule.secure = flag != FALSE;
        list[i]->lpVtbl->get_HasAuthorityComponent(list[i], &flag);
        rule.authority = flag != FALSE;
        UINT32 origins = 0;
        LPWSTR* allowed = nullptr;
        list[i]->lpVtbl->GetAllowedOrigins(list[i], &origins, &allowed);
        for (UINT32 j = 0; j < origins; ++j) {
          // Copied into the rule first, because each string is freed right after, and the array
          // that held them after the loop.
          rule.allowedOrigins.emplace_back(allowed[j]);
          ::CoTaskMemFree(allowed[j]);
        }
        ::CoTaskMemFree(allowed);
        release(list[i]);
        rules.push_back(rule);
      }
      ::CoTaskMemFree(list);
      release(schemes);
    }
  }
  // Environments keep the address of this table, so it has to last as long as the process.
  static const auto table = [] {
    auto v = makeVtbl<ICoreWebView2EnvironmentVtbl>("ICoreWebView2Environment");
    STANDIN_SET(v, CreateCoreWebView2Controller, &environmentCreateController);
    STANDIN_SET(v, CreateWebResourceResponse, &environmentCreateResponse);
    return v;
  }();
  // Held until the posted task has called it, on success and on failure alike.
  addRef(handler);
  // The handler is called from the message loop, so the program gets its S_OK here before it hears
  // the outcome.
  post([handler, outcome] {
    if (FAILED(outcome)) {
      handler->lpVtbl->Invoke(handler, outcome, nullptr);
    } else {
      auto* environment = create<Environment>(&table, {IID_ICoreWebView2Environment}, "environment");
      environment->checksApartment = true;
      handler->lpVtbl->Invoke(handler, S_OK, reinterpret_cast<ICoreWebView2Environment*>(environment));
      // As with the controller, the program must have added its own reference during Invoke to
      // keep the environment.
      release(environment);
    }
    release(handler);
  });
  return S_OK;
}

HRESULT STDAPICALLTYPE
CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Passes no folder and no options, so the check for a user data folder reports a failure, and no
  // version wish or schemes are read.
  return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // The last chance to count, when the program is done with the library. A number above zero means
  // that references were still held, by the program or by tasks that never ran.
  if (reason == DLL_PROCESS_DETACH) {
    report("objects alive at exit: " + std::to_string(liveObjects.load()));
    if (liveObjects.load() != 0) report("alive: " + liveObjectNames());
  }
  return TRUE;
}

}  // extern "C"
