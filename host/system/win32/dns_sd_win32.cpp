/*
 * Finds DNS-SD services through functions of dnsapi.dll looked up at run time, and turns the
 * system's wide-character results into UTF-8 ResolvedService values. browse() starts the search
 * and sleeps for the time limit. Meanwhile onBrowsed takes new instance names from the PTR records
 * and has startResolve ask for each, and onResolved stores the results. They share one Browse
 * object, guarded by its mutex and kept alive by the shared_ptr in each call's context. At the end
 * browse() closes it to new names, copies the results, cancels what is running and waits briefly
 * for the last callbacks.
 */
#include "system/win32/dns_sd_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "system/win32/win_text.h"

namespace lindra::system::win32 {

namespace {

// DNS_REQUEST_PENDING of the Windows SDK, which MinGW-w64's headers lack: the
// search started and will call back.
constexpr DNS_STATUS kRequestPending = 9506;

using BrowseFunction = DNS_STATUS(WINAPI*)(PDNS_SERVICE_BROWSE_REQUEST, PDNS_SERVICE_CANCEL);
using ResolveFunction = DNS_STATUS(WINAPI*)(PDNS_SERVICE_RESOLVE_REQUEST, PDNS_SERVICE_CANCEL);
using CancelFunction = DNS_STATUS(WINAPI*)(PDNS_SERVICE_CANCEL);
using FreeInstanceFunction = VOID(WINAPI*)(PDNS_SERVICE_INSTANCE);
using FreeRecordsFunction = VOID(WINAPI*)(PDNS_RECORD, DNS_FREE_TYPE);

struct DnsApi {
  BrowseFunction browse = nullptr;
  CancelFunction browseCancel = nullptr;
  ResolveFunction resolve = nullptr;
  CancelFunction resolveCancel = nullptr;
  FreeInstanceFunction freeInstance = nullptr;
  FreeRecordsFunction freeRecords = nullptr;
  // One missing function makes the whole set unusable, so browse() checks this once and the
  // callbacks can call through the pointers without a test.
  bool complete() const {
    return browse && browseCancel && resolve && resolveCancel && freeInstance && freeRecords;
  }
};

template <typename Function>
Function lookUp(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

const DnsApi& dnsApi() {
  // A local static is initialised once even when several threads arrive together. The module is
  // not unloaded, so the pointers stay valid for callbacks that come late.
  static const DnsApi api = [] {
    DnsApi found;
    HMODULE module = ::LoadLibraryExW(L"dnsapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return found;
    found.browse = lookUp<BrowseFunction>(module, "DnsServiceBrowse");
    found.browseCancel = lookUp<CancelFunction>(module, "DnsServiceBrowseCancel");
    found.resolve = lookUp<ResolveFunction>(module, "DnsServiceResolve");
    found.resolveCancel = lookUp<CancelFunction>(module, "DnsServiceResolveCancel");
    found.freeInstance = lookUp<FreeInstanceFunction>(module, "DnsServiceFreeInstance");
    found.freeRecords = lookUp<FreeRecordsFunction>(module, "DnsRecordListFree");
    return found;
  }();
  return api;
}

// One browse's state, shared with the system's callbacks, which come on
// threads of the system's own. It lives until the last callback is done.
struct Browse {
  // Guards the members that change while the search runs; serviceType is set before the search
  // starts and only read after that.
  std::mutex lock;
  std::condition_variable changed;
  std::string serviceType;
  std::set<std::wstring> asked;
  std::vector<ResolvedService> found;
  // Held by pointer because the system is given the address of each cancel object, which must not
  // move when the vector grows.
  std::vector<std::unique_ptr<DNS_SERVICE_CANCEL>> resolves;
  // Starts at 1 for the browse itself and goes up by one for each name accepted: with two names it
  // reaches 3, and it is back at 0 when both resolves and the browse have reported.
  int outstanding = 0;  // callbacks the system still owes (the browse's last one included)
  bool open = true;     // new resolves may start
};

// Context of one resolve. It owns the name because the request points into that buffer.
struct ResolveCall {
  std::shared_ptr<Browse> browse;
  std::wstring name;
};

VOID WINAPI onResolved(DWORD status, PVOID context, PDNS_SERVICE_INSTANCE instance) {
  // Takes back what startResolve released. Being declared before the lock guard, it is destroyed
  // after it, so the mutex is unlocked before the last reference to the Browse can go.
  std::unique_ptr<ResolveCall> call(static_cast<ResolveCall*>(context));
  Browse& browse = *call->browse;
  std::lock_guard<std::mutex> hold(browse.lock);
  if (status == ERROR_SUCCESS && instance != nullptr) {
    ResolvedService service = resolvedService(*instance, browse.serviceType);
    // An instance without an IPv4 address is dropped.
    if (!service.address.empty()) browse.found.push_back(std::move(service));
  }
  if (instance != nullptr) dnsApi().freeInstance(instance);
  --browse.outstanding;
  browse.changed.notify_all();
}

struct BrowseCall {
  std::shared_ptr<Browse> browse;
};

// Starts resolving one instance; the lock is not held, since the system may
// call back before it returns.
void startResolve(const std::shared_ptr<Browse>& browse, const std::wstring& name) {
  auto call = std::make_unique<ResolveCall>(ResolveCall{browse, name});
  DNS_SERVICE_RESOLVE_REQUEST request{};
  request.Version = DNS_QUERY_REQUEST_VERSION1;
  request.QueryName = call->name.data();
  request.pResolveCompletionCallback = onResolved;
  request.pQueryContext = call.get();
  auto cancel = std::make_unique<DNS_SERVICE_CANCEL>();
  // The callback may have run and deleted the call by the time this returns. That does no harm,
  // since release() below just gives up the pointer without touching the object.
  const bool pending = dnsApi().resolve(&request, cancel.get()) == kRequestPending;
  std::lock_guard<std::mutex> hold(browse->lock);
  if (pending) {
    call.release();  // onResolved takes it back
    browse->resolves.push_back(std::move(cancel));
  } else {
    // No callback will come for a resolve that did not start, so its count is taken back here and
    // the unique_ptr frees the call.
    --browse->outstanding;
    browse->changed.notify_all();
  }
}

// Called for each change the browse sees, and once more with ERROR_CANCELLED
// when it is cancelled.
VOID WINAPI onBrowsed(DWORD status, PVOID context, PDNS_RECORD records) {
  auto* call = static_cast<BrowseCall*>(context);
  // This copy keeps the state alive after the call is deleted at the end.
  const std::shared_ptr<Browse> browse = call->browse;
  std::vector<std::wstring> names;
  {
    std::lock_guard<std::mutex> hold(browse->lock);
    if (status == ERROR_SUCCESS) {
      for (const DNS_RECORD* record = records; record != nullptr; record = record->pNext) {
        // Once browse() has cleared open, new names are ignored, and no more resolves are added to
        // the count.
        if (record->wType != DNS_TYPE_PTR || !browse->open || browse->asked.size() >= kMaxBrowsedServices)
          continue;
        const wchar_t* target = reinterpret_cast<const DNS_RECORDW*>(record)->Data.PTR.pNameHost;
        if (target == nullptr || !browse->asked.insert(target).second) continue;
        names.emplace_back(target);
        // Counted under the lock before the resolve starts, so browse() cannot see 0 while a name
        // is still waiting for its turn.
        ++browse->outstanding;
      }
    } else {
      --browse->outstanding;  // the browse's last callback
    }
    browse->changed.notify_all();
  }
  // The names have been copied by now, so the records can go before the resolves start.
  if (records != nullptr) dnsApi().freeRecords(records, DnsFreeRecordList);
  for (const std::wstring& name : names) startResolve(browse, name);
  if (status != ERROR_SUCCESS) delete call;
}

class WindowsBrowser final : public ServiceBrowser {
 public:
  std::variant<std::vector<ResolvedService>, BrowseUnavailable> browse(
      std::string_view serviceType, std::chrono::milliseconds limit) override {
    const DnsApi& api = dnsApi();
    if (!api.complete()) {
      return BrowseUnavailable{
          "this system's dnsapi.dll has no DnsServiceBrowse (Windows 10 or later has it)"};
    }
    auto state = std::make_shared<Browse>();
    state->serviceType = std::string(serviceType);
    const std::wstring query = toWide(std::string(serviceType) + ".local");
    // One context serves all callbacks of this browse, so it is deleted by the last of them, or
    // below when the search does not start.
    auto* call = new BrowseCall{state};
    DNS_SERVICE_BROWSE_REQUEST request{};
    request.Version = DNS_QUERY_REQUEST_VERSION1;
    request.QueryName = query.c_str();
    request.pBrowseCallback = onBrowsed;
    request.pQueryContext = call;
    DNS_SERVICE_CANCEL browseCancel{};
    // Set before the start because a callback may come before the call returns.
    state->outstanding = 1;  // the browse's last callback
    const DNS_STATUS started = api.browse(&request, &browseCancel);
    if (started != kRequestPending) {
      delete call;
      return BrowseUnavailable{"DnsServiceBrowse: " + osError(static_cast<unsigned long>(started))};
    }
    std::unique_lock<std::mutex> hold(state->lock);
    // The predicate is never true, so notifications do not end the wait and it lasts for the whole
    // limit.
    state->changed.wait_for(hold, limit, [] { return false; });
    state->open = false;
    // Copied, not moved, because a late onResolved may still add to the shared list; what it adds
    // is not returned.
    std::vector<ResolvedService> found = state->found;
    std::vector<DNS_SERVICE_CANCEL*> pending;
    for (auto& cancel : state->resolves) pending.push_back(cancel.get());
    // Cancelling can lead to callbacks that need this lock, so it must not be held meanwhile.
    hold.unlock();
    // Cancelled searches still call back once; the state outlives them
    // (it is shared with each call).
    api.browseCancel(&browseCancel);
    for (DNS_SERVICE_CANCEL* cancel : pending) api.resolveCancel(cancel);
    hold.lock();
    // Waits at most 500 ms for the callbacks still owed, so one that does not come cannot hold up
    // the caller for good.
    state->changed.wait_for(hold, std::chrono::milliseconds(500), [&] { return state->outstanding <= 0; });
    return found;
  }
};

// Turns DNS escapes back into bytes: "\032" becomes a space and "\." a dot. A single backslash at
// the end is kept.
std::string undoEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    if (i + 3 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 3]))) {
      const int value = (text[i + 1] - '0') * 100 + (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
      // Three digits stand for one byte, so a UTF-8 letter written as "\195\188" comes out as its
      // two bytes. A value above 255 is no byte: "\999" loses its backslash and stays "999".
      if (value < 256) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += text[++i];
  }
  return out;
}

}  // namespace

