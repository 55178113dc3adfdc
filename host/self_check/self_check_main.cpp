// lindra-self-check.exe: the real program, checking itself on a real Windows
// machine with a real WebView2 runtime. It runs the program twice as child
// processes, with settings and web view data in a fresh temporary folder; each
// run drives its own page through the bridge and records what it found; the
// parent writes everything to lindra-self-check.json beside itself.
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come first:
#include <windows.h>
// After windows.h, which they build on:
#include <WebView2.h>
#include <shellapi.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app.h"
#include "platform/win32/com_handler.h"
#include "platform/win32/webview2/web_text.h"
#include "platform/win32/webview2_runtime.h"
#include "platform/win32/win32_platform.h"
#include "self_check_page.h"
#include "system/win32/win_text.h"

namespace lindra::self_check {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::win32::ComPtr;
using platform::win32::makeHandler;
using system::win32::toUtf8;
using system::win32::toWide;

constexpr std::uint64_t kExpectedPrintBytes = 56243;  // the 720 x 300 label with one dark dot

// Reads the machine-wide performance counter in raw ticks. A child stamps closeStartedAt with it
// and the parent stamps the child's end, so the two values can be subtracted across processes.
std::int64_t now() {
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// Multiplies before dividing, in floating point, so fractions survive: at 10,000,000 ticks a
// second, a difference of 25,000 ticks gives 2.5 ms.
double milliseconds(std::int64_t from, std::int64_t to) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to - from) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Binds a TCP socket to loopback but does not call listen() itself; the caller does that if it
// wants connections, and owns the returned socket. The port stays zero in the address, so the
// system picks a free one, which getsockname reads back into `port`.
SOCKET listenOnLoopback(int& port) {
  SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return socket;
}

// Types `text` as the user would, into whatever has the keyboard focus.
void typeKeys(const std::string& text) {
  // Each character becomes a key-down and a key-up, so 160 characters make 320 events. They go to
  // SendInput in one call, which keeps other input from landing between them.
  std::vector<INPUT> keys;
  for (char c : text) {
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT key{};
      key.type = INPUT_KEYBOARD;
      // The cast through unsigned char stops sign extension. Each byte is sent as one UTF-16 unit,
      // so the text must be plain ASCII.
      key.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(c));
      key.ki.dwFlags = KEYEVENTF_UNICODE | up;
      keys.push_back(key);
    }
  }
  ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// The value of `key` in a settings file's text, as written (plain letters need no unescaping).
