#pragma once
// Parses a recorded Brother QL raster stream (one page, uncompressed, 720-dot
// head) and checks that it is well formed.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lindra::qlinspect {

inline constexpr std::size_t kLineBytes = 90;
using DotLine = std::array<std::uint8_t, kLineBytes>;  // dot d = bit (0x80 >> d % 8) of byte d / 8

struct PrintInformation {
  std::uint8_t validFlags = 0;
  std::uint8_t mediaType = 0;  // 0A continuous tape, 0B die-cut labels
  std::uint8_t tapeWidthMm = 0;
  std::uint8_t labelLengthMm = 0;
  std::uint32_t lines = 0;
  std::uint8_t startingPage = 0;
};

struct QlStream {
  std::size_t totalBytes = 0;
  std::size_t invalidateBytes = 0;
  bool initialised = false;
  std::optional<std::uint8_t> commandMode;           // ESC i a
  std::optional<std::uint8_t> statusNotification;    // ESC i !
  std::optional<PrintInformation> printInformation;  // ESC i z
  std::optional<std::uint8_t> variousMode;           // ESC i M
  std::optional<std::uint8_t> cutEvery;              // ESC i A
  std::optional<std::uint8_t> expandedMode;          // ESC i K
  std::optional<std::uint16_t> marginDots;           // ESC i d
  std::optional<std::uint8_t> compression;           // M
  bool twoColourRecords = false;
  std::vector<DotLine> lines;     // the black plane, in the order sent
  std::vector<DotLine> redLines;  // the red plane of two-colour records, one per line; else none

  bool continuous() const { return printInformation && printInformation->mediaType == 0x0A; }
};

// The stream, or a one-line description of the first problem with its offset.
std::variant<QlStream, std::string> parseQlStream(std::span<const std::uint8_t> bytes);

// The text report of the header fields, one "name: value" line each.
std::string describe(const QlStream& stream);

// The printed dots as the label reads: 720 columns, one row per line. Lines
// on continuous tape are sent mirrored and are turned back; die-cut lines are
// sent unmirrored and are kept.
std::vector<DotLine> labelImage(const QlStream& stream);

// The red plane's dots the same way; no rows for single-colour streams.
std::vector<DotLine> redLabelImage(const QlStream& stream);

}  // namespace lindra::qlinspect
