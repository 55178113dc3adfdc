#pragma once
// Size limits of one print, from the printer model (ui/src/printer/printer-model.json),
// which the page reads too: it refuses, before drawing, every label the host would refuse.
#include <cstdint>

#include "print/printer_model.h"

namespace lindra::print {

// The QL-820 prints continuous labels up to 1 m long, one raster line per
// head dot at 300 dots per inch: 1000 mm / 25.4 × 300 = 11811 lines. The
// print information command could carry 32 bits, but nothing longer prints.
inline constexpr std::uint64_t kMaxContinuousLines = model::kMaxContinuousLines;

// 64 MiB of RGBA: room for a 1 m label drawn 720 dots wide (34 MB) with
// margin, while keeping a runaway request from taking the host's memory.
inline constexpr std::uint64_t kMaxImageBytes = model::kMaxImageBytes;

}  // namespace lindra::print
