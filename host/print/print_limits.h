#pragma once
// Size limits of one print.
#include <cstdint>

namespace lindra::print {

// The QL-820 prints continuous labels up to 1 m long, one raster line per
// head dot at 300 dots per inch: 1000 mm / 25.4 × 300 = 11811 lines. The
// print information command could carry 32 bits, but nothing longer prints.
inline constexpr std::uint64_t kMaxContinuousLines = 11811;

// 64 MiB of RGBA: room for a 1 m label drawn 720 dots wide (34 MB) with
// margin, while keeping a runaway request from taking the host's memory.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{64} * 1024 * 1024;

}  // namespace lindra::print
