/*
 * Wraps the icon's RGBA pixels in a pixbuf, scales that if needed and saves it, releasing both
 * references before the outcome is returned.
 */
#include "png_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace lindra::tools {

std::optional<std::string> writePng(const platform::Icon& icon, int size, const std::string& path) {
  // The pixels stay owned by the icon; the pixbuf only borrows them.
  GdkPixbuf* drawn = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                              icon.height, icon.width * 4, nullptr, nullptr);
  // The extra reference lets both cases end in the same two unrefs.
  GdkPixbuf* sized =
      size == icon.width ? g_object_ref(drawn) : gdk_pixbuf_scale_simple(drawn, size, size, GDK_INTERP_HYPER);
  GError* error = nullptr;
  const bool saved = sized != nullptr && gdk_pixbuf_save(sized, path.c_str(), "png", &error, nullptr);
  if (sized != nullptr) g_object_unref(sized);
  g_object_unref(drawn);
  if (saved) return std::nullopt;
  // Without a GError, scaling returned null; the message is copied before the error is freed.
  std::string reason = error != nullptr ? error->message : "out of memory";
  if (error != nullptr) g_error_free(error);
  return reason;
}

}  // namespace lindra::tools
