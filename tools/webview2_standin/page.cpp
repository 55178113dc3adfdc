// The page the stand-in's view "shows": no JavaScript runs, so the stand-in
// does what the document and its bridge script would do, in the order the
// real runtime does it, and checks every answer the program gives.
#include <winsock2.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime.h"

namespace standin {
namespace {

using Step = std::function<void(std::function<void()> next)>;

// Characters of 128 and above each become one '?', so "é" gives "?". That is enough for report
// lines and for searching ASCII text, but it cannot be turned back.
std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Copies each byte into one wide character without decoding UTF-8, so it is right for ASCII text
// only, such as the asset paths it is used on.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// With a start position of 0, rfind can match at the front only, so a 5 MB body is not searched
// through.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

const char* outcomeName(Fetched::Outcome outcome) {
  switch (outcome) {
    case Fetched::Outcome::answered:
      return "answered";
    case Fetched::Outcome::blockedByOrigin:
      return "blocked by its origin";
    case Fetched::Outcome::noFilter:
      return "not filtered";
    case Fetched::Outcome::noAnswer:
      return "not answered";
  }
  // Reached only with a value outside the cases above.
  return "?";
}

// Keeps a failed check on a large answer from filling the report: 160 bytes of it are shown, then
// three dots.
std::string shortened(const std::string& text) {
  return text.size() > 160 ? text.substr(0, 160) + "..." : text;
}

// The printer stand-in's ports, from with-standins.sh; and a port that
// refuses (bound once, then let go).
std::string standinPort(const char* name) {
  // The value is pasted into JSON as a number. If the variable is unset, "9" keeps that JSON well
  // formed, and the step that uses the port judges the answer as usual.
  const char* port = std::getenv(name);
  return port != nullptr ? port : "9";
}

// The socket is bound but never listens, and it is closed before the number is handed out, so a
// connection to that port finds nobody there.
std::string closedPort() {
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The zeroed port is what makes bind pick a free one; getsockname then reads back which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::closesocket(probe);
  // The port is stored in network byte order and must be swapped before it is printed.
  return std::to_string(ntohs(address.sin_port));
}

// Builds the arguments of one print call: 720 x 300 pixels of four values each, the first pixel
// black and all others white.
std::string printRequest(const std::string& port) {
  std::string args = R"({"request":{"config":{"printerIp":"127.0.0.1","printerPort":)" + port +
                     R"(,"designWidthInches":2.4,"designHeightInches":1,"dpi":300,)"
                     R"("media":"CONTINUOUS_62_BLACK_RED","autoCut":true,"continuousFeedMarginDots":35,)"
                     R"("topText":{"text":"A-1"},"batchIndex":0},"width":720,"height":300,"imageData":[)";
  // A white pixel takes 16 characters, so the pixels need at most 720 * 300 * 16 = 3,456,000
  // bytes. Reserving them once avoids repeated growth of the string.
  args.reserve(args.size() + 720 * 300 * 16 + 4);
  for (int i = 0; i < 720 * 300; ++i) args += i == 0 ? "0,0,0,255," : "255,255,255,255,";
  // The last pixel leaves a trailing comma, which JSON does not allow. It is overwritten with the
  // bracket that ends imageData; the two braces then close the request and the outer object.
  args.back() = ']';
  args += "}}";
  return args;
}

// A queue of steps that owns itself: playPage creates it on the heap and run deletes it. A step
// must call its continuation exactly once. Without that call the play stops and keeps its
// reference to the view; a second call would run two steps at a time.
struct Play {
  View* view;  // held for the play
  std::wstring uri;
  std::vector<Step> steps;
  std::size_t next = 0;
  // Filled by the document step and read by the step that fetches the assets, so those two must
  // stay in this order.
  std::vector<std::string> assets;

  void run() {
    // Looked at before each step, so a view closed in the middle ends the play early. The "ended"
    // line is then left out unless the last step had already run.
    if (view->closed || next == steps.size()) {
      if (next == steps.size()) report("ok the page's play ended");
      release(view);
      delete this;
      return;
    }
    // The index moves on before the step starts, so the continuation finds the following step.
    Step step = steps[next++];
    // The continuation posts the next run and does not call it directly: the current step returns
    // first, and the stack does not grow with the number of steps.
    step([this] { post([this] { run(); }); });
  }

