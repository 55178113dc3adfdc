#pragma once
// The stand-in's runtime objects: environment, controller, view and what a
// request to the private scheme brings with it. The page the view "shows" is
// played by page.cpp through these.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com_stubs.h"

namespace standin {

// Runs `task` later from the message loop of the environment's thread, never
// inside the call that asks for it.
void post(std::function<void()> task);
// The same, `milliseconds` from now at the earliest.
void postAfter(unsigned milliseconds, std::function<void()> task);

struct SchemeRule {
  std::wstring name;
  std::vector<std::wstring> allowedOrigins;
  bool secure = false;
  bool authority = false;
};

struct Filter {
  std::wstring pattern;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  bool documentsOnly;
};

struct View;

struct Controller : Object {
  View* view = nullptr;  // held
  HWND parent = nullptr;
  RECT bounds{};
  BOOL visible = TRUE;
  int focusMoves = 0;
  int positionNotes = 0;
  bool closed = false;
};

struct Settings : Object {
  BOOL zoom = TRUE;
  BOOL statusBar = TRUE;
};

struct View : Object {
  HWND parent = nullptr;
  Controller* controller = nullptr;  // not held: the controller holds the view
  Settings* settings = nullptr;      // held
  std::wstring source;
  std::vector<std::wstring> scripts;
  std::vector<Filter> filters;
  std::vector<IUnknown*> navigationStarting, frameNavigationStarting, resourceRequested, newWindow,
      closeRequested,
      processFailed,      // the program's handlers, held until the controller closes
      unansweredScripts;  // ExecuteScript completions a hung page never gives, held as well
  std::vector<std::wstring> executedScripts;
  bool closed = false;
  int reloads = 0;
};

struct Fetch {
  std::wstring method = L"GET";
  std::wstring uri;
  std::optional<std::wstring> origin;
  std::optional<std::wstring> contentType;
  std::string body;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH;
};

struct Fetched {
  enum class Outcome { answered, blockedByOrigin, noFilter, noAnswer } outcome = Outcome::noAnswer;
  int status = 0;
  std::string contentType;
  std::string body;
};

// Sends one request to the private scheme as the runtime would; `done` runs
// later, once the program has answered (after its deferral, if it took one).
void fetch(View* view, Fetch request, std::function<void(Fetched)> done);

// Fires the navigation events; `done` learns whether a handler cancelled.
void navigationStarting(View* view, const std::wstring& uri, bool frame,
                        std::function<void(bool cancelled)> done);
void newWindowRequested(View* view, const std::wstring& uri, std::function<void(bool handled)> done);
void windowCloseRequested(View* view, std::function<void()> done);
void processFailed(View* view, COREWEBVIEW2_PROCESS_FAILED_KIND kind, std::function<void()> done);

// The page's part: starts once the program navigates (page.cpp).
void playPage(View* view, std::wstring uri);
// The program ran a script; the page plays its effect (page.cpp) and gives
// its result as JSON text, or nothing when the page does not answer.
std::optional<std::wstring> scriptRun(View* view, const std::wstring& script);
// The controller closes: the window is going (page.cpp).
void pageClosing(View* view);

const std::vector<SchemeRule>& schemeRules();

}  // namespace standin
