// DNS-SD on Linux: Avahi's client library, driven by a GLib main loop of its
// own on the calling thread (commands run off the window's thread, so the
// window's loop keeps painting while the browse waits).
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-glib/glib-watch.h>
#include <glib.h>

#include <memory>
#include <set>
#include <string>

#include "system/service_browser.h"

namespace lindra::system {

namespace {

// Lives on the stack of browse() and is handed to the callbacks as their data pointer. They run on
// the same thread, from inside g_main_context_iteration, so no lock is needed; the client is freed
// before the state goes out of scope.
struct BrowseState {
  AvahiClient* client = nullptr;
  std::vector<ResolvedService> found;
  std::set<std::string> asked;  // instance names already being resolved
  // Resolvers created that have not reported yet. The browse may end early only when this is 0 and
  // listedAll is set.
  int resolving = 0;
  bool listedAll = false;  // the daemon has told every service it knows
  std::string failure;     // set when the daemon or the browse failed
};

std::vector<std::pair<std::string, std::string>> txtEntries(AvahiStringList* list) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (AvahiStringList* entry = list; entry != nullptr; entry = avahi_string_list_get_next(entry)) {
    char* key = nullptr;
    char* value = nullptr;
    size_t size = 0;
    // An entry that cannot be split is left out and the others are kept.
    if (avahi_string_list_get_pair(entry, &key, &value, &size) != 0) continue;
    // A key without "=" has a null value and becomes an empty string. The size is passed on
    // because a TXT value may contain zero bytes.
    entries.emplace_back(key, value != nullptr ? std::string(value, size) : std::string());
    avahi_free(key);
    avahi_free(value);
  }
  return entries;
}

void resolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
              const char* name, const char*, const char*, const char* hostName, const AvahiAddress* address,
              uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* data) {
  auto& state = *static_cast<BrowseState*>(data);
  if (event == AVAHI_RESOLVER_FOUND && address != nullptr && address->proto == AVAHI_PROTO_INET) {
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, address);
    state.found.push_back(
        {name != nullptr ? name : "", hostName != nullptr ? hostName : "", text, port, txtEntries(txt)});
  }
  // Runs for a failed resolve and for an address that is not IPv4 as well. The resolver is freed
  // at its first event, so one increment in browsed is matched by one decrement here.
  --state.resolving;
  avahi_service_resolver_free(resolver);
}

void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
             const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* data) {
  auto& state = *static_cast<BrowseState*>(data);
  switch (event) {
    case AVAHI_BROWSER_NEW:
      // A service seen on two interfaces is resolved once; the list is bounded.
      if (name == nullptr || state.asked.size() >= kMaxBrowsedServices || !state.asked.insert(name).second)
        break;
      if (avahi_service_resolver_new(state.client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                     static_cast<AvahiLookupFlags>(0), resolved, &state) != nullptr) {
        // Counted only when the resolver exists: one that could not be created never calls back,
        // and the count would keep the loop running until the time limit.
        ++state.resolving;
      }
      break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
      state.listedAll = true;
      break;
    case AVAHI_BROWSER_FAILURE:
      state.failure = avahi_strerror(avahi_client_errno(state.client));
      break;
    case AVAHI_BROWSER_REMOVE:
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
      break;
  }
}

void clientChanged(AvahiClient* client, AvahiClientState clientState, void* data) {
  auto& state = *static_cast<BrowseState*>(data);
  // Avahi may call this from within avahi_client_new, when state.client is still null, so the
  // error is read from the client passed in.
  if (clientState == AVAHI_CLIENT_FAILURE) state.failure = avahi_strerror(avahi_client_errno(client));
}

gboolean timeUp(gpointer data) {
  *static_cast<bool*>(data) = true;
  return G_SOURCE_REMOVE;
}

// "no Avahi daemon is running", or Avahi's own words.
std::string unavailableReason(int error) {
  if (error == AVAHI_ERR_NO_DAEMON) return "no Avahi daemon is running";
  return std::string("Avahi: ") + avahi_strerror(error);
}

class AvahiBrowser final : public ServiceBrowser {
 public:
  std::variant<std::vector<ResolvedService>, BrowseUnavailable> browse(
      std::string_view serviceType, std::chrono::milliseconds limit) override {
    // A context of its own means that the iterations below dispatch just the sources of this
    // browse and none of the default loop's.
    GMainContext* context = g_main_context_new();
    AvahiGLibPoll* poll = avahi_glib_poll_new(context, G_PRIORITY_DEFAULT);
    BrowseState state;
    int error = 0;
    state.client = avahi_client_new(avahi_glib_poll_get(poll), static_cast<AvahiClientFlags>(0),
                                    clientChanged, &state, &error);
    std::variant<std::vector<ResolvedService>, BrowseUnavailable> result;
    if (state.client == nullptr) {
      result = BrowseUnavailable{unavailableReason(error)};
    } else {
      // Avahi needs a zero-terminated string, which a string_view does not promise.
      const std::string type(serviceType);
      AvahiServiceBrowser* browser =
          avahi_service_browser_new(state.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type.c_str(), nullptr,
                                    static_cast<AvahiLookupFlags>(0), browsed, &state);
      if (browser == nullptr) {
        result = BrowseUnavailable{unavailableReason(avahi_client_errno(state.client))};
      } else {
        bool over = false;
        GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
        g_source_set_callback(timer, timeUp, &over, nullptr);
        g_source_attach(timer, context);
        // Ends at the time limit, at a failure, or when the list is complete and its last resolve
        // is done. If listedAll comes while one of three resolves is open, the loop goes on until
        // that one reports.
        while (!over && state.failure.empty() && !(state.listedAll && state.resolving == 0)) {
          // TRUE blocks until a source is ready, so the loop does not spin; the timer ensures that
          // it wakes at the limit at the latest.
          g_main_context_iteration(context, TRUE);
        }
        g_source_destroy(timer);
        g_source_unref(timer);
        // Resolvers still waiting go with the client.
        avahi_service_browser_free(browser);
        // Services found before a failure are still returned. A browse that found nothing and did
        // not fail gives an empty list, not BrowseUnavailable.
        if (!state.failure.empty() && state.found.empty()) {
          result = BrowseUnavailable{"Avahi: " + state.failure};
        } else {
          result = std::move(state.found);
        }
      }
      avahi_client_free(state.client);
    }
    // The order matters: the client uses the poll and the poll uses the context, so they are freed
    // from the user down to what it uses.
    avahi_glib_poll_free(poll);
    g_main_context_unref(context);
    return result;
  }
};

}  // namespace

ServiceBrowser& systemServiceBrowser() {
  static AvahiBrowser browser;
  return browser;
}

}  // namespace lindra::system