bool dnsSdFunctionsPresent() { return dnsApi().complete(); }

std::string instanceLabel(std::wstring_view fullName, std::string_view serviceType) {
  std::string name = toUtf8(fullName);
  for (const std::string& suffix :
       {"." + std::string(serviceType) + ".local.", "." + std::string(serviceType) + ".local"}) {
    // The name must be longer than the suffix, so the label left over is not empty. With the type
    // "_ipp._tcp", "Office\032Printer._ipp._tcp.local" is cut to "Office\032Printer"; a name
    // without the suffix stays whole.
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.resize(name.size() - suffix.size());
      break;
    }
  }
  // Comes after the cut, so that the suffix is compared with the escaped form the system sent.
  return undoEscapes(name);
}

ResolvedService resolvedService(const DNS_SERVICE_INSTANCE& instance, std::string_view serviceType) {
  ResolvedService service;
  if (instance.pszInstanceName != nullptr)
    service.instanceName = instanceLabel(instance.pszInstanceName, serviceType);
  if (instance.pszHostName != nullptr) service.hostName = toUtf8(instance.pszHostName);
  // Without an IPv4 address the text stays empty, which is what onResolved tests.
  if (instance.ip4Address != nullptr) {
    in_addr address{};
    address.s_addr = *instance.ip4Address;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr) service.address = text;
  }
  service.port = instance.wPort;
  // keys and values run in parallel. A missing value becomes an empty string, while an entry with
  // no key is skipped.
  for (DWORD i = 0; i < instance.dwPropertyCount && instance.keys != nullptr; ++i) {
    if (instance.keys[i] == nullptr) continue;
    const wchar_t* value = instance.values != nullptr ? instance.values[i] : nullptr;
    service.txt.emplace_back(toUtf8(instance.keys[i]), value != nullptr ? toUtf8(value) : std::string());
  }
  return service;
}

}  // namespace lindra::system::win32

namespace lindra::system {

ServiceBrowser& systemServiceBrowser() {
  static win32::WindowsBrowser browser;
  return browser;
}

}  // namespace lindra::system
