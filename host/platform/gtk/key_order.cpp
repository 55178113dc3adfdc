#include "platform/gtk/key_order.h"

#include <algorithm>

#include "platform/gtk/close_keys.h"
#include "platform/platform.h"

namespace lindra::platform {
namespace {

constexpr guint kAskIntervalMs = 4;

bool isPress(const GdkEvent* event) {
  switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_DELETE:
      return true;
    default:
      return false;
  }
}

// What keeps its place behind a waiting click: everything the user does to the window.
bool isInput(const GdkEvent* event) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
      return true;
    default:
      return isPress(event);
  }
}

// GTK's own handling, as before this object took over.
void handAllToGtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

}  // namespace

KeyOrder::KeyOrder(GtkWidget* window, WebKitWebView* view)
    : window_(window),
      view_(GObjectRef<WebKitWebView>::share(view)),
      cancel_(GObjectRef<GCancellable>::adopt(g_cancellable_new())) {
  gdk_event_handler_set(&KeyOrder::onGdkEvent, this, nullptr);
  loadHandler_ = g_signal_connect(view_.get(), "load-changed", G_CALLBACK(&KeyOrder::onLoadChanged), this);
}

KeyOrder::~KeyOrder() {
  gdk_event_handler_set(&handAllToGtk, nullptr, nullptr);
  detach();
}

void KeyOrder::detach() {
  if (!view_) return;
  g_cancellable_cancel(cancel_.get());
  cancel_.reset();
  if (tick_ != 0) g_source_remove(tick_);
  tick_ = 0;
  g_signal_handler_disconnect(view_.get(), loadHandler_);
  view_.reset();
  window_ = nullptr;
  for (GdkEvent* event : held_) gdk_event_free(event);
  held_.clear();
}

bool KeyOrder::isForWindow(const GdkEvent* event) const {
  if (window_ == nullptr || event->any.window == nullptr) return false;
  GdkWindow* own = gtk_widget_get_window(window_);
  return own != nullptr && gdk_window_get_toplevel(event->any.window) == own;
}

bool KeyOrder::mustWait(const GdkEvent* event) const { return isPress(event) && passed_ > taken_; }

void KeyOrder::pass(GdkEvent* event) {
  if (event->type == GDK_KEY_PRESS) ++passed_;
  gtk_main_do_event(event);
}

void KeyOrder::onGdkEvent(GdkEvent* event, gpointer data) {
  auto* self = static_cast<KeyOrder*>(data);
  if (self->isForWindow(event) && isCloseShortcut(event)) {
    // Ctrl+Q, Ctrl+W: the window's own close, in its place behind the keys typed before it.
    GdkEvent* request = closeRequestFor(gtk_widget_get_window(self->window_));
    onGdkEvent(request, data);
    gdk_event_free(request);
    return;
  }
  if (!self->isForWindow(event) || !isInput(event)) {
    gtk_main_do_event(event);
  } else if (!self->held_.empty()) {
    self->held_.push_back(gdk_event_copy(event));
  } else if (self->mustWait(event)) {
    self->held_.push_back(gdk_event_copy(event));
    self->wait();
  } else {
    self->pass(event);
  }
}

// A new document counts its keys from zero.
void KeyOrder::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, KeyOrder* self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  self->passed_ = 0;
  self->taken_ = 0;
  self->offset_ = 0;
  self->lastHeard_ = -1;
}

void KeyOrder::askPage() {
  if (asking_ || !view_) return;
  asking_ = true;
  webkit_web_view_evaluate_javascript(view_.get(), kKeysTakenScript.data(),
                                      static_cast<gssize>(kKeysTakenScript.size()), nullptr, nullptr,
                                      cancel_.get(), &KeyOrder::onKeysTaken, this);
}

void KeyOrder::onKeysTaken(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  const auto value = GObjectRef<JSCValue>::adopt(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  std::int64_t taken = -1;
  if (value && jsc_value_is_number(value.get())) taken = jsc_value_to_int32(value.get());
  if (error != nullptr) g_error_free(error);
  if (cancelled) return;  // the window has gone, and with it this object's interest
  auto* self = static_cast<KeyOrder*>(data);
  self->asking_ = false;
  self->heard(taken);
}

void KeyOrder::wait() {
  lastProgress_ = std::chrono::steady_clock::now();
  askPage();
  if (tick_ == 0) tick_ = g_timeout_add(kAskIntervalMs, &KeyOrder::onTick, this);
}

// While something waits: asks again, and lets go of a page that has stopped taking keys in.
gboolean KeyOrder::onTick(gpointer data) {
  auto* self = static_cast<KeyOrder*>(data);
  if (self->held_.empty()) {
    self->tick_ = 0;
    return G_SOURCE_REMOVE;
  }
  if (std::chrono::steady_clock::now() - self->lastProgress_ >= kStallLimit) {
    // The keys it never took count as taken from now on; what waits goes on.
    self->offset_ += self->passed_ - self->taken_;
    self->taken_ = self->passed_;
    self->releaseHeld();
  } else {
    self->askPage();
  }
  return G_SOURCE_CONTINUE;
}

void KeyOrder::heard(std::int64_t taken) {
  if (taken < 0) {
    // No page that counts (still loading, or one without the bridge): nothing to wait for.
    offset_ = 0;
    taken_ = passed_;
  } else {
    if (taken > lastHeard_) {
      lastHeard_ = taken;
      lastProgress_ = std::chrono::steady_clock::now();
    }
    taken_ = std::max(taken_, taken + offset_);
  }
  if (taken_ >= passed_) releaseHeld();
}

void KeyOrder::releaseHeld() {
  while (!held_.empty()) {
    GdkEvent* event = held_.front();
    if (mustWait(event)) {
      wait();
      return;
    }
    held_.pop_front();
    pass(event);  // may close the window, which empties held_
    gdk_event_free(event);
  }
}

}  // namespace lindra::platform