  // One command call as the bridge sends it: the name as a JSON string, a
  // newline and the arguments' JSON text, POSTed from the document's origin.
  void call(const std::string& wire, std::function<void(const Fetched&)> checkAnswer,
            std::function<void()> then, std::optional<std::wstring> origin = std::wstring(L"lindra://app"),
            std::wstring contentType = L"application/x-lindra-call") {
    Fetch request;
    request.method = L"POST";
    request.uri = L"lindra://app/.lindra-call";
    request.origin = std::move(origin);
    request.contentType = std::move(contentType);
    request.body = wire;
    // The answer is judged before the continuation runs, so report lines keep the order of the
    // calls.
    fetch(view, std::move(request), [checkAnswer, then](Fetched answered) {
      checkAnswer(answered);
      then();
    });
  }
};

// A command the program refuses also comes back with status 200. The first character of the body
// tells them apart: 1 for a result, 0 for an error, followed by JSON. The prefix 1" therefore asks
// for a success whose value is a string.
void expectAnswer(const std::string& what, const Fetched& answered, const std::string& prefix) {
  const bool ok = answered.outcome == Fetched::Outcome::answered && answered.status == 200 &&
                  startsWith(answered.body, prefix);
  // Outcome, status and the start of the body are added only when the check fails.
  check(ok, what + (ok ? ""
                       : std::string(" (") + outcomeName(answered.outcome) + ", " +
                             std::to_string(answered.status) + ": " + shortened(answered.body) + ")"));
}

// The page at the close. Keys typed just before it are still on their way
// (WebView2 hands them to the page without the program seeing them): the page
// takes one in every kKeyIntervalMs, for longer than the program used to wait
// for the page at all; then it saves and closes the window. A page that hangs
// answers nothing and does nothing.
constexpr int kKeysTypedAhead = 100;
// With 100 keys this makes at least 100 * 20 = 2000 ms of typing, before the 150 ms pause that
// precedes the save.
constexpr unsigned kKeyIntervalMs = 20;

// One state for the whole library, so it can describe a single close. The hang setting is read
// while the library is loaded; the environment variable must be set before that.
struct Closing {
  bool hangs = std::getenv("LINDRA_WEBVIEW2_STANDIN_PAGE_HANGS") != nullptr;
  bool asked = false;
  DWORD askedAt = 0;
  int keysTaken = 0;
  // Set by the answer to the page's save and judged in pageClosing.
  bool saved = false;
  HWND window = nullptr;
  HHOOK watch = nullptr;
  // Zero means that the window has not been hidden yet.
  DWORD wentAt = 0;  // when the program began to take the window down
} closing;

// Wine waits for the window to be unmapped before it goes on destroying it
// (up to 2 s without a window manager): the window goes when it is hidden.
LRESULT CALLBACK watchWindow(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // The message may be looked at only for HC_ACTION. Testing wentAt for zero keeps the time of the
  // first hide; later position changes do not move it.
  if (code == HC_ACTION && message->hwnd == closing.window && closing.wentAt == 0 &&
      message->message == WM_WINDOWPOSCHANGING &&
      (reinterpret_cast<const WINDOWPOS*>(message->lParam)->flags & SWP_HIDEWINDOW) != 0) {
    closing.wentAt = ::GetTickCount();
  }
  // Passed on whatever was seen, so that other hooks on the thread still get the message.
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Takes over the caller's reference to the view and drops it once the save has been answered.
void saveAndClose(View* view) {
  Fetch request;
  request.method = L"POST";
  request.uri = L"lindra://app/.lindra-call";
  request.origin = L"lindra://app";
  request.contentType = L"application/x-lindra-call";
  // The first \n is a real line break, which separates the command's name from its arguments. The
  // one written \\n stays a backslash and an n, the JSON escape for a line break inside the
  // string.
  request.body = "\"save_config\"\n{\"contents\":\"topText.text=typed ahead\\n\"}";
  fetch(view, std::move(request), [view](Fetched answered) {
    expectAnswer("the page's save at the close is answered", answered, "1\"");
    // Recorded before the close is requested, because closing the controller leads to pageClosing,
    // which reads it.
    closing.saved = answered.outcome == Fetched::Outcome::answered && startsWith(answered.body, "1");
    // The close request takes its own reference to the view, so the release below does not pull
    // the view away from it. A view that has closed in the meantime gets no request.
    if (!view->closed) windowCloseRequested(view, [] {});
    release(view);
  });
}

// Carries one reference to the view from timer to timer. It is released if the view closes on the
// way, or else handed to saveAndClose. The count goes 0, 1, ... 100, and the call that finds 100
// starts the pause before the save.
void takeKeyIn(View* view) {
  if (view->closed) return release(view);
  if (closing.keysTaken == kKeysTypedAhead) {
    // No key has come for a moment: the page saves.
    return postAfter(150, [view] { view->closed ? release(view) : saveAndClose(view); });
  }
  ++closing.keysTaken;
  postAfter(kKeyIntervalMs, [view] { takeKeyIn(view); });
}

void startClosing(View* view) {
  // A second closing script must not restart the clock, the keys or the hook.
  if (closing.asked) return;
  closing.asked = true;
  closing.askedAt = ::GetTickCount();
  closing.window = view->parent;
  // Limited to the current thread, so this has to run on the thread that owns the window. A hook
  // on a thread of the same process needs no module handle.
  closing.watch = ::SetWindowsHookExW(WH_CALLWNDPROC, &watchWindow, nullptr, ::GetCurrentThreadId());
  report("ok the document is asked to take in its keys and finish its save before the window closes");
  // A hanging page takes no reference and no keys, but the hook is already in place, so
  // pageClosing can still measure how long the window stayed.
  if (closing.hangs) {
    report("ok the page hangs at the close");
    return;
  }
  // This is the reference that takeKeyIn passes along.
  addRef(view);
  post([view] { takeKeyIn(view); });
}

// The order of the steps is part of the test: later ones rely on the assets, the committed address
// and the settings left by earlier ones. They may refer to the play because it lives on the heap
// until its last run.
void addSteps(Play& play) {
  auto& steps = play.steps;
  View* view = play.view;

  steps.push_back([&play, view](auto next) {
    navigationStarting(view, play.uri, false, [next](bool cancelled) {
      check(!cancelled, "the start page's navigation goes ahead");
      next();
    });
  });

  steps.push_back([&play, view](auto next) {
    Fetch document;
    document.uri = play.uri;
    document.context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    fetch(view, document, [&play, next](Fetched answered) {
      check(answered.outcome == Fetched::Outcome::answered && answered.status == 200 &&
                answered.contentType == "text/html" &&
                answered.body.find("<div id=\"root\">") != std::string::npos,
            "the document is served as text/html");
      // The files the document names: its module script and stylesheet.
      for (const char* attribute : {"src=\"", "href=\""}) {
        for (auto at = answered.body.find(attribute); at != std::string::npos;
             at = answered.body.find(attribute, at + 1)) {
          // Skips the attribute and its opening quote. For src=" that is 5 characters, so a match
          // at 10 gives a path that starts at 15 and runs up to the next quote.
          const auto start = at + std::string(attribute).size();
          play.assets.push_back(answered.body.substr(start, answered.body.find('"', start) - start));
        }
      }
      // Exactly two are expected: one more src or href in the document, such as an icon, fails
      // this check.
      check(play.assets.size() == 2, "the document names its script and its stylesheet");
      next();
    });
  });

  // The bridge asks for the settings as soon as the document starts, before
  // the navigation has committed: the view's address is still the old one.
  steps.push_back([&play](auto next) {
    play.call(
        "\"load_config\"\n{}",
        [](const Fetched& answered) { expectAnswer("the early load_config is answered", answered, "1"); },
        next);
  });

  steps.push_back([&play, view](auto next) {
    // From here on get_Source gives the program the new address.
    view->source = play.uri;  // the navigation commits
    next();
  });

  steps.push_back([&play, view](auto next) {
    // Shared by the callbacks, which run after this step has returned. With two assets it goes 2,
    // 1, 0, and the callback that reaches 0 moves the play on.
    auto remaining = std::make_shared<std::size_t>(play.assets.size());
    // Without assets no callback would come, and the play would stop here.
    if (*remaining == 0) return next();
    for (const std::string& path : play.assets) {
      Fetch asset;
      // The path is appended as the document gives it, so it must begin with a slash.
      asset.uri = L"lindra://app" + widen(path);
      asset.origin = L"lindra://app";  // `crossorigin`: sent in CORS mode
      asset.context = path.ends_with(".css") ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET
                                             : COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT;
      const std::string type = path.ends_with(".css") ? "text/css" : "text/javascript";
      fetch(view, asset, [path, type, remaining, next](Fetched answered) {
        check(answered.outcome == Fetched::Outcome::answered && answered.status == 200 &&
                  answered.contentType == type && answered.body.size() > 100,
              path + " is served as " + type + " (" + outcomeName(answered.outcome) + ")");
        if (--*remaining == 0) next();
      });
    }
  });

  steps.push_back([view](auto next) {
    // The view records one entry for each script the program adds, so a script added twice shows
    // up as a size of 2.
    check(view->scripts.size() == 1 && startsWith(narrow(view->scripts[0]), "if (window === window.top) {") &&
              narrow(view->scripts[0]).find("hostBridge") != std::string::npos,
          "the bridge script is added once, for the top frame only");
    next();
  });

  // The doubled backslashes leave JSON escapes in the text, so the same string serves as part of
  // the request and as part of the expected answer.
  const std::string contents = "printerIp=127.0.0.1\\nprinterPort=9100\\n";
  steps.push_back([&play, contents](auto next) {
    play.call(
        "\"save_config\"\n{\"contents\":\"" + contents + "\"}",
        [](const Fetched& answered) {
          expectAnswer("save_config writes the settings file", answered, "1\"");
        },
        next);
  });
  steps.push_back([&play, contents](auto next) {
    play.call(
        "\"load_config\"\n{}",
        [contents](const Fetched& answered) {
          // The closing quote belongs to the prefix, so a text that was cut short or lengthened
          // does not pass.
          expectAnswer("load_config reads back what was saved", answered, "1\"" + contents + "\"");
        },
        next);
  });
  steps.push_back([&play](auto next) {
    // Picked inside the step, right before the call, to leave little time for something else to
    // take the port.
    const std::string port = closedPort();
    play.call(
        "\"test_connection\"\n{\"ip\":\"127.0.0.1\",\"port\":" + port + "}",
        [](const Fetched& answered) {
          expectAnswer("test_connection to a closed loopback port fails", answered, "0\"");
        },
        next);
  });
  steps.push_back([&play](auto next) {
    const std::string port = standinPort("LINDRA_STANDIN_ACCEPT");
    play.call(
        "\"test_connection\"\n{\"ip\":\"127.0.0.1\",\"port\":" + port + "}",
        [port](const Fetched& answered) {
          expectAnswer("test_connection to the printer stand-in succeeds", answered,
                       "1\"Connection OK: 127.0.0.1:" + port + "\"");
        },
        next);
  });
  steps.push_back([&play](auto next) {
    const std::string port = standinPort("LINDRA_STANDIN_ACCEPT");
    // The pixels alone make this request about 3.4 MB long, so it also tries a large body on its
    // way in.
    play.call(
        "\"print_label\"\n" + printRequest(port),
        [port](const Fetched& answered) {
          // The comma after the number makes sure that it ends there; the fields behind it are not
          // compared.
          expectAnswer("print_label sends 56243 bytes to the printer stand-in", answered,
                       "1{\"target\":\"127.0.0.1:" + port + "\",\"bytes\":56243,");
        },
        next);
  });
  steps.push_back([&play](auto next) {
    // Differs from a working call in its letter case only, so command names have to be matched
    // exactly.
    play.call(
        "\"LOAD_CONFIG\"\n{}",
        [](const Fetched& answered) {
          expectAnswer("an unknown command is refused", answered, "0\"Command LOAD_CONFIG not found\"");
        },
        next);
  });
  steps.push_back([&play](auto next) {
    // Apart from the content type this equals the load_config that succeeded, so the type alone
    // must cause the refusal.
    play.call(
        "\"load_config\"\n{}",
        [](const Fetched& answered) {
          expectAnswer("a call with another content type is refused", answered,
                       "0\"malformed command call\"");
        },
        next, std::wstring(L"lindra://app"), L"text/plain;charset=UTF-8");
  });
  steps.push_back([&play](auto next) {
    play.call(
        "\"load_config\"\n{}",
        [](const Fetched& answered) {
          // Decided in fetch from the origins the program registered for its scheme; the request
          // handlers are not invoked.
          check(answered.outcome == Fetched::Outcome::blockedByOrigin,
                std::string("a call from a foreign origin never reaches the program (") +
                    outcomeName(answered.outcome) + ")");
        },
        next, std::wstring(L"http://127.0.0.1:8080"));
  });
  // A 5 MB settings text there and back.
  steps.push_back([&play](auto next) {
    // 5 * 1024 * 1024 = 5,242,880 characters. They are shared because the callbacks are copied on
    // their way, and 'x' needs no JSON escape, so the answer can be compared byte for byte.
    auto big = std::make_shared<std::string>(5 * 1024 * 1024, 'x');
    play.call(
        "\"save_config\"\n{\"contents\":\"" + *big + "\"}",
        [](const Fetched& answered) { expectAnswer("a 5 MB save_config is answered", answered, "1\""); },
        [&play, big, next] {
          // Started from the save's continuation, so the text is read back only after the save has
          // been answered.
          play.call(
              "\"load_config\"\n{}",
              [big](const Fetched& answered) {
                check(answered.body == "1\"" + *big + "\"", "a 5 MB load_config comes back whole");
              },
              next);
        });
  });

  steps.push_back([view](auto next) {
    // The four events are nested, so each has been answered before the next is raised. The third
    // argument picks the handlers for frames.
    navigationStarting(view, L"https://example.com/", false, [view, next](bool cancelled) {
      check(cancelled, "a navigation to another site is cancelled");
      navigationStarting(view, L"http://127.0.0.1:1/", true, [view, next](bool frameCancelled) {
        check(frameCancelled, "a frame's navigation to another site is cancelled");
        navigationStarting(view, L"about:blank", true, [view, next](bool blankCancelled) {
          check(!blankCancelled, "a blank frame may open");
          newWindowRequested(view, L"https://example.com/", [next](bool handled) {
            check(handled, "window.open gets no new window");
            next();
          });
        });
      });
    });
  });

  // A renderer that died gets its document again.
  steps.push_back([view](auto next) {
    // The counter runs for the life of the view, so only its growth counts. The program must call
    // Reload before its handler returns, since the check follows directly.
    const int before = view->reloads;
    processFailed(view, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, [view, before, next] {
      check(view->reloads == before + 1, "a renderer that ended is reloaded");
      next();
    });
  });

  // The window around the view.
  steps.push_back([view](auto next) {
    HWND window = view->parent;
    // Not held: the view's pointer becomes null when the controller is destroyed, hence the tests
    // below.
    Controller* controller = view->controller;
    check(::IsWindowVisible(window) != FALSE, "the window is shown once the web view exists");
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    check(std::wstring(title) == L"Lindra", "the window's title is Lindra");
    RECT client{};
    ::GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are its width and height.
    check(client.right == 1220 && client.bottom == 780, "the client area is 1220 x 780 at 96 DPI (" +
                                                            std::to_string(client.right) + " x " +
                                                            std::to_string(client.bottom) + ")");
    check(controller != nullptr && ::EqualRect(&client, &controller->bounds),
          "the web view fills the client area");
    check((::GetWindowLongPtrW(window, GWL_STYLE) & WS_CLIPCHILDREN) != 0, "the window clips its children");
    check(controller != nullptr && controller->focusMoves > 0,
          "keyboard focus is moved into the page at start");
    if (controller == nullptr) return next();

    // Reset so that only moves caused here count. Focus is taken away first, because setting it on
    // a window that already has it sends no focus message.
    controller->focusMoves = 0;
    ::SetFocus(nullptr);
    ::SetFocus(window);
    check(controller->focusMoves > 0, "keyboard focus returns to the page when the window gets it back");

    // Reset for the same reason. The move by 40 and 30 pixels reaches the window's procedure
    // before SetWindowPos returns, so the counter can be read right after it.
    controller->positionNotes = 0;
    RECT frame{};
    ::GetWindowRect(window, &frame);
    ::SetWindowPos(window, nullptr, frame.left + 40, frame.top + 30, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    check(controller->positionNotes > 0, "the web view hears that its window moved");

    ::ShowWindow(window, SW_MINIMIZE);
    check(controller->visible == FALSE, "a minimised window's web view is hidden");
    ::ShowWindow(window, SW_RESTORE);
    check(controller->visible != FALSE, "a restored window's web view is shown again");
    next();
  });

  // The user closes the window.
  steps.push_back([view](auto next) {
    report("ok closing the window with WM_CLOSE");
    ::PostMessageW(view->parent, WM_CLOSE, 0, 0);
    // WM_CLOSE is already queued ahead of the play's last run. That run only finishes the play;
    // the closing goes on with a reference of its own.
    next();
  });
}

}  // namespace

void playPage(View* view, std::wstring uri) {
  check(uri == L"lindra://app/index.html", "the view is sent to lindra://app/index.html");
  // In this mode the window is closed while its web view is being created, so the page plays
  // nothing.
  if (std::getenv("LINDRA_WEBVIEW2_STANDIN_CLOSE_EARLY") != nullptr) return;
  auto* play = new Play{view, std::move(uri), {}, 0, {}};
  // Released by the play's last run.
  addRef(view);
  addSteps(*play);
  // Posted, so Navigate returns to the program before the page does anything.
  post([play] { play->run(); });
}

// Gives the script's result as JSON text. No value at all means that the script never answers, and
// the caller then keeps the handler waiting.
std::optional<std::wstring> scriptRun(View* view, const std::wstring& script) {
  const std::string text = narrow(script);
  // The closing script asks the document to take in its keys and finish its
  // save, then calls window.close(), which the runtime turns into
  // WindowCloseRequested.
  if (text.find("lindraBeforeClose") != std::string::npos &&
      text.find("window.close()") != std::string::npos) {
    startClosing(view);
    return L"{}";  // an async function gives a promise, which reaches the program as {}
  }
  if (text.find("hostBridge.keysTaken()") != std::string::npos) {
    // A hanging page still answers this until it has been asked to close.
    if (closing.hangs && closing.asked) return std::nullopt;
    // The decimal digits are already the JSON form of the number: 37 keys give 37.
    return std::to_wstring(closing.keysTaken);
  }
  return L"null";
}

// Called once by controllerClose, and passes the verdict on the whole close.
void pageClosing(View*) {
  if (!closing.asked) return;  // closed before its page could be asked
  if (closing.watch != nullptr) ::UnhookWindowsHookEx(closing.watch);
  closing.watch = nullptr;
  // Counts up to the moment the window was hidden, or up to now if that was not seen: asked at
  // 5000 and hidden at 7300 gives 2300 ms. The unsigned subtraction also holds when the tick count
  // wraps round.
  const DWORD waited = (closing.wentAt != 0 ? closing.wentAt : ::GetTickCount()) - closing.askedAt;
  const std::string after = " (" + std::to_string(waited) + " ms after the close)";
  if (closing.hangs) {
    check(waited < 3000, "the window goes although its page hangs" + after);
  } else {
    // Both are needed: a save that arrived without all 100 keys would have lost typed text.
    check(closing.saved && closing.keysTaken == kKeysTypedAhead,
          "the page took in every key typed before the close and its save arrived before the window "
          "went" +
              after);
  }
}

}  // namespace standin
