#pragma once
// Reads print_label's `request` argument: a PrintRequest and its LabelConfig.
// Objects: keys matched exactly, unknown keys checked and skipped, a repeated
// key takes its last value (as a JSON object read into a map, or by
// JSON.parse, would); of the problems found, the one in the field first in
// ascending byte order of the names wins, then the first missing field in
// declaration order. Arrays: exactly one value per field, in declaration
// order, the first problem wins.
#include <cstdint>
#include <vector>

#include "json/json_read.h"
#include "print/print_limits.h"
#include "print/print_request.h"

namespace lindra::print {

// The reason is wrapped by the dispatcher as
// "invalid args `request` for command `print_label`: {reason}".
json::Outcome readPrintRequest(json::Value value, PrintRequest& out);

json::Outcome readLabelConfig(json::Value value, LabelConfig& out);

// An array of integers 0 to 255, at most maxBytes long; a longer one is
// refused before anything is reserved.
json::Outcome readImageData(json::Value value, std::vector<std::uint8_t>& out,
                            std::uint64_t maxBytes = kMaxImageBytes);

}  // namespace lindra::print
