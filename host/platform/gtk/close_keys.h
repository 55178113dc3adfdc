#pragma once
// Ctrl+Q and Ctrl+W close the window as its close button does: the key press becomes the window
// manager's close request (a delete event), which then waits, like any close, until the page has
// taken in every key typed before it.
#include <gtk/gtk.h>

namespace lindra::platform {

// Whether `event` is a press of Ctrl+Q or Ctrl+W (no Shift, Alt or Super).
bool isCloseShortcut(const GdkEvent* event);

// A close request for `window`, as the window manager sends one; free it with gdk_event_free.
GdkEvent* closeRequestFor(GdkWindow* window);

}  // namespace lindra::platform
