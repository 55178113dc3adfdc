#pragma once
// Writes the 32-byte status a QL printer answers, for tests and for the
// printer stand-in: what a real printer would send in each state.
#include <array>
#include <cstdint>

namespace lindra::testing {

struct QlStatusFields {
  std::uint8_t model = 0x41;  // QL-820NWB
  std::uint8_t error1 = 0;    // byte 8
  std::uint8_t error2 = 0;    // byte 9
  std::uint8_t widthMm = 62;
  std::uint8_t mediaType = 0x0A;  // continuous
  std::uint8_t lengthMm = 0;
  std::uint8_t statusType = 0;  // a reply
  std::uint8_t phase = 0;       // receiving or waiting
  std::uint8_t notification = 0;
};

inline std::array<std::uint8_t, 32> qlStatusBytes(const QlStatusFields& fields) {
  std::array<std::uint8_t, 32> bytes{};
  bytes[0] = 0x80;  // print head mark
  bytes[1] = 0x20;  // size
  bytes[2] = 0x42;  // 'B'
  bytes[3] = 0x34;  // series
  bytes[4] = fields.model;
  bytes[5] = 0x30;
  bytes[6] = 0x30;
  bytes[8] = fields.error1;
  bytes[9] = fields.error2;
  bytes[10] = fields.widthMm;
  bytes[11] = fields.mediaType;
  bytes[17] = fields.lengthMm;
  bytes[18] = fields.statusType;
  bytes[19] = fields.phase;
  bytes[22] = fields.notification;
  return bytes;
}

}  // namespace lindra::testing
