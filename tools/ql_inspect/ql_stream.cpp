/*
 * Reads a recorded raster stream in one forward pass and turns the result into a text report or
 * rows of dots. parseQlStream runs a Parser, which dispatches on each command byte, stores header
 * values and dot rows in a QlStream and stops at the first problem. Rules that need the whole
 * stream, such as the line count, are checked once the print command has been read and nothing
 * follows it. The report and image functions work on the finished QlStream and leave it unchanged.
 */
#include "ql_stream.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace lindra::qlinspect {

namespace {

std::string hex(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

using Problem = std::optional<std::string>;

// Serves one pass over one stream. offset_ only moves forward and never passes the end, and
// singleColour_ and twoColour_ are never both set, since each kind of record refuses the other. A
// Problem without a value means success; after a problem stream_ may be only partly filled.
class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) { stream_.totalBytes = bytes.size(); }

  // Zero bytes count as padding only at the very start; a 00 where a later command should begin is
  // an unknown command byte. Empty input skips both loops and is reported as lacking the print
  // command.
  Problem run() {
    while (offset_ < bytes_.size() && bytes_[offset_] == 0x00) {
      ++offset_;
    }
    stream_.invalidateBytes = offset_;
    while (offset_ < bytes_.size()) {
      if (ended_) {
        return at(offset_, "bytes follow the print command 1A");
      }
      if (auto problem = command()) {
        return problem;
      }
    }
    if (!ended_) {
      return at(offset_, "the stream does not end with the print command 1A");
    }
    return finish();
  }

  QlStream& stream() { return stream_; }

 private:
  static std::string at(std::size_t offset, const std::string& message) {
    return "offset " + std::to_string(offset) + ": " + message;
  }

  // Subtracts instead of testing offset_ + count, which could overflow; the difference cannot wrap
  // because offset_ never exceeds the size.
  bool has(std::size_t count) const { return bytes_.size() - offset_ >= count; }

  // The caller must know that count bytes are left, as subspan past the end is undefined. The
  // result is a view into the input, not a copy.
  std::span<const std::uint8_t> take(std::size_t count) {
    auto part = bytes_.subspan(offset_, count);
    offset_ += count;
    return part;
  }

  Problem command() {
    // Kept because offset_ moves as bytes are taken, while messages should give the offset of the
    // command's first byte.
    const std::size_t start = offset_;
    switch (bytes_[offset_]) {
      case 0x1B:
        return escape(start);
      case 0x4D: {  // M n: compression mode
        if (!has(2)) return at(start, "the stream ends inside the compression command");
        const std::uint8_t mode = take(2)[1];
        if (mode != 0x00) return at(start, "compression mode " + hex(mode) + " is not supported (only 00)");
        stream_.compression = mode;
        return std::nullopt;
      }
      case 0x67:
      case 0x77:
        return rasterRecord(start);
      case 0x5A:  // Z: one blank line
        take(1);
        if (twoColour_) return at(start, "a blank-line command among two-colour records");
        if (auto problem = rasterAllowed(start)) return problem;
        singleColour_ = true;
        // A blank line is an all-zero row and counts towards the declared number of lines like any
        // other.
        stream_.lines.push_back(DotLine{});
        return std::nullopt;
      case 0x0C:
        return at(start, "print command 0C: streams of more than one page are not supported");
      case 0x1A:
        take(1);
        ended_ = true;
        return std::nullopt;
      default:
        return at(start, "unknown command byte " + hex(bytes_[offset_]));
    }
  }

