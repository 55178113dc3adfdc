/*
 * Registers handlers on the view that check each navigation's address with isAllowedNavigation and
 * suppress new windows. They act only on navigations that start after registration, so this has to
 * run before the first page is loaded.
 */
#include "platform/win32/webview2/navigation_guard.h"

#include "platform/origin.h"
#include "platform/win32/com_handler.h"
#include "platform/win32/webview2/web_text.h"
#include "system/win32/win_text.h"

namespace lindra::platform::win32 {

void guardNavigation(ICoreWebView2* view) {
  EventRegistrationToken token{};
  ComPtr<ICoreWebView2NavigationStartingEventHandler> guard;
  // attach takes over the handler's first reference and releases it when this function returns;
  // the view holds its own from registration on.
  guard.attach(makeHandler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                           ICoreWebView2NavigationStartingEventArgs*>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR uri = nullptr;
        args->get_Uri(&uri);
        if (!isAllowedNavigation(system::win32::toUtf8(takeString(uri)))) args->put_Cancel(TRUE);
        return S_OK;
      }));
  view->add_NavigationStarting(guard.get(), &token);
  // Frames raise their own event, so without this line an iframe could navigate unchecked.
  view->add_FrameNavigationStarting(guard.get(), &token);

  // window.open and target="_blank" get no new window.
  ComPtr<ICoreWebView2NewWindowRequestedEventHandler> newWindow;
  newWindow.attach(makeHandler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                               ICoreWebView2NewWindowRequestedEventArgs*>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        // Marked as handled with no NewWindow supplied, the request makes WebView2 open no popup
        // of its own.
        args->put_Handled(TRUE);
        return S_OK;
      }));
  view->add_NewWindowRequested(newWindow.get(), &token);
}

}  // namespace lindra::platform::win32
