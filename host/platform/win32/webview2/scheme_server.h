#pragma once
// Answers the web view's requests to the private scheme: the interface files,
// and command calls, which go to the host and are answered later on the
// window's thread.
#include <windows.h>
// After windows.h, which it builds on:
#include <WebView2.h>

#include <string>

#include "platform/platform.h"

namespace lindra::platform::win32 {

// Carries a command's answer from the host's worker to the window's thread;
// its LPARAM goes to SchemeServer::deliver.
inline constexpr UINT kAnswerMessage = WM_APP + 1;

class SchemeServer {
 public:
  // `answers` receives kAnswerMessage; environment and view must outlive this.
  SchemeServer(const Services& services, HWND answers, ICoreWebView2Environment* environment,
               ICoreWebView2* view)
      : services_(services), answers_(answers), environment_(environment), view_(view) {}

  void answer(ICoreWebView2WebResourceRequestedEventArgs* args);
  // Gives the document a call's answer (the LPARAM of kAnswerMessage).
  void deliver(LPARAM pending);

 private:
  void takeCall(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2WebResourceRequest* request);
  void respond(ICoreWebView2WebResourceRequestedEventArgs* args, const std::string& body,
               const std::string& mimeType, int status = 200);
  std::string source() const;

  const Services& services_;
  HWND answers_;
  ICoreWebView2Environment* environment_;
  ICoreWebView2* view_;
};

}  // namespace lindra::platform::win32
