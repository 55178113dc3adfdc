#pragma once
// Reads PrintRequest and LabelConfig from parsed JSON. Objects: keys matched
// exactly, unknown keys skipped, known fields read in ascending byte order of
// their names, the first unreadable value ends reading, then the first missing
// field in declaration order. A repeated key takes its last value, as a JSON
// object parsed into a map (or by JSON.parse) would. Arrays: exactly one value
// per field, in declaration order. readPrintRequest is declared in
// print/print_label.h.
#include <cstdint>
#include <vector>

#include "json_read.h"
#include "print/print_request.h"

namespace lindra::print {

json::Reason readLabelConfig(json::Element value, LabelConfig& out);

// An array of integers 0 to 255, at most kMaxImageBytes long.
json::Reason readImageData(json::Element value, std::vector<std::uint8_t>& out);

}  // namespace lindra::print
