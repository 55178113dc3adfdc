#pragma once
// "Find Printers": DNS-SD and the SNMP broadcast at the same time, their
// sightings merged into one row per QL printer. Only the user's click starts
// it; nothing here runs by itself.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "discovery/found_printer.h"
#include "system/datagram_broadcast.h"
#include "system/service_browser.h"

namespace lindra::discovery {

struct SearchLimits {
  // The SNMP community asked with (the Printer section's setting).
  std::string community = "public";
  std::chrono::milliseconds browse{2500};
  system::BroadcastLimits broadcast;  // 2 s of gathering
};

struct SearchReport {
  std::vector<FoundPrinter> printers;
  std::optional<std::string> dnsSdProblem;      // why DNS-SD could not search
  std::vector<std::string> broadcastTargets;    // where the SNMP query went
  std::optional<std::string> broadcastProblem;  // why it could not be sent
};

SearchReport searchPrinters(system::ServiceBrowser& browser, system::DatagramBroadcast& broadcast,
                            const SearchLimits& limits = {});

// The answer of find_printers: {"printers":[{"name","model","address",
// "port","roll","state","foundBy":["DNS-SD","SNMP"]}...],
// "dnsSd":{"service","problem"},"snmp":{"targets":[...],"problem"}}, a
// problem being null when there was none.
std::string searchReportJson(const SearchReport& report);

}  // namespace lindra::discovery
