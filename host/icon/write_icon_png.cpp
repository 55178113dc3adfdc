// Build-time tool: writes the window's application icon as a PNG file, so the
// icon that the desktop shows in its menus is the same picture as the one the
// window carries.
// Usage: lindra-icon SIZE OUT.png   (SIZE in pixels; the picture is drawn at
// 256 and scaled down for smaller sizes)
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lindra-icon SIZE OUT.png" << std::endl;
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const lindra::platform::Icon icon = lindra::platform::applicationIcon();
  if (size <= 0 || size > icon.width) {
    std::cerr << "lindra-icon: size must be between 1 and " << icon.width << ", not " << argv[1] << std::endl;
    return 2;
  }
  // The pixels stay owned by applicationIcon(); the pixbuf only borrows them.
  GdkPixbuf* drawn = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                              icon.height, icon.width * 4, nullptr, nullptr);
  GdkPixbuf* sized =
      size == icon.width ? g_object_ref(drawn) : gdk_pixbuf_scale_simple(drawn, size, size, GDK_INTERP_HYPER);
  GError* error = nullptr;
  const bool saved = sized != nullptr && gdk_pixbuf_save(sized, argv[2], "png", &error, nullptr);
  if (sized != nullptr) g_object_unref(sized);
  g_object_unref(drawn);
  if (!saved) {
    std::cerr << "lindra-icon: could not write " << argv[2] << ": "
              << (error != nullptr ? error->message : "out of memory") << std::endl;
    if (error != nullptr) g_error_free(error);
    return 1;
  }
  return 0;
}