  Problem escape(std::size_t start) {
    if (!has(2)) return at(start, "the stream ends inside an ESC command");
    const std::uint8_t second = take(2)[1];
    if (second == 0x40) {  // ESC @: initialise
      stream_.initialised = true;
      return std::nullopt;
    }
    if (second != 0x69) return at(start, "unknown command 1B " + hex(second));
    if (!has(1)) return at(start, "the stream ends inside an ESC i command");
    const std::uint8_t code = take(1)[0];
    const std::string name = "command 1B 69 " + hex(code);
    // Once a line has been stored, the status request 53 is the only ESC i command accepted, so
    // header values cannot change between lines. ESC @ has already returned above and is not held
    // to this rule.
    if (!stream_.lines.empty() && code != 0x53) return at(start, name + " after raster data");

    // The argument size is settled first so that one bounds check covers every index into a[]
    // below.
    std::size_t argumentBytes = 0;
    switch (code) {
      case 0x53:  // status request
        break;
      case 0x61:
      case 0x21:
      case 0x4D:
      case 0x41:
      case 0x4B:
        argumentBytes = 1;
        break;
      case 0x64:
        argumentBytes = 2;
        break;
      case 0x7A:
        argumentBytes = 10;
        break;
      default:
        return at(start, "unknown " + name);
    }
    if (!has(argumentBytes)) return at(start, "the stream ends inside " + name);
    const auto a = take(argumentBytes);
    switch (code) {
      case 0x61:
        if (a[0] != 0x01) return at(start, "command mode " + hex(a[0]) + " is not raster (01)");
        stream_.commandMode = a[0];
        break;
      case 0x21:
        stream_.statusNotification = a[0];
        break;
      case 0x4D:
        stream_.variousMode = a[0];
        break;
      case 0x41:
        stream_.cutEvery = a[0];
        break;
      case 0x4B:
        stream_.expandedMode = a[0];
        break;
      case 0x64:
        // Low byte first: 23 00 gives 0x23 | 0 = 35 dots.
        stream_.marginDots = static_cast<std::uint16_t>(a[0] | a[1] << 8);
        break;
      case 0x7A: {
        PrintInformation info;
        info.validFlags = a[0];
        info.mediaType = a[1];
        info.tapeWidthMm = a[2];
        info.labelLengthMm = a[3];
        // Low byte first again, so 2C 01 00 00 gives 44 + 256 = 300. Each byte is widened to 32
        // unsigned bits before the shift, because a[7] << 24 as a plain int could reach the sign
        // bit.
        info.lines = std::uint32_t{a[4]} | std::uint32_t{a[5]} << 8 | std::uint32_t{a[6]} << 16 |
                     std::uint32_t{a[7]} << 24;
        info.startingPage = a[8];
        if (info.mediaType != 0x0A && info.mediaType != 0x0B) {
          return at(start, "unknown media type " + hex(info.mediaType) + " in the print information");
        }
        stream_.printInformation = info;
        break;
      }
      default:
        break;
    }
    return std::nullopt;
  }

  // Missing print information is not noticed here but in finish(). It cannot arrive late either,
  // as escape() refuses it after the first line.
  Problem rasterAllowed(std::size_t start) const {
    if (stream_.commandMode != 0x01)
      return at(start, "raster data before the raster mode command (1B 69 61 01)");
    if (!stream_.compression) return at(start, "raster data before the compression command (4D)");
    return std::nullopt;
  }

  // g 00 90 <line> on single-colour media; w 01 90 <black> w 02 90 <red> on
  // two-colour media.
  Problem rasterRecord(std::size_t start) {
    if (!has(3)) return at(start, "the stream ends inside a raster record");
    const auto head = take(3);
    const std::string name = "record " + hex(head[0]) + " " + hex(head[1]);
    if (head[2] != kLineBytes) {
      return at(start, name + " carries " + std::to_string(head[2]) + " bytes, expected 90 (720 dots)");
    }
    if (!has(kLineBytes)) return at(start, "the stream ends inside a raster record");
    const auto data = take(kLineBytes);
    if (auto problem = rasterAllowed(start)) return problem;
    DotLine line;
    std::copy(data.begin(), data.end(), line.begin());

    if (head[0] == 0x67) {
      if (head[1] != 0x00) return at(start, name + ": unknown record");
      if (twoColour_) return at(start, "a single-colour record among two-colour records");
      singleColour_ = true;
      stream_.lines.push_back(line);
      return std::nullopt;
    }
    if (singleColour_) return at(start, "a two-colour record among single-colour records");
    twoColour_ = true;
    stream_.twoColourRecords = true;
    if (head[1] == 0x01) {
      // Only the first-colour record adds to lines, so a black and red pair counts as one line.
      // The flag forces strict alternation and must be clear again when the stream ends.
      if (awaitingSecondPlane_) return at(start, "two first-colour records in a row");
      awaitingSecondPlane_ = true;
      stream_.lines.push_back(line);
      return std::nullopt;
    }
    if (head[1] == 0x02) {
      if (!awaitingSecondPlane_) return at(start, "a second-colour record without its first-colour record");
      awaitingSecondPlane_ = false;
      // lines.back() is the matching black row: while the flag was set, no other record or blank
      // line could have been added.
      const DotLine& black = stream_.lines.back();
      for (std::size_t b = 0; b < kLineBytes; ++b) {
        if (const auto both = static_cast<std::uint8_t>(black[b] & line[b])) {
          // The count of leading zeros gives the leftmost shared dot within the byte: for b = 88
          // and both = 0x10 it is 3, so the dot is 88 * 8 + 3 = 707.
          const std::size_t dot = b * 8 + static_cast<std::size_t>(std::countl_zero(both));
          return at(start, "dot " + std::to_string(dot) + " of line " +
                               std::to_string(stream_.lines.size() - 1) + " is in both colour planes");
        }
      }
      stream_.redLines.push_back(line);
      return std::nullopt;
    }
    return at(start, name + ": unknown colour plane");
  }

