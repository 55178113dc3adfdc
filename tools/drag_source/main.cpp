// drag-source: a small window that offers one file for dragging as a file
// manager does (text/uri-list only), so that the end-to-end tests can drop a
// file onto the program under Xvfb with xdotool.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

void onDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
  const gchar* uris[] = {static_cast<const gchar*>(uri), nullptr};
  gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
}

void say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

// The target's answer to the drag's position: the test releases the button only once the
// program under it has said it takes the drop, however slowly it answers.
void onActionChanged(GdkDragContext*, GdkDragAction action, gpointer) {
  if (action != 0) say("accepted");
}

void onDragBegin(GtkWidget*, GdkDragContext* context, gpointer) {
  g_signal_connect(context, "action-changed", G_CALLBACK(onActionChanged), nullptr);
  say("begun");
}

gboolean onDragFailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer) {
  std::printf("failed %d\n", static_cast<int>(result));
  std::fflush(stdout);
  return FALSE;
}

void onDragEnd(GtkWidget*, GdkDragContext*, gpointer) {
  say("dropped");
  gtk_main_quit();
}

gboolean onMapped(GtkWidget*, GdkEvent*, gpointer) {
  say("ready");
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: drag-source FILE-URI X Y (the window's place on the screen)\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(onDragDataGet), argv[1]);
  g_signal_connect(box, "drag-begin", G_CALLBACK(onDragBegin), nullptr);
  g_signal_connect(box, "drag-failed", G_CALLBACK(onDragFailed), nullptr);
  g_signal_connect(box, "drag-end", G_CALLBACK(onDragEnd), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(onMapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
