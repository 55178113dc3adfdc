#pragma once
// What the host needs from a desktop platform: an event loop, a window filled
// by a web view, a private URL scheme answered by the host, an injected bridge
// script and a request-and-answer channel from the document to the host.
// The GTK/WebKitGTK backend lives in platform/gtk/; others can sit beside it.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets.h"
#include "command_result.h"

namespace lindra::platform {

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

struct Services {
  std::string identifier;  // names the web view's data directory
  std::function<Asset(std::string_view path)> serveAsset;
  // Runs one command call from the document; `documentUri` is the address the
  // view shows when the call arrives.
  std::function<CommandResult(std::string_view documentUri, std::string_view command,
                              std::string_view argsJson)>
      handleCall;
  std::string_view bridgeScript;
  bool automation = false;  // allow a WebDriver session to take over the view
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Sets up the event loop, the private scheme and the command channel.
  // Returns the failure's description, or nothing on success.
  virtual std::optional<std::string> start(const Services& services) = 0;
  // Creates a window with its web view and loads the start page.
  virtual std::optional<std::string> openWindow(const WindowSpec& window) = 0;
  // Runs the event loop until the last window has closed.
  virtual void run() = 0;
};

}  // namespace lindra::platform
