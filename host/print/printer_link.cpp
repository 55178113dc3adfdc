/*
 * Carries a finished byte stream to the printer, or just proves that the printer accepts a
 * connection. Both paths format the address once, open the link through one helper and differ only
 * in what they do with the open connection. Errors travel as plain text in a variant, with the
 * address already worked into the message, so callers pass them on unchanged. The connection is
 * owned by a unique_ptr, so every early return closes it too.
 */
#include "print/printer_link.h"

#include <memory>
#include <optional>
#include <utility>

namespace lindra::print {

namespace {

using system::LinkFailure;

std::string addressText(std::string_view ip, std::uint16_t port) {
  return std::string(ip) + ":" + std::to_string(port);
}

// Each stage gets its own wording, so the user can tell a bad host name from an unreachable
// printer. NoAddress has no error text to add.
std::string linkMessage(const LinkFailure& failure, const std::string& address) {
  switch (failure.stage) {
    case LinkFailure::Stage::Resolve:
      return "Could not resolve " + address + ": " + failure.error;
    case LinkFailure::Stage::NoAddress:
      return "Could not resolve " + address + ".";
    case LinkFailure::Stage::Connect:
      return "Could not connect to " + address + ": " + failure.error;
    case LinkFailure::Stage::SendLimit:
      return "Connected to " + address + ", but could not set write timeout: " + failure.error;
  }
  // Reached only if the stage holds a value outside the cases above; the switch has no default.
  return "Could not connect to " + address + ": " + failure.error;
}

// A connection with its send limit set, or the link's message.
std::variant<std::unique_ptr<system::Connection>, std::string> openPrinterLink(system::Network& network,
                                                                               std::string_view ip,
                                                                               std::uint16_t port,
                                                                               const std::string& address) {
  // The resolver takes C strings: a nul byte would cut the name short.
  if (ip.find('\0') != std::string_view::npos) {
    return "Could not resolve " + address + ": host text contains a nul byte";
  }
  auto link = network.connect(ip, port, system::LinkLimits{});
  if (auto* failure = std::get_if<LinkFailure>(&link)) return linkMessage(*failure, address);
  return std::move(std::get<std::unique_ptr<system::Connection>>(link));
}

// Writes every byte; the error text of the first failure otherwise.
std::optional<std::string> writeAll(system::Connection& connection, std::span<const std::uint8_t> stream) {
  // One send may take only part of the data: if 600 of 1000 bytes go out, the next round offers
  // the remaining 400. An empty stream succeeds without sending.
  while (!stream.empty()) {
    auto sent = connection.sendSome(stream);
    if (auto* error = std::get_if<std::string>(&sent)) return *error;
    const std::size_t written = std::get<std::size_t>(sent);
    // Without this, a send that makes no progress would repeat forever.
    if (written == 0) return "failed to write whole buffer";
    stream = stream.subspan(written);
  }
  return std::nullopt;
}

}  // namespace

// Text fields go through json::quote so that quotes or control characters in the host text cannot
// break the object; bytes is written as a bare number.
std::string toJson(const PrintResult& result) {
  return "{\"target\":" + json::quote(result.target) + ",\"bytes\":" + std::to_string(result.bytes) +
         ",\"message\":" + json::quote(result.message) + "}";
}

std::variant<PrintResult, std::string> sendToPrinter(system::Network& network, std::string_view ip,
                                                     std::uint16_t port,
                                                     std::span<const std::uint8_t> stream) {
  const std::string address = addressText(ip, port);
  auto link = openPrinterLink(network, ip, port, address);
  if (auto* message = std::get_if<std::string>(&link)) return std::move(*message);
  auto connection = std::move(std::get<std::unique_ptr<system::Connection>>(link));

  // A failure here may come after part of the job has already gone out; nothing is retried.
  if (auto error = writeAll(*connection, stream)) {
    return "Connected to " + address + ", but failed while sending print data: " + *error;
  }
  // Closed at once, without shutting down the sending side or reading anything.
  connection.reset();
  // writeAll advanced its own copy of the span, so this is still the full length.
  const std::uint64_t bytes = stream.size();
  return PrintResult{address, bytes,
                     "Print data sent to " + address + " (" + std::to_string(bytes) + " bytes)"};
}

CommandResult testConnection(system::Network& network, std::string_view ip, std::uint16_t port) {
  const std::string address = addressText(ip, port);
  auto link = openPrinterLink(network, ip, port, address);
  if (auto* message = std::get_if<std::string>(&link)) return CommandResult::failure(*message);
  // An open link already includes a successfully set send limit, so the test covers that step as
  // well as the connect.
  std::get<std::unique_ptr<system::Connection>>(link).reset();
  return CommandResult::successText("Connection OK: " + address);
}

std::variant<PrintResult, std::string> sendToPrinter(std::string_view ip, std::uint16_t port,
                                                     std::span<const std::uint8_t> stream) {
  return sendToPrinter(system::systemNetwork(), ip, port, stream);
}

CommandResult testConnection(std::string_view ip, std::uint16_t port) {
  return testConnection(system::systemNetwork(), ip, port);
}

}  // namespace lindra::print
