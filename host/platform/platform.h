#pragma once
// What the host needs from a desktop platform: an event loop, a window filled
// by a web view, a private URL scheme answered by the host, an injected bridge
// script and a request-and-answer channel from the document to the host.
// The GTK/WebKitGTK backend lives in platform/gtk/; others can sit beside it.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets.h"
#include "commands/command_result.h"
#include "platform/graphics_mode.h"

namespace lindra::platform {

// What the document is asked to finish before its window closes (its pending
// settings save): the body of an async function, run in the document. The
// page first takes in the keys still on their way to it: it goes on once none
// has come for a moment.
inline constexpr std::string_view kBeforeCloseScript =
    "if (typeof window.lindraBeforeClose === 'function') await window.lindraBeforeClose();";
// The same, where the host has already waited until the page took in every key
// typed before the close: the page need not wait for keys of its own.
inline constexpr std::string_view kBeforeCloseKeysTakenScript =
    "if (typeof window.lindraBeforeClose === 'function') await window.lindraBeforeClose({ keysTaken: true "
    "});";
// A broken document cannot keep the window open for longer than this: from
// the close, or from the last key the page was seen taking in.
inline constexpr std::chrono::milliseconds kBeforeCloseLimit{1500};
// Asked of the page: how many key presses it has received since its document
// began (the bridge script counts them); -1 from a page without the bridge.
inline constexpr std::string_view kKeysTakenScript =
    "typeof hostBridge === 'object' && typeof hostBridge.keysTaken === 'function' ? "
    "hostBridge.keysTaken() : -1";

struct Icon {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> rgba;  // width * height * 4 bytes, row by row
};

struct WindowSpec {
  std::string label;
  std::string title;
  std::string startPage;  // a path in the private scheme, e.g. "index.html"
  int width = 0;          // client area, device-independent pixels
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  Icon icon;
};

// One command call from the document, owned, so that it can be answered
// later and on another thread.
struct CommandCall {
  std::string documentUri;  // the address the view showed when the call arrived
  std::string command;
  std::string body;            // the whole request text
  std::size_t argsOffset = 0;  // where the arguments' JSON text starts in body
  std::string_view argsJson() const { return std::string_view(body).substr(argsOffset); }
};

// Gives a call's answer. May be called on any thread, once; the platform
// hands the answer to the document on the window's thread.
using Reply = std::function<void(CommandResult)>;

struct Services {
  std::string identifier;  // names the web view's data directory
  std::function<Asset(std::string_view path)> serveAsset;
  // Takes one command call from the document and answers it through `reply`,
  // now or later. Called on the window's thread; it must not block.
  std::function<void(CommandCall call, Reply reply)> handleCall;
  std::string_view bridgeScript;
  bool automation = false;  // allow a WebDriver session to take over the view
  // Drawing with the GPU or in software; unset: as detectGraphicsMode finds.
  std::optional<GraphicsMode> graphics;
};

// Whether this process may run: one copy runs per settings file.
struct InstanceClaim {
  enum class Outcome {
    first,       // this process is the running copy for the file
    handedOver,  // another copy runs for it and was asked to show its window
    unchecked,   // the claim could not be made; the process runs anyway
  };
  Outcome outcome = Outcome::unchecked;
  std::string problem;  // what went wrong, when something did
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Called before start(): makes this process the one running copy for
  // `settingsFile`. When another copy already runs for it, that copy brings its
  // window to the front (once its event loop runs) and this process should end.
  virtual InstanceClaim claimInstance(const std::filesystem::path& settingsFile) = 0;
  // Sets up the event loop, the private scheme and the command channel.
  // Returns the failure's description, or nothing on success.
  virtual std::optional<std::string> start(const Services& services) = 0;
  // Creates a window with its web view and loads the start page.
  virtual std::optional<std::string> openWindow(const WindowSpec& window) = 0;
  // Runs the event loop until the last window has closed. Before a window
  // closes at the user's request, the page takes in every key typed before the
  // close and finishes its save (kBeforeCloseScript), and is waited for; a page
  // that takes in no key for kBeforeCloseLimit cannot keep the window open.
  virtual void run() = 0;
};

}  // namespace lindra::platform
