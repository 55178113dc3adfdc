/*
 * Runs the DNS-SD browse on a second thread while the calling thread sends the SNMP broadcast,
 * then merges what both heard and can write the report as JSON. Either way may fail alone: its
 * problem is noted in the report and the other's sightings are still listed. The sightings list is
 * touched by the calling thread only, so it needs no lock.
 */
#include "discovery/printer_search.h"

#include <future>
#include <random>
#include <variant>

#include "discovery/dns_sd_sighting.h"
#include "discovery/snmp_search.h"
#include "json/json_read.h"
#include "snmp/snmp_get.h"

namespace lindra::discovery {

namespace {

// Positive 32-bit IDs, which fit the signed integer SNMP uses. Each thread has its own generator,
// so concurrent searches share no random state.
std::int32_t freshRequestId() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<std::int32_t>(1, 0x7FFFFFFF)(generator);
}

std::string quoteOrNull(const std::optional<std::string>& text) { return text ? json::quote(*text) : "null"; }

}  // namespace

SearchReport searchPrinters(system::ServiceBrowser& browser, system::DatagramBroadcast& broadcast,
                            const SearchLimits& limits) {
  // The browse waits on the system's DNS-SD service while the broadcast
  // gathers its answers: the search takes as long as the longer of the two.
  auto browsing = std::async(std::launch::async, [&browser, limit = limits.browse] {
    // The browser is held by reference and must live until the task ends. That holds even if the
    // code below throws, since the future of std::async waits in its destructor.
    return browser.browse(kRawPrintService, limit);
  });

  SearchReport report;
  std::vector<Sighting> sightings;
  const snmp::GetRequest request = searchRequest(freshRequestId(), limits.community);
  // The predicate keeps an answer only if matchAnswer returns its first alternative for this very
  // request, so the request must outlive the call; it is also needed to read the answers
  // afterwards.
  auto sent = broadcast.broadcast(
      snmp::kSnmpPort, snmp::encodeGetRequest(request), limits.broadcast,
      [&](std::span<const std::uint8_t> answer) { return snmp::matchAnswer(request, answer).index() == 0; });
  if (auto* failure = std::get_if<system::DatagramFailure>(&sent)) {
    report.broadcastProblem = failure->error;
  } else {
    auto& outcome = std::get<system::BroadcastOutcome>(sent);
    report.broadcastTargets = std::move(outcome.targets);
    for (const auto& answer : outcome.answers) {
      // An answer that yields no sighting is passed over without being reported as a problem.
      if (auto seen = snmpSighting(request, answer.from, answer.bytes)) sightings.push_back(std::move(*seen));
    }
  }

  // Waits for the browse to finish; an exception thrown in its thread would come out here.
  auto browsed = browsing.get();
  if (auto* unavailable = std::get_if<system::BrowseUnavailable>(&browsed)) {
    report.dnsSdProblem = unavailable->reason;
  } else {
    for (const auto& service : std::get<std::vector<system::ResolvedService>>(browsed)) {
      sightings.push_back(dnsSdSighting(service));
    }
  }
  report.printers = mergeSightings(sightings);
  return report;
}

std::string searchReportJson(const SearchReport& report) {
  std::string out = "{\"printers\":[";
  for (std::size_t i = 0; i < report.printers.size(); ++i) {
    const FoundPrinter& printer = report.printers[i];
    std::string foundBy;
    if (printer.byDnsSd) foundBy += "\"DNS-SD\"";
    // The comma is needed only when DNS-SD was written first, so a printer found by SNMP alone
    // gives ["SNMP"].
    if (printer.bySnmp) foundBy += std::string(foundBy.empty() ? "" : ",") + "\"SNMP\"";
    // Texts go through json::quote because devices chose them: a quote mark in a name must not end
    // the string.
    out += std::string(i == 0 ? "" : ",") + "{\"name\":" + json::quote(printer.name) +
           ",\"model\":" + json::quote(printer.model) + ",\"address\":" + json::quote(printer.address) +
           ",\"port\":" + std::to_string(printer.port) + ",\"roll\":" + json::quote(printer.roll) +
           ",\"state\":" + json::quote(printer.state) + ",\"foundBy\":[" + foundBy + "]}";
  }
  out += "],\"dnsSd\":{\"service\":" + json::quote(kRawPrintService) +
         ",\"problem\":" + quoteOrNull(report.dnsSdProblem) + "},\"snmp\":{\"targets\":[";
  for (std::size_t i = 0; i < report.broadcastTargets.size(); ++i) {
    out += std::string(i == 0 ? "" : ",") + json::quote(report.broadcastTargets[i]);
  }
  out += "],\"problem\":" + quoteOrNull(report.broadcastProblem) + "}}";
  return out;
}

}  // namespace lindra::discovery
