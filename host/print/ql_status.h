#pragma once
// The 32-byte status a QL printer gives for ESC i S, and over SNMP under its
// maker's status object: model, loaded roll, errors and phase. The bytes come
// from the network and are checked before they are read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lindra::print {

inline constexpr std::size_t kQlStatusBytes = 32;

struct LoadedRoll {
  enum class Kind { None, Continuous, DieCut, Unknown };
  Kind kind = Kind::None;
  std::uint8_t widthMm = 0;
  std::uint8_t lengthMm = 0;  // 0 on continuous tape
  std::uint8_t typeCode = 0;  // the printer's media type byte
};

struct QlStatus {
  std::string model;  // "QL-820NWB", or the model code when it is not known
  LoadedRoll roll;
  // Each error bit set, in words ("cover open"); the conditions that pass by
  // themselves (printer in use, a buffer full) are kept apart in `busy`.
  std::vector<std::string> errors;
  std::vector<std::string> busy;
  bool printing = false;  // phase: printing (true) or receiving/waiting
  std::uint8_t statusType = 0;
  std::uint8_t notification = 0;
};

// The status, or why the bytes are none ("not a QL printer's status").
std::variant<QlStatus, std::string> decodeQlStatus(std::span<const std::uint8_t> bytes);

// "62 mm continuous tape", "52 x 29 mm die-cut labels", "no roll".
std::string rollName(const LoadedRoll& roll);

}  // namespace lindra::print
