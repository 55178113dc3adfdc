/*
 * Starts a private Xvfb and watches its root window. XServer forks the server and learns its
 * display number through a pipe; a Screen opened on that display takes pictures and sleeps until
 * something is drawn. The XServer must outlive each Screen on it, because ending the server cuts
 * their connection.
 */
#include "x_screen.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>

#include "bench_basics.h"

namespace lindra::bench {

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) fail("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    // Given -displayfd, Xvfb picks a free display number itself and writes it, with a newline, to
    // this descriptor.
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-wr", "-noreset", static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit skips the exit handlers and buffered output copied
    // from the parent.
    _exit(127);
  }
  // While the parent held the write end open, read would never see the end of the pipe if Xvfb
  // failed to start.
  close(fds[1]);
  char buffer[32] = {};
  std::size_t got = 0;
  // The number may arrive in pieces, so reading goes on to the newline. The last byte stays zero
  // to end the string; "99\n" becomes ":99".
  while (got < sizeof buffer - 1) {
    ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (std::memchr(buffer, '\n', got) != nullptr) break;
  }
  close(fds[0]);
  if (got == 0) fail("Xvfb did not start (is it installed?)");
  display_ = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
}

XServer::~XServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

Screen::Screen(const std::string& display) {
  dpy_ = XOpenDisplay(display.c_str());
  if (dpy_ == nullptr) fail("cannot open " + display);
  root_ = DefaultRootWindow(dpy_);
  int error = 0;
  if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) fail("the X server has no DAMAGE extension");
  damage_ = XDamageCreate(dpy_, root_, XDamageReportNonEmpty);
  XSync(dpy_, False);
}

Screen::~Screen() {
  XDamageDestroy(dpy_, damage_);
  XCloseDisplay(dpy_);
}

Pixels Screen::grab(const Region& r) {
  XImage* image = XGetImage(dpy_, root_, r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (image == nullptr) fail("XGetImage failed");
  Pixels pixels(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y) {
    // Rows lie bytes_per_line apart, which may exceed the visible width. The mask drops the unused
    // top byte, so that pixels compare by colour alone.
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) *
                                                                               image->bytes_per_line);
    for (int x = 0; x < r.width; ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width) + static_cast<std::size_t>(x)] =
          row[x] & 0xffffffu;
  }
  XDestroyImage(image);
  return pixels;
}

bool Screen::waitForDamage(int timeoutMs) {
  // Events already in Xlib's queue would not wake poll, which sees only the socket, so the queue
  // is emptied first.
  bool damaged = drainEvents();
  if (damaged) return true;
  pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
  // Another kind of event also ends the wait, so false can come before the timeout is up.
  if (poll(&fd, 1, timeoutMs) > 0) damaged = drainEvents();
  return damaged;
}

bool Screen::drainEvents() {
  bool damaged = false;
  while (XPending(dpy_) > 0) {
    XEvent event;
    XNextEvent(dpy_, &event);
    if (event.type == damageEvent_ + XDamageNotify) damaged = true;
  }
  // XDamageReportNonEmpty reports only the step from no damage to some, so without this
  // subtraction no further event would come. The flush sends it before the caller goes on to poll.
  if (damaged) XDamageSubtract(dpy_, damage_, None, None);
  XFlush(dpy_);
  return damaged;
}

}  // namespace lindra::bench