std::string settingsValue(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 is a prefix test, and the first matching line wins. For
    // "topText.text=abc" the key has 12 characters, so the value starts at index 13. A missing
    // file or key gives an empty string.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// A port on loopback that nobody listens on.
int closedPort() {
  // Binding reserves a free port and closing the socket at once gives it back, so a connection to
  // that number is refused.
  int port = 0;
  ::closesocket(listenOnLoopback(port));
  return port;
}

// The printer: takes one connection and keeps every byte until it closes.
class LoopbackPrinter {
 public:
  LoopbackPrinter() {
    socket_ = listenOnLoopback(port_);
    ::listen(socket_, 1);
    // The thread starts in the constructor body, when all members are already initialised,
    // including bytes_ and done_, which are declared after thread_.
    thread_ = std::thread([this] {
      SOCKET peer = ::accept(socket_, nullptr, nullptr);
      // accept fails when the destructor closes the listening socket before anyone connected; the
      // thread then ends with done_ still false.
      if (peer == INVALID_SOCKET) return;
      char chunk[65536];
      for (int got; (got = ::recv(peer, chunk, sizeof chunk, 0)) > 0;)
        bytes_.insert(bytes_.end(), chunk, chunk + got);
      ::closesocket(peer);
      // Set after the last insert, so a reader that sees done() true also sees the complete bytes.
      done_ = true;
    });
  }
  // Closing the socket first releases a thread still waiting in accept; joining first would hang
  // if no connection ever came.
  ~LoopbackPrinter() {
    ::closesocket(socket_);
    thread_.join();
  }
  int port() const { return port_; }
  bool done() const { return done_; }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread thread_;
  std::vector<unsigned char> bytes_;
  std::atomic<bool> done_{false};
};

// One run of the program in `folder`: its page is driven, then its window
// closed; what it found goes to run-N.json.
int runOnce(const fs::path& folder, int run) {
  ::SetCurrentDirectoryW(folder.c_str());  // a folder with package.json and host/ holds the settings
  // Declared before the platform and alive until runApplication returns, because the handlers
  // below hold it by reference.
  LoopbackPrinter printer;
  // Taken while the printer already holds its own port, so the two numbers differ.
  const int refusing = closedPort();
  // Shared between the event handlers, which run long after the viewReady callback that creates
  // them has returned.
  auto found = std::make_shared<json>(json{{"run", run}});
  platform::Win32Extras extras;
  extras.dataFolder = (folder / L"WebView2").wstring();
  extras.viewReady = [found, folder, run, refusing, &printer](void* windowHandle, void* viewHandle) {
    auto* window = static_cast<HWND>(windowHandle);
    auto* view = static_cast<ICoreWebView2*>(viewHandle);
    EventRegistrationToken token{};
    auto* starting = makeHandler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                 ICoreWebView2NavigationStartingEventArgs*>(
        IID_ICoreWebView2NavigationStartingEventHandler,
        [found](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
          LPWSTR uri = nullptr;
          args->get_Uri(&uri);
          BOOL cancelled = FALSE;
          args->get_Cancel(&cancelled);
          // Only reads the flag and never sets it, so a true value means a handler that ran
          // earlier cancelled the navigation.
          if (platform::win32::takeString(uri).starts_with(L"https://example.com")) {
            (*found)["foreignNavigationCancelled"] = cancelled != FALSE;
          }
          return S_OK;
        });
    view->add_NavigationStarting(starting, &token);
    // The view holds its own reference once the handler is added; this drops the one from
    // makeHandler. The other two handlers are treated the same way.
    starting->Release();

    // NavigationCompleted comes once per navigation, but the script must run once only. The flag
    // lives on the heap so that it outlasts this callback.
    auto started = std::make_shared<bool>(false);
    auto* completed = makeHandler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                  ICoreWebView2NavigationCompletedEventArgs*>(
        IID_ICoreWebView2NavigationCompletedEventHandler,
        [window, view, started, refusing, run, &printer](ICoreWebView2*,
                                                         ICoreWebView2NavigationCompletedEventArgs*) {
          if (*started) return S_OK;
          *started = true;
          ::SetForegroundWindow(window);
          // Returns without waiting for the script. No completion handler is given, because the
          // findings come back as a web message, handled below.
          view->ExecuteScript(toWide(pageScript(refusing, printer.port(), run)).c_str(), nullptr);
          return S_OK;
        });
    view->add_NavigationCompleted(completed, &token);
    completed->Release();

    auto* message = makeHandler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebMessageReceivedEventArgs*>(
        IID_ICoreWebView2WebMessageReceivedEventHandler,
        [found, folder, run, window, view, &printer](ICoreWebView2*,
                                                     ICoreWebView2WebMessageReceivedEventArgs* args) {
          LPWSTR text = nullptr;
          args->TryGetWebMessageAsString(&text);
          (*found)["page"] = json::parse(toUtf8(platform::win32::takeString(text)), nullptr, false);
          // Waits up to 50 x 100 ms, five seconds, for the printer thread to see its connection
          // close, and goes on without it after that.
          for (int i = 0; i < 50 && !printer.done(); ++i) ::Sleep(100);
          const auto& bytes = printer.bytes();
          (*found)["printBytes"] = bytes.size();
          (*found)["printBytesAsExpected"] =
              bytes.size() == kExpectedPrintBytes && bytes[442 + 3 + 88] == 0x10 && bytes.back() == 0x1A;
          RECT client{};
          ::GetClientRect(window, &client);
          // Converts physical pixels to 96-per-inch units: a client area 1800 pixels wide at 144
          // dpi is reported as 1200.
          const UINT dpi = ::GetDpiForWindow(window);
          (*found)["dpi"] = dpi;
          (*found)["clientWidthDips"] = ::MulDiv(client.right, 96, static_cast<int>(dpi));
          (*found)["clientHeightDips"] = ::MulDiv(client.bottom, 96, static_cast<int>(dpi));
          view->Navigate(L"https://example.com/");  // must be cancelled
          (*found)["closeStartedAt"] = now();
          // The temporary stream is flushed and closed at the end of this statement, so the
          // findings are on disk before the close is requested.
          std::ofstream(folder / ("run-" + std::to_string(run) + ".json")) << found->dump(2);
          // A burst of keys into Top Text, and the window closed at once: the page is still
          // taking the keys in when the close comes.
          ::SetForegroundWindow(window);
          typeKeys(keysTypedAtClose(run));
          ::PostMessageW(window, WM_CLOSE, 0, 0);
          return S_OK;
        });
    view->add_WebMessageReceived(message, &token);
    message->Release();
  };
  auto platform = platform::createWin32Platform(std::move(extras));
  // This value becomes the child's exit code through WinMain, and the parent reports it as
  // exitStatus.
  return runApplication(*platform, LaunchOptions{});
}

std::string runtimeVersion() {
  if (platform::win32::requireWebView2Runtime()) return "";
  using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  const auto getVersion = reinterpret_cast<GetVersion>(
      platform::win32::webView2LoaderFunction("GetAvailableCoreWebView2BrowserVersionString"));
  LPWSTR version = nullptr;
  // An empty string stands for every failure: no usable runtime, no such loader function, or a
  // failed call.
  if (getVersion == nullptr || FAILED(getVersion(nullptr, &version))) return "";
  return toUtf8(platform::win32::takeString(version));
}

// Runs this program with `--run FOLDER N` and waits for it.
json runChild(const fs::path& folder, int run) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The quotes keep paths with spaces as single arguments, so WinMain counts exactly four. The
  // string is not const because CreateProcessW may write into its command line buffer.
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" --run \"" + folder.wstring() + L"\" " + std::to_wstring(run);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  json result;
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    result["error"] = "could not start: " + system::win32::osError(::GetLastError());
    return result;
  }
  // Two minutes is the limit for one run; past it, "ended" is false and the child is terminated.
  const bool ended = ::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
  // Stamped right after the wait, so reading the files below does not count towards closeMs.
  const std::int64_t endedAt = now();
  // Read before TerminateProcess, so a child that timed out reports STILL_ACTIVE (259), not the 1
  // passed there.
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  if (!ended) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::ifstream file(folder / ("run-" + std::to_string(run) + ".json"));
  // With exceptions off, a missing or broken file gives a discarded value, which the next line
  // turns into an error entry that still receives the fields below.
  result = json::parse(file, nullptr, false);
  if (result.is_discarded()) result = json{{"error", "the run wrote no findings"}};
  result["ended"] = ended;
  result["exitStatus"] = status;
  // Both runs share one settings file, but the text contains the run number, so text left by run 1
  // cannot pass for run 2's.
  const std::string typed = keysTypedAtClose(run);
  const std::string saved = settingsValue(folder / L"config.properties", "topText.text");
  result["keysAtClose"] = json{{"typed", typed.size()}, {"saved", saved}, {"same", saved == typed}};
  // The raw tick count means nothing to a reader of the report, so the elapsed time replaces it.
  if (result.contains("closeStartedAt")) {
    result["closeMs"] = milliseconds(result["closeStartedAt"].get<std::int64_t>(), endedAt);
    result.erase("closeStartedAt");
  }
  return result;
}

