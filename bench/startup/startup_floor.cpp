// The start-up floor: the least a GTK 3 + WebKitGTK window can do to show a
// label-sized drawing. One window with Lindra's client area, one web view, one
// 720 x 300 canvas with a rectangle and a line of text. The start-up benchmark
// measures Lindra against it.
//
// Usage: startup-floor [--graphics=auto|gpu|software] [--input]
//   auto (the default) picks the rendering mode as Lindra does on this machine.
//   --input adds a text field that redraws the canvas on every key (the keystroke floor).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

#include "platform/graphics_mode.h"
#include "platform/gtk/graphics.h"

namespace {

constexpr const char* kPage = R"(<!doctype html>
<html><head><meta charset="UTF-8"><style>
html, body { margin: 0; background: #ffffff; }
canvas { display: block; margin: 40px; }
</style></head><body><canvas id="c" width="720" height="300"></canvas><script>
const g = document.getElementById("c").getContext("2d", { willReadFrequently: true });
g.fillStyle = "#ffffff";
g.fillRect(0, 0, 720, 300);
g.strokeStyle = "#000000";
g.lineWidth = 3;
g.strokeRect(2, 2, 715, 295);
g.fillStyle = "#000000";
g.font = "normal 700 63px Arial, sans-serif";
g.fillText("32mm end mill cutter", 30, 120);
</script></body></html>)";

// The keystroke floor (--input): one text field under the canvas, focused, whose every change
// redraws the canvas with the field's text (its end always in view).
constexpr const char* kInputPage = R"(<!doctype html>
<html><head><meta charset="UTF-8"><style>
html, body { margin: 0; background: #ffffff; }
canvas { display: block; margin: 40px; }
input { position: absolute; left: 40px; top: 400px; width: 300px; height: 38px; font-size: 14px; color: #333333; }
</style></head><body><canvas id="c" width="720" height="300"></canvas>
<input id="t" type="text" value="32mm end mill cutter" autofocus><script>
const g = document.getElementById("c").getContext("2d", { willReadFrequently: true });
const field = document.getElementById("t");
function draw() {
  g.fillStyle = "#ffffff";
  g.fillRect(0, 0, 720, 300);
  g.strokeStyle = "#000000";
  g.lineWidth = 3;
  g.strokeRect(2, 2, 715, 295);
  g.fillStyle = "#000000";
  g.font = "normal 700 63px Arial, sans-serif";
  g.textAlign = "right";
  g.fillText(field.value, 690, 120);
}
field.addEventListener("input", draw);
draw();
</script></body></html>)";

}  // namespace

int main(int argc, char** argv) {
  std::optional<lindra::platform::GraphicsMode> forced;
  const char* page = kPage;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--graphics=auto") == 0) continue;
    if (std::strcmp(argv[i], "--input") == 0) {
      page = kInputPage;
      continue;
    }
    auto mode = lindra::platform::parseGraphicsOption(argv[i]);
    if (!mode) {
      std::fprintf(stderr, "usage: %s [--graphics=auto|gpu|software] [--input]\n", argv[0]);
      return 2;
    }
    forced = *mode;
  }
  const auto mode = forced.value_or(lindra::platform::detectGraphicsMode());
  lindra::platform::prepareGraphics(mode);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "startup-floor: cannot open the display\n");
    return 1;
  }
  lindra::platform::finishGraphicsSetup();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1220, 780);
  WebKitSettings* settings = webkit_settings_new();
  lindra::platform::applyGraphicsMode(settings, mode);
  GtkWidget* view = webkit_web_view_new_with_settings(settings);
  g_object_unref(settings);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
