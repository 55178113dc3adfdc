#pragma once
// Keeps a click or a close from overtaking keys that the page has not taken in yet.
//
// WebKit hands key presses to the page one at a time and keeps the rest waiting; clicks travel
// on their own and reach the page at once. A page that needs longer for a key than the user takes
// to type the next would see a click before the keys typed ahead of it, and those keys would land
// in the field clicked into. So a click (and a window close) waits here, with every input event
// after it, until the page has taken in every key press passed on before it; the page counts the
// key presses it receives (the bridge script's `hostBridge.keysTaken()`).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <deque>

#include "platform/gtk/gobject_ref.h"

namespace lindra::platform {

class KeyOrder {
 public:
  // A page that takes in no key for this long has stopped: what waits goes on without it.
  static constexpr std::chrono::milliseconds kStallLimit{3000};

  // Takes over GDK's event handler for `window`'s input; `view` is the web view in it.
  KeyOrder(GtkWidget* window, WebKitWebView* view);
  ~KeyOrder();
  KeyOrder(const KeyOrder&) = delete;
  KeyOrder& operator=(const KeyOrder&) = delete;

  // The window is going: what waits is dropped, and events pass straight on from now on.
  void detach();

 private:
  static void onGdkEvent(GdkEvent* event, gpointer data);
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, KeyOrder* self);
  static void onKeysTaken(GObject* view, GAsyncResult* result, gpointer data);
  static gboolean onTick(gpointer data);

  bool isForWindow(const GdkEvent* event) const;
  void pass(GdkEvent* event);
  bool mustWait(const GdkEvent* event) const;
  void wait();
  void askPage();
  void heard(std::int64_t taken);
  void releaseHeld();

  GtkWidget* window_;
  GObjectRef<WebKitWebView> view_;
  gulong loadHandler_ = 0;
  GObjectRef<GCancellable> cancel_;
  std::deque<GdkEvent*> held_;  // copies, in the order they came
  std::int64_t passed_ = 0;     // key presses passed on to the page's document
  std::int64_t taken_ = 0;      // of these, the ones the page has reported taken in
  std::int64_t offset_ = 0;     // key presses the page never counted (a page that stalled)
  std::int64_t lastHeard_ = -1;
  std::chrono::steady_clock::time_point lastProgress_;
  bool asking_ = false;
  guint tick_ = 0;
};

}  // namespace lindra::platform
