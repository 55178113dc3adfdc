#pragma once
// DNS-SD on Windows 10 and later: DnsServiceBrowse and DnsServiceResolve of
// dnsapi.dll, looked up when first needed (older systems and Wine 8 lack
// them; a static import would keep the program from starting there).
#include <windows.h>
// windns.h needs windows.h first.
#include <windns.h>

#include <string>
#include <string_view>

#include "system/service_browser.h"

namespace lindra::system::win32 {

// Whether this system's dnsapi.dll has what the browse needs.
bool dnsSdFunctionsPresent();

// "Brother QL-820NWB" from "Brother QL-820NWB._pdl-datastream._tcp.local"
// (a name that does not end in the type's is kept whole); the escapes of
// DNS names ("\." and "\032" style) are undone.
std::string instanceLabel(std::wstring_view fullName, std::string_view serviceType);

// What a resolved instance gives.
ResolvedService resolvedService(const DNS_SERVICE_INSTANCE& instance, std::string_view serviceType);

}  // namespace lindra::system::win32
