/*
 * Turns raw status bytes into a QlStatus, or into a sentence saying why they are none.
 * decodeQlStatus checks the lead bytes and the exact length before it reads fields at fixed
 * offsets, and passes each error byte with its table to addErrors. rollName later puts the decoded
 * roll into words, going by the kind chosen here.
 */
#include "print/ql_status.h"

#include <array>
#include <cstdio>

namespace lindra::print {

namespace {

// The mask picks the entry, not its index; the order of a table is the order in which its words
// are reported.
struct ErrorBit {
  std::uint8_t mask;
  const char* words;
  bool busy;  // passes by itself: waited for rather than refused
};

// Error information 1 (byte 8) and 2 (byte 9), as the command reference
// names them; a bit it leaves unnamed is still reported.
constexpr std::array<ErrorBit, 8> kErrors1 = {{{0x01, "no media", false},
                                               {0x02, "end of media", false},
                                               {0x04, "cutter jam", false},
                                               {0x08, "error 1 bit 0x08", false},
                                               {0x10, "printer in use", true},
                                               {0x20, "printer turned off", false},
                                               {0x40, "error 1 bit 0x40", false},
                                               {0x80, "fan error", false}}};
constexpr std::array<ErrorBit, 8> kErrors2 = {{{0x01, "replace media", false},
                                               {0x02, "expansion buffer full", true},
                                               {0x04, "communication error", false},
                                               {0x08, "communication buffer full", true},
                                               {0x10, "cover open", false},
                                               {0x20, "error 2 bit 0x20", false},
                                               {0x40, "media cannot be fed", false},
                                               {0x80, "system error", false}}};

// "0x", two digits and the terminator take 5 of the 8 bytes; 0x0A gives "0x0A".
std::string hexByte(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// An unknown code does not refuse the status; 0x50 is shown as "QL printer (model code 0x50)".
std::string modelName(std::uint8_t code) {
  switch (code) {
    case 0x38:
      return "QL-800";
    case 0x39:
      return "QL-810W";
    case 0x41:
      return "QL-820NWB";
    default:
      return "QL printer (model code " + hexByte(code) + ")";
  }
}

// Appends, so the calls for bytes 8 and 9 add up in the same two lists. With kErrors1, 0x12 puts
// "end of media" in errors and "printer in use" in busy.
void addErrors(std::uint8_t byte, const std::array<ErrorBit, 8>& bits, QlStatus& status) {
  for (const ErrorBit& bit : bits) {
    if (!(byte & bit.mask)) continue;
    (bit.busy ? status.busy : status.errors).emplace_back(bit.words);
  }
}

}  // namespace

std::variant<QlStatus, std::string> decodeQlStatus(std::span<const std::uint8_t> bytes) {
  // The size test comes first because it guards the three indexes after it. Testing the lead
  // before the full length gives a foreign reply the same answer at whatever length.
  if (bytes.size() < 3 || bytes[0] != 0x80 || bytes[1] != 0x20 || bytes[2] != 0x42) {
    return std::string("not a QL printer's status");
  }
  // Past this point all 32 bytes exist; the highest one read is 22.
  if (bytes.size() != kQlStatusBytes) {
    return "the printer's status has " + std::to_string(bytes.size()) + " bytes, not 32";
  }
  QlStatus status;
  status.model = modelName(bytes[4]);
  addErrors(bytes[8], kErrors1, status);
  addErrors(bytes[9], kErrors2, status);

  LoadedRoll& roll = status.roll;
  roll.typeCode = bytes[11];
  roll.widthMm = bytes[10];
  roll.lengthMm = bytes[17];
  switch (bytes[11]) {
    case 0x00:
      roll.kind = LoadedRoll::Kind::None;
      break;
    case 0x0A:
    case 0x4A:
      roll.kind = LoadedRoll::Kind::Continuous;
      break;
    case 0x0B:
    case 0x4B:
      roll.kind = LoadedRoll::Kind::DieCut;
      break;
    default:
      roll.kind = LoadedRoll::Kind::Unknown;
      break;
  }
  // Either sign of an empty printer is enough: type 0x0A with width 0 also becomes None. Width and
  // length are cleared, but the type byte is kept.
  if (roll.kind == LoadedRoll::Kind::None || roll.widthMm == 0) {
    roll = LoadedRoll{LoadedRoll::Kind::None, 0, 0, bytes[11]};
  }
  status.statusType = bytes[18];
  status.printing = bytes[19] == 0x01;
  status.notification = bytes[22];
  return status;
}

std::string rollName(const LoadedRoll& roll) {
  const std::string width = std::to_string(roll.widthMm);
  switch (roll.kind) {
    case LoadedRoll::Kind::None:
      return "no roll";
    case LoadedRoll::Kind::Continuous:
      return width + " mm continuous tape";
    case LoadedRoll::Kind::DieCut:
      return width + " x " + std::to_string(roll.lengthMm) + " mm die-cut labels";
    case LoadedRoll::Kind::Unknown:
      // Leaves the switch for the line below, which names the raw type: "62 mm media of type
      // 0x11".
      break;
  }
  return width + " mm media of type " + hexByte(roll.typeCode);
}

}  // namespace lindra::print
