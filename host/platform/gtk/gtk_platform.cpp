#include "platform/gtk/gtk_platform.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <chrono>
#include <string>
#include <utility>

#include "platform/gtk/file_drop.h"
#include "platform/gtk/gobject_ref.h"
#include "platform/gtk/graphics.h"
#include "platform/gtk/key_order.h"
#include "platform/gtk/navigation_guard.h"
#include "platform/gtk/scheme_server.h"
#include "platform/origin.h"
#include "platform/posix/instance_claim.h"
#include "product.h"

namespace lindra::platform {
namespace {

// Text metrics must not depend on the desktop's font settings, because the
// interface lays out label text by measuring it. WebKitGTK takes its font
// rendering options from GtkSettings, so these fix hinting and antialiasing
// for the web view as well. With slight hinting glyph advances stay
// fractional; under full hinting (a common default) they are rounded to whole
// pixels, which changes measured text widths by a pixel or more per line.
void fixFontRendering() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  g_object_set(settings, "gtk-xft-antialias", 1, "gtk-xft-hinting", 1, "gtk-xft-hintstyle", "hintslight",
               nullptr);
}

// The desktop matches a window to its menu entry by the window's class
// (WM_CLASS on X11, the app id on Wayland): both are the application
// identifier, which also names the desktop file and its StartupWMClass.
// Set after GTK's start-up, which would otherwise derive a capitalised class.
void setApplicationIdentity(const std::string& identifier) {
  g_set_prgname(identifier.c_str());
  gdk_set_program_class(identifier.c_str());
}

std::string dataDirectory(const std::string& identifier, const char* leaf) {
  gchar* path = g_build_filename(g_get_user_data_dir(), identifier.c_str(), leaf, nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

class GtkPlatform final : public Platform {
 public:
  ~GtkPlatform() override {
    if (wakeWatch_ != 0) g_source_remove(wakeWatch_);
  }

  InstanceClaim claimInstance(const std::filesystem::path& settingsFile) override {
    // Read before GTK starts, which takes the id out of the environment.
    const char* startupId = g_getenv("DESKTOP_STARTUP_ID");
    if (startupId == nullptr) startupId = g_getenv("XDG_ACTIVATION_TOKEN");
    auto claim = posix::claimInstance(settingsFile, startupId != nullptr ? startupId : "",
                                      std::chrono::milliseconds(2000));
    InstanceClaim result;
    result.problem = std::move(claim.problem);
    if (claim.heldElsewhere) {
      result.outcome = InstanceClaim::Outcome::handedOver;
    } else if (claim.lock) {
      instance_ = std::move(claim.lock);
      if (instance_->wakeFd() >= 0)
        wakeWatch_ = g_unix_fd_add(instance_->wakeFd(), G_IO_IN, &GtkPlatform::onWakeRequest, this);
      result.outcome = InstanceClaim::Outcome::first;
    }
    return result;
  }

  std::optional<std::string> start(const Services& services) override {
    services_ = services;
    graphics_ = services_.graphics.value_or(detectGraphicsMode());
    prepareGraphics(graphics_);
    const bool opened = gtk_init_check(nullptr, nullptr);
    finishGraphicsSetup();
    if (!opened) {
      const char* display = g_getenv("DISPLAY");
      if (display == nullptr || *display == '\0')
        return std::string("could not open a display: DISPLAY is not set");
      return std::string("could not open the display ") + display;
    }
    setApplicationIdentity(services_.identifier);
    fixFontRendering();

    // Fixed directories keep the web view's local storage from run to run.
    const auto manager = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", dataDirectory(services_.identifier, "webview").c_str(), "base-cache-directory",
        dataDirectory(services_.identifier, "webview-cache").c_str(), nullptr));
    context_ =
        GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));

