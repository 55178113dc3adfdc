#pragma once
// Typed readers for command arguments parsed with simdjson. Each reader gives
// std::nullopt on success or a one-line reason such as
// "invalid type: string \"9100\", expected u16".
#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lindra::json {

using Element = simdjson::dom::element;
using Reason = std::optional<std::string>;

// Parses a JSON text into `parser`'s document. Every valid JSON text is read:
// numbers that simdjson alone cannot hold (integers beyond 64 bits, floats
// beyond the range of a double) reach the readers below, which describe them
// as written and refuse them as out of range.
simdjson::error_code parseDocument(simdjson::dom::parser& parser, std::string_view text, Element& root);

// The number of elements of an array, however many.
std::size_t countElements(simdjson::dom::array values);

// The found value in words: "integer `70000`", "floating point `9100.5`",
// "string \"9100\"", "boolean `true`", "null", "sequence", "map".
std::string describeFound(Element value);
std::string invalidType(Element found, std::string_view expected);
std::string invalidValue(Element found, std::string_view expected);

Reason readString(Element value, std::string& out);
// Integers only (no fraction or exponent), 0..max; typeName names the type in
// messages ("u16", "u32", "u64", "u8").
Reason readUnsigned(Element value, std::uint64_t max, std::string_view typeName, std::uint64_t& out);
Reason readU16(Element value, std::uint16_t& out);
Reason readU32(Element value, std::uint32_t& out);
Reason readU64(Element value, std::uint64_t& out);
Reason readBool(Element value, bool& out);
// Any JSON number; integers are converted. A magnitude beyond the range of a
// double is out of range.
Reason readF64(Element value, double& out);

// JSON text of a string value.
std::string quote(std::string_view text);

}  // namespace lindra::json
