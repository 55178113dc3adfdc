#include "platform/gtk/file_drop.h"

#include <gtk/gtk.h>

#include <string>

#include "json/json_read.h"
#include "platform/gtk/gobject_ref.h"

namespace lindra::platform {
namespace {

// More than the page takes from a file (it refuses larger ones by their size).
constexpr goffset kMaxDroppedBytes = goffset{4} * 1024 * 1024;

// Set while the data asked for belongs to a drop this file takes.
constexpr const char* kDroppingKey = "lindra-dropping";

// A drag that offers addresses (a file manager's) is taken here: the web view
// would ask for them and give the page nothing it can open.
gboolean onDragDrop(GtkWidget* view, GdkDragContext* context, gint, gint, guint time, gpointer) {
  const GdkAtom uriList = gdk_atom_intern_static_string("text/uri-list");
  if (g_list_find(gdk_drag_context_list_targets(context), uriList) == nullptr) return FALSE;
  g_object_set_data(G_OBJECT(view), kDroppingKey, GINT_TO_POINTER(1));
  gtk_drag_get_data(view, context, uriList, time);
  return TRUE;
}

// The first local file among the drop's addresses, or an empty path.
std::string firstLocalFile(GtkSelectionData* data) {
  gchar** uris = gtk_selection_data_get_uris(data);
  std::string path;
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr && path.empty(); ++uri) {
    if (gchar* file = g_filename_from_uri(*uri, nullptr, nullptr)) {
      path = file;
      g_free(file);
    }
  }
  g_strfreev(uris);
  return path;
}

std::string dropDetail(const std::string& path, gint x, gint y) {
  gchar* base = g_path_get_basename(path.c_str());
  gchar* shown = g_filename_display_name(base);
  std::string detail =
      "{\"name\":" + json::quote(shown) + ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
  g_free(shown);
  g_free(base);
  const auto file = GObjectRef<GFile>::adopt(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  const auto info = GObjectRef<GFileInfo>::adopt(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, G_FILE_QUERY_INFO_NONE, nullptr, &error));
  if (info) {
    const goffset size = g_file_info_get_size(info.get());
    detail += ",\"size\":" + std::to_string(size);
    gchar* contents = nullptr;
    gsize length = 0;
    if (size <= kMaxDroppedBytes &&
        g_file_load_contents(file.get(), nullptr, &contents, &length, nullptr, &error)) {
      gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(contents), length);
      detail += ",\"base64\":\"" + std::string(encoded) + "\"";
      g_free(encoded);
      g_free(contents);
    }
  }
  if (error != nullptr) {
    detail += ",\"error\":" + json::quote(error->message);
    g_error_free(error);
  }
  return detail + "}";
}

void onDragDataReceived(GtkWidget* view, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                        guint, guint time, gpointer) {
  if (g_object_get_data(G_OBJECT(view), kDroppingKey) == nullptr) return;  // the web view's own request
  g_object_set_data(G_OBJECT(view), kDroppingKey, nullptr);
  g_signal_stop_emission_by_name(view, "drag-data-received");
  const std::string path = firstLocalFile(data);
  if (path.empty()) {
    // Only addresses of other places (a web link): nothing to load, and no text for a field.
    gtk_drag_finish(context, FALSE, FALSE, time);
    return;
  }
  const std::string script =
      "window.dispatchEvent(new CustomEvent(\"lindra-file-drop\", { detail: " + dropDetail(path, x, y) +
      " }));";
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace

void takeFileDrops(WebKitWebView* view) {
  g_signal_connect(view, "drag-drop", G_CALLBACK(onDragDrop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onDragDataReceived), nullptr);
}

}  // namespace lindra::platform