int drive() {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  // The process id keeps self-checks running at the same time in separate folders.
  const fs::path folder = fs::path(temp) / (L"lindra-self-check-" + std::to_wstring(::GetCurrentProcessId()));
  fs::create_directories(folder / L"host");
  std::ofstream(folder / L"package.json") << "{}\n";

  json report;
  report["runtimeVersion"] = runtimeVersion();
  report["folder"] = toUtf8(folder.wstring());
  // A braced list is evaluated from left to right, so run 1 has ended before run 2 starts; the
  // storage check below depends on that.
  report["runs"] = json::array({runChild(folder, 1), runChild(folder, 2)});
  const json& second = report["runs"][1];
  // Run 1 stores "run-1", and run 2 reads the entry before overwriting it. A missing entry becomes
  // null and compares unequal.
  report["localStorageKept"] =
      second.contains("page") && second["page"].value("storageBefore", json()) == "run-1";

  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path out = fs::path(self).parent_path() / L"lindra-self-check.json";
  std::ofstream(out) << report.dump(2) << "\n";
  const std::wstring done = L"The self-check has written its report to\n" + out.wstring();
  ::MessageBoxW(nullptr, done.c_str(), L"Lindra self-check", MB_OK | MB_ICONINFORMATION);
  return 0;
}

}  // namespace
}  // namespace lindra::self_check

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Must come before runOnce, whose sockets cannot be created until Winsock is started.
  WSADATA winsock;
  ::WSAStartup(MAKEWORD(2, 2), &winsock);
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // The exact form runChild builds; any other command line makes this process the parent.
  if (count == 4 && std::wstring(arguments[1]) == L"--run") {
    return lindra::self_check::runOnce(arguments[2], std::stoi(arguments[3]));
  }
  return lindra::self_check::drive();
}
