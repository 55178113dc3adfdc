#include "print/printer_link.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "system/socket_address.h"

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
std::variant<std::unique_ptr<system::Connection>, std::string> openPrinterLink(
    system::Network& network, std::string_view ip, std::uint16_t port, const std::string& address,
    const system::LinkLimits& limits) {
  // The resolver takes C strings: a nul byte would cut the name short.
  if (ip.find('\0') != std::string_view::npos) {
    return "Could not resolve " + address + ": host text contains a nul byte";
  }
  auto link = network.connect(ip, port, limits);
  if (auto* failure = std::get_if<LinkFailure>(&link)) return linkMessage(*failure, address);
  return std::move(std::get<std::unique_ptr<system::Connection>>(link));
}

using Clock = std::chrono::steady_clock;
using system::PeerEvent;
using system::StreamFailure;

// One stream on its way to the printer: what was written, and the most the
// printer has acknowledged of it.
class Delivery {
 public:
  Delivery(system::Connection& connection, std::span<const std::uint8_t> stream)
      : connection_(connection), stream_(stream) {}

  // Writes every byte; the error text of the first failure otherwise. The
  // system's buffer takes bytes long before the printer has them: only the
  // printer's acknowledgements count as progress.
  std::optional<std::string> write(const DeliveryLimits& limits) {
    std::span<const std::uint8_t> rest = stream_;
    auto lastProgress = Clock::now();
    while (!rest.empty()) {
      auto sent = connection_.sendSome(rest, limits.step);
      if (auto* failure = std::get_if<StreamFailure>(&sent)) return describe(*failure);
      const std::size_t accepted = std::get<std::size_t>(sent);
      written_ += accepted;
      rest = rest.subspan(accepted);
      const std::uint64_t before = confirmed_;
      const bool known = noteAcknowledged();
      const auto now = Clock::now();
      // Where acknowledgements cannot be seen, bytes the system takes are all there is.
      if (confirmed_ > before || (!known && accepted > 0)) lastProgress = now;
      if (now - lastProgress >= limits.stall) return std::string("timed out");
    }
    return std::nullopt;
  }

  // Ends the sending side and waits for the printer to take every byte.
  std::optional<std::string> finish(const DeliveryLimits& limits) {
    if (auto failure = connection_.endSending()) return describe(*failure);
    auto lastProgress = Clock::now();
    std::optional<Clock::time_point> allTakenSince;
    bool endOfStream = false;
    for (;;) {
      const std::uint64_t before = confirmed_;
      const bool known = noteAcknowledged();
      const auto now = Clock::now();
      if (confirmed_ > before) lastProgress = now;
      const bool allTaken = known && confirmed_ == stream_.size();
      // The printer's end of stream after every byte: it read them all. Where
      // acknowledgements cannot be seen, its end of stream is all there is.
      if (endOfStream && (allTaken || !known)) return std::nullopt;
      if (allTaken) {
        if (!allTakenSince) allTakenSince = now;
        if (now - *allTakenSince >= limits.settle) return std::nullopt;
      }
      if (now - lastProgress >= limits.stall) return std::string("timed out");

      if (endOfStream) {
        // Its side is closed while bytes are still unacknowledged: only a
        // reset or more acknowledgements can follow.
        std::this_thread::sleep_for(limits.step);
        if (auto failure = checkReset()) return failure;
        continue;
      }
      auto event = connection_.waitForPeer(limits.step);
      if (auto* failure = std::get_if<StreamFailure>(&event)) return describe(*failure);
      if (std::get<PeerEvent>(event) == PeerEvent::EndOfStream) endOfStream = true;
    }
  }

 private:
  // Takes in the printer's acknowledgements; false when they cannot be seen.
  bool noteAcknowledged() {
    const auto unacknowledged = connection_.unacknowledged();
    if (!unacknowledged) return false;
    const std::uint64_t taken = written_ - std::min<std::uint64_t>(*unacknowledged, written_);
    confirmed_ = std::max(confirmed_, taken);
    return true;
  }

  std::optional<std::string> checkReset() {
    auto event = connection_.waitForPeer(std::chrono::milliseconds(0));
    if (auto* failure = std::get_if<StreamFailure>(&event)) return describe(*failure);
    return std::nullopt;
  }

  std::string describe(const StreamFailure& failure) {
    switch (failure.kind) {
      case StreamFailure::Kind::TimedOut:
        return "timed out";
      case StreamFailure::Kind::Closed:
        // The acknowledgements that came with the reset, as far as the system still knows them.
        noteAcknowledged();
        return "the printer closed the connection after " + std::to_string(confirmed_) + " of " +
               std::to_string(stream_.size()) + " bytes";
      case StreamFailure::Kind::Other:
        break;
    }
    return failure.error;
  }

  system::Connection& connection_;
  std::span<const std::uint8_t> stream_;
  std::uint64_t written_ = 0;
  std::uint64_t confirmed_ = 0;
};

}  // namespace

std::variant<PrintResult, std::string> sendToPrinter(system::Network& network, std::string_view ip,
                                                     std::uint16_t port, std::span<const std::uint8_t> stream,
                                                     const DeliveryLimits& limits) {
  const std::string address = addressText(ip, port);
  auto link = openPrinterLink(network, ip, port, address, limits.link);
  if (auto* message = std::get_if<std::string>(&link)) return std::move(*message);
  auto connection = std::move(std::get<std::unique_ptr<system::Connection>>(link));

  // The system taking the bytes is not the printer taking them: a printer
  // that stops reading or closes early shows only after the last write.
  Delivery delivery(*connection, stream);
  auto error = delivery.write(limits);
  if (!error) error = delivery.finish(limits);
  connection.reset();
  if (error) return "Connected to " + address + ", but failed while sending print data: " + *error;
  const std::uint64_t bytes = stream.size();
  return PrintResult{address, bytes,
                     "Print data sent to " + address + " (" + std::to_string(bytes) + " bytes)"};
}

ConnectionTest testConnection(system::Network& network, std::string_view ip, std::uint16_t port) {
  const std::string address = addressText(ip, port);
  auto link = openPrinterLink(network, ip, port, address, system::LinkLimits{});
  if (auto* message = std::get_if<std::string>(&link)) return {false, std::move(*message)};
  auto& connection = std::get<std::unique_ptr<system::Connection>>(link);
  // A host name ("BRW0080927AABB.local") is shown with the address it
  // resolved to, which is the one the printer answered at.
  std::string resolved;
  if (!system::parseNumericAddress(std::string(ip), port)) resolved = connection->peerAddress();
  connection.reset();
  if (resolved.empty()) return {true, "Connection OK: " + address};
  return {true, "Connection OK: " + address + " (" + resolved + ")"};
}

}  // namespace lindra::print
