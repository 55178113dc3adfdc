#pragma once
// The private X server the screen benchmarks run their programs on, and the screen as they watch
// it: its root window's pictures (grabs) and changes (DAMAGE events). See bench/README.md.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lindra::bench {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;

struct Region {
  int x = 0, y = 0, width = kScreenWidth, height = kScreenHeight;
  bool operator==(const Region&) const = default;
};

using Pixels = std::vector<std::uint32_t>;  // 0x00RRGGBB, row by row

// Xvfb on a display of its own (1280 x 800, white root window), ended with this object.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class Screen {
 public:
  explicit Screen(const std::string& display);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Pixels grab(const Region& region);

  // Waits up to `timeoutMs` for the screen to change; true when it did.
  bool waitForDamage(int timeoutMs);

 private:
  bool drainEvents();

  Display* dpy_ = nullptr;
  Window root_ = 0;
  int damageEvent_ = 0;
  Damage damage_ = 0;
};

}  // namespace lindra::bench
