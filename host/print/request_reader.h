#pragma once
// Reads PrintRequest and LabelConfig from parsed JSON. Objects: keys matched
// exactly, unknown keys skipped, known fields read in ascending byte order of
// their names, the first unreadable value ends reading, then the first missing
// field in declaration order. A repeated key takes its last value, as a JSON
// object parsed into a map (or by JSON.parse) would. Arrays: exactly one value
// per field, in declaration order. readPrintRequest is declared in
// print/print_label.h.
#include <cstdint>
#include <string_view>
#include <vector>

#include "json_read.h"
#include "print/print_limits.h"
#include "print/print_request.h"

namespace lindra::print {

json::Reason readLabelConfig(json::Element value, LabelConfig& out);

// An array of integers 0 to 255, at most maxBytes long; a longer one is
// refused before anything is reserved.
json::Reason readImageData(json::Element value, std::vector<std::uint8_t>& out,
                           std::uint64_t maxBytes = kMaxImageBytes);

// Reads print_label's `request` straight from the arguments text in one pass,
// without building a document: the fast path for the megabytes of pixel
// numbers. True only when the whole text is valid JSON (every skipped value
// included) and the request reads without a problem; `out` then holds exactly
// what parsing the text and readPrintRequest would give. Anything else,
// refusals included, gives false and leaves `out` unspecified: the caller then
// takes the parsed-document path, which owns every message.
bool readPrintArgumentsInOnePass(std::string_view argumentsJson, PrintRequest& out);

}  // namespace lindra::print
