/*
 * Ties two signals of a web view to stateless handlers: a navigation goes ahead only when
 * isAllowedNavigation accepts its address, and a request for another window is turned down.
 */
#include "platform/gtk/navigation_guard.h"

#include "platform/origin.h"

namespace lindra::platform {
namespace {

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && isAllowedNavigation(uri)) return FALSE;  // default handling
      webkit_policy_decision_ignore(decision);
      // TRUE ends the signal's emission, so WebKit's default handler does not decide again.
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    // Response decisions keep WebKit's default handling.
    default:
      return FALSE;
  }
}

// window.open and target="_blank" get no new view.
GtkWidget* refuseNewView(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void guardNavigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(refuseNewView), nullptr);
}

}  // namespace lindra::platform
