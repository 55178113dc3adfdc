#pragma once
// The stand-in's printer: a virtual QL-820NWB with a loaded roll, errors and
// a printing phase. Jobs received on the raw port are "printed" against that
// state, and the SNMP responder reports it as the 32-byte status. Settings
// are "key=value" texts, given on the command line or on stdin while it runs:
//   roll=62|50|52x29|54x29|29     the loaded roll (changing it clears the roll's errors)
//   cover=open|closed
//   media=none|loaded             no media
//   end-after=N|off               N labels print, then the roll runs out
//   cutter=jam|ok
//   phase-ms=T                    the printing phase of each label
//   snmp=answer|none|slow=MS|wrong-id|not-status
//   community=TEXT                the only community answered ("public")
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lindra::standin {

enum class SnmpBehaviour { Answer, None, Slow, WrongId, NotStatus };

class VirtualQl {
 public:
  // Applies one setting; a one-line error when it is not one.
  std::optional<std::string> apply(std::string_view setting);

  // The printer's status as it stands now.
  std::array<std::uint8_t, 32> status() const;

  // Takes one job received on the raw port: whether it printed, and why not.
  struct JobOutcome {
    bool printed = false;
    std::string why;  // "replace media", "end of media", ...
  };
  JobOutcome takeJob(std::span<const std::uint8_t> stream);

  std::size_t printedLabels() const;
  SnmpBehaviour snmpBehaviour() const;
  std::chrono::milliseconds slowAnswer() const;
  std::string community() const;

 private:
  struct Roll {
    std::uint8_t widthMm = 62;
    std::uint8_t lengthMm = 0;
    bool dieCut = false;
  };

  mutable std::mutex mutex_;
  Roll roll_;
  bool coverOpen_ = false;
  bool noMedia_ = false;
  bool endOfMedia_ = false;
  bool cutterJam_ = false;
  bool replaceMedia_ = false;
  std::optional<std::size_t> endAfter_;  // labels left on the roll
  std::chrono::milliseconds phase_{0};
  std::chrono::steady_clock::time_point printingUntil_{};
  std::size_t printed_ = 0;
  SnmpBehaviour snmp_ = SnmpBehaviour::Answer;
  std::chrono::milliseconds slow_{0};
  std::string community_ = "public";
};

}  // namespace lindra::standin
