/*
 * Recognises the closing key presses and builds the delete event that KeyOrder handles in their
 * place.
 */
#include "platform/gtk/close_keys.h"

namespace lindra::platform {

bool isCloseShortcut(const GdkEvent* event) {
  if (event->type != GDK_KEY_PRESS) return false;
  const auto& key = event->key;
  // Leaves out Caps Lock and Num Lock, which would otherwise defeat the exact comparison.
  const guint modifiers = key.state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != GDK_CONTROL_MASK) return false;
  const guint keyval = gdk_keyval_to_lower(key.keyval);
  return keyval == GDK_KEY_q || keyval == GDK_KEY_w;
}

GdkEvent* closeRequestFor(GdkWindow* window) {
  GdkEvent* request = gdk_event_new(GDK_DELETE);
  // gdk_event_free drops this reference, so the event needs its own.
  request->any.window = GDK_WINDOW(g_object_ref(window));
  request->any.send_event = TRUE;
  return request;
}

}  // namespace lindra::platform
