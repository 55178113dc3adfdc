#pragma once
// The WebView2 web view inside the main window: its environment, controller
// and view, created one after the other by the runtime's completion
// handlers, and the view's events (the private scheme, the navigation guard,
// new windows, window.close(), a failed browser or renderer process).
#include <windows.h>
// After windows.h, which it builds on:
#include <WebView2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/win32/com_handler.h"
#include "platform/win32/webview2/scheme_server.h"

namespace lindra::platform::win32 {

class WebView {
 public:
  struct Events {
    std::function<void()> ready;                     // the view exists and is loading the start page
    std::function<void()> closeRequested;            // the document called window.close()
    std::function<void(const std::string&)> failed;  // the web view cannot go on
  };
  WebView(const Services& services, HWND window, Events events)
      : services_(services), window_(window), events_(std::move(events)) {}
  ~WebView() { close(); }
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Starts creating the web view; the rest follows in the runtime's handlers.
  std::optional<std::string> create(const std::wstring& dataFolder, const std::string& startUri);
  bool ready() const { return static_cast<bool>(view_); }
  ICoreWebView2* view() const { return view_.get(); }

  void fit();
  void setVisible(bool visible);
  void focus();
  void parentMoved();
  void runScript(const std::string& script);
  // Runs `script` in the document; `answered` gets its result as JSON text
  // (empty when the script failed), unless the web view has closed first.
  void evaluate(const std::string& script, std::function<void(const std::string& json)> answered);
  // Gives the document a call's answer (kAnswerMessage's LPARAM).
  void deliver(LPARAM pending);
  // Closes the controller and lets go of every runtime object; handlers that
  // run later find the web view closed and do nothing.
  void close();

 private:
  void createController();
  void setUpView();

  const Services& services_;
  HWND window_;
  Events events_;
  std::string startUri_;
  bool closed_ = false;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  std::unique_ptr<SchemeServer> scheme_;
};

// The bridge script wrapped so that it runs in the top frame only: the runtime
// runs scripts added on document creation in every frame.
std::string topFrameOnly(std::string_view script);

}  // namespace lindra::platform::win32