  // Holds the checks that need the whole stream. One without raster lines passes if its print
  // information declares 0 lines.
  Problem finish() const {
    if (awaitingSecondPlane_) return "the last line lacks its second-colour record";
    if (!stream_.printInformation) return "no print information command (1B 69 7A)";
    const std::uint32_t declared = stream_.printInformation->lines;
    if (declared != stream_.lines.size()) {
      return "the print information declares " + std::to_string(declared) + " lines, but " +
             std::to_string(stream_.lines.size()) + " were sent";
    }
    const bool twoColourMode = stream_.expandedMode && (*stream_.expandedMode & 0x01);
    // Skipped when there are no lines, since twoColour_ is then false whatever the mode says. An
    // absent expanded mode counts as single-colour.
    if (!stream_.lines.empty() && twoColourMode != twoColour_) {
      return twoColourMode ? "two-colour mode is set, but the lines are single-colour records"
                           : "two-colour records are sent without two-colour mode (1B 69 4B 01)";
    }
    return std::nullopt;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  QlStream stream_;
  bool ended_ = false;
  bool singleColour_ = false;
  bool twoColour_ = false;
  bool awaitingSecondPlane_ = false;
};

std::string optionalHex(const std::optional<std::uint8_t>& value) { return value ? hex(*value) : "absent"; }

std::string onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

std::variant<QlStream, std::string> parseQlStream(std::span<const std::uint8_t> bytes) {
  Parser parser(bytes);
  if (auto problem = parser.run()) {
    return *problem;
  }
  return std::move(parser.stream());
}

std::string describe(const QlStream& s) {
  std::string out;
  auto line = [&](const std::string& name, const std::string& value) { out += name + ": " + value + "\n"; };
  line("stream bytes", std::to_string(s.totalBytes));
  line("invalidate bytes", std::to_string(s.invalidateBytes));
  line("initialise", s.initialised ? "yes" : "no");
  line("command mode", optionalHex(s.commandMode));
  line("status notification", optionalHex(s.statusNotification));
  // parseQlStream never returns a stream without print information, so the zero defaults show up
  // only for a QlStream made in another way.
  const PrintInformation info = s.printInformation.value_or(PrintInformation{});
  line("valid flags", hex(info.validFlags));
  line("media type", hex(info.mediaType) + (s.continuous() ? " (continuous)" : " (die-cut)"));
  line("tape width mm", std::to_string(info.tapeWidthMm));
  line("label length mm", std::to_string(info.labelLengthMm));
  line("declared lines", std::to_string(info.lines));
  line("various mode",
       optionalHex(s.variousMode) + " (auto cut " + onOff(s.variousMode && (*s.variousMode & 0x40)) + ")");
  line("cut every", s.cutEvery ? std::to_string(*s.cutEvery) : "absent");
  const std::uint8_t expanded = s.expandedMode.value_or(0);
  line("expanded mode", optionalHex(s.expandedMode) + " (cut at end " + onOff(expanded & 0x08) +
                            ", two-colour " + onOff(expanded & 0x01) + ")");
  line("margin dots", s.marginDots ? std::to_string(*s.marginDots) : "absent");
  line("compression", optionalHex(s.compression));
  line("raster lines", std::to_string(s.lines.size()));
  line("colour planes", s.twoColourRecords ? "2" : "1");
  auto dotsIn = [](const std::vector<DotLine>& lines) {
    std::size_t dots = 0;
    for (const DotLine& l : lines) {
      for (std::uint8_t b : l) dots += static_cast<std::size_t>(std::popcount(b));
    }
    return std::to_string(dots);
  };
  // Counts the black plane alone; red dots get their own line below.
  line("printed dots", dotsIn(s.lines));
  if (s.twoColourRecords) line("red dots", dotsIn(s.redLines));
  return out;
}

namespace {

// Takes the rows by value, so the stream's own rows stay as sent. Reversing the bytes and then the
// bits in each byte moves dot d to 719 - d: dot 707 is bit 0x10 of byte 88, which becomes bit 0x08
// of byte 1, dot 12.
std::vector<DotLine> asLabelReads(const QlStream& stream, std::vector<DotLine> rows) {
  if (stream.continuous()) {
    for (DotLine& row : rows) {
      std::reverse(row.begin(), row.end());
      for (std::uint8_t& b : row) {
        // The multiplication lays five shifted copies of the byte side by side, the mask keeps
        // each bit once at a suitable place, and the remainder by 1023 adds up the 10-bit groups.
        // For example, 0x01 becomes 0x80.
        b = static_cast<std::uint8_t>((b * 0x0202020202ULL & 0x010884422010ULL) % 1023);  // bit reversal
      }
    }
  }
  return rows;
}

}  // namespace

std::vector<DotLine> labelImage(const QlStream& stream) { return asLabelReads(stream, stream.lines); }

std::vector<DotLine> redLabelImage(const QlStream& stream) { return asLabelReads(stream, stream.redLines); }

}  // namespace lindra::qlinspect