    registerAppScheme(context_.get(), &services_);
    if (services_.automation) {
      webkit_web_context_set_automation_allowed(context_.get(), TRUE);
      g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&GtkPlatform::onAutomationStarted),
                       this);
    }

    content_ = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    WebKitUserScript* script = webkit_user_script_new(
        std::string(services_.bridgeScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
    return std::nullopt;
  }

  std::optional<std::string> openWindow(const WindowSpec& spec) override {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    if (!spec.icon.rgba.empty()) {
      const auto icon = GObjectRef<GdkPixbuf>::adopt(
          gdk_pixbuf_new_from_data(spec.icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, spec.icon.width,
                                   spec.icon.height, spec.icon.width * 4, nullptr, nullptr));
      gtk_window_set_icon(GTK_WINDOW(window), icon.get());
    }

    const auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
    applyGraphicsMode(settings.get(), graphics_);
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                content_.get(), "settings", settings.get(), "is-controlled-by-automation",
                                services_.automation ? TRUE : FALSE, nullptr));
    if (view == nullptr) {
      gtk_widget_destroy(window);
      return std::string("the web view could not be created");
    }
    // The size request on the view itself holds the least client area, also
    // when GTK draws the title bar inside the window.
    gtk_widget_set_size_request(view, spec.minWidth, spec.minHeight);
    gtk_container_add(GTK_CONTAINER(window), view);
    view_ = WEBKIT_WEB_VIEW(view);
    window_ = window;
    keyOrder_ = std::make_unique<KeyOrder>(window, view_);

    guardNavigation(view_);
    takeFileDrops(view_);
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
    g_signal_connect(window, "delete-event", G_CALLBACK(&GtkPlatform::onDeleteEvent), this);
    g_signal_connect(window, "destroy", G_CALLBACK(&GtkPlatform::onWindowDestroyed), this);
    ++openWindows_;

    webkit_web_view_load_uri(view_, appUri(spec.startPage).c_str());
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    return std::nullopt;
  }

  void run() override {
    if (openWindows_ > 0) gtk_main();
  }

 private:
  // The user closes the window: the document first finishes its pending save,
  // for at most kBeforeCloseLimit; then the window goes. The close reaches this
  // point only once the page has taken in every key typed before it (KeyOrder).
  static gboolean onDeleteEvent(GtkWidget* window, GdkEvent*, GtkPlatform* self) {
    if (self->closing_ != nullptr) return TRUE;  // already on its way
    if (self->view_ == nullptr) return FALSE;
    self->closing_ = window;
    self->closeCancel_ = GObjectRef<GCancellable>::adopt(g_cancellable_new());
    self->closeTimer_ =
        g_timeout_add(static_cast<guint>(kBeforeCloseLimit.count()), &GtkPlatform::onBeforeCloseTimeUp, self);
    const std::string script(kBeforeCloseKeysTakenScript);
    webkit_web_view_call_async_javascript_function(self->view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                                   self->closeCancel_.get(), &GtkPlatform::onBeforeCloseDone,
                                                   self);
    return TRUE;
  }

  static void onBeforeCloseDone(GObject* view, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GObjectRef<JSCValue>::adopt(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
    const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error != nullptr) g_error_free(error);
    // A cancelled call means the time ran out and the window is already gone.
    if (!cancelled) static_cast<GtkPlatform*>(data)->closeNow();
  }

  static gboolean onBeforeCloseTimeUp(gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    self->closeTimer_ = 0;
    self->closeNow();
    return G_SOURCE_REMOVE;
  }

  void closeNow() {
    if (GtkWidget* window = stopClosing()) gtk_widget_destroy(window);
  }

  // Drops the wait for the document; gives the window that was waiting.
  GtkWidget* stopClosing() {
    GtkWidget* window = closing_;
    closing_ = nullptr;
    if (closeTimer_ != 0) g_source_remove(closeTimer_);
    closeTimer_ = 0;
    if (closeCancel_) g_cancellable_cancel(closeCancel_.get());
    closeCancel_.reset();
    return window;
  }

  // A later copy started for the same settings file asks for the window.
  static gboolean onWakeRequest(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    for (const std::string& startupId : self->instance_->readRequests()) {
      if (self->window_ != nullptr) bringToFront(GTK_WINDOW(self->window_), startupId);
    }
    return G_SOURCE_CONTINUE;
  }

  static void bringToFront(GtkWindow* window, const std::string& startupId) {
    // The later copy's start-up id ends the desktop's busy cursor for it.
    if (!startupId.empty()) gtk_window_set_startup_id(window, startupId.c_str());
    // The user just started the program, so the request counts as theirs: with
    // the X server's current time, the window manager does not take it for a
    // window stealing the focus.
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface != nullptr && GDK_IS_X11_WINDOW(surface)) time = gdk_x11_get_server_time(surface);
#endif
    gtk_window_present_with_time(window, time);
  }

  static void onWindowDestroyed(GtkWidget*, GtkPlatform* self) {
    self->stopClosing();
    if (self->keyOrder_) self->keyOrder_->detach();
    self->window_ = nullptr;
    self->view_ = nullptr;
    if (--self->openWindows_ == 0) gtk_main_quit();
  }

  // Deleting the WebDriver session closes the view, and so the window.
  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, GtkPlatform* self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, product::kName);
    webkit_application_info_set_version(info, product::kVersionMajor, product::kVersionMinor,
                                        product::kVersionPatch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkPlatform::onCreateViewForSession), self);
  }

  static WebKitWebView* onCreateViewForSession(WebKitAutomationSession*, GtkPlatform* self) {
    return self->view_;
  }

  Services services_;
  GraphicsMode graphics_ = GraphicsMode::Gpu;
  GObjectRef<WebKitWebContext> context_;
  GObjectRef<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  int openWindows_ = 0;
  std::unique_ptr<KeyOrder> keyOrder_;
  std::unique_ptr<posix::InstanceLock> instance_;
  guint wakeWatch_ = 0;
  GtkWidget* closing_ = nullptr;  // the window waiting for its document before it closes
  GObjectRef<GCancellable> closeCancel_;
  guint closeTimer_ = 0;
};

}  // namespace

std::unique_ptr<Platform> createGtkPlatform() { return std::make_unique<GtkPlatform>(); }

}  // namespace lindra::platform
