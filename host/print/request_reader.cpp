#include "print/request_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "print/print_label.h"
#include "print/print_limits.h"

namespace lindra::print {

namespace {

using simdjson::dom::element_type;

// Reads a record given as an object or as an array of its field values.
// readField(index, value) reads field `index` of `names` (declaration order).
template <std::size_t N, typename ReadField>
json::Reason readRecord(json::Element value, std::string_view structName,
                        const std::array<std::string_view, N>& names, ReadField readField) {
  if (value.is_object()) {
    std::array<std::optional<json::Element>, N> found{};
    for (auto [key, fieldValue] : simdjson::dom::object(value)) {
      for (std::size_t i = 0; i < N; ++i) {
        if (key == names[i]) {
          found[i] = fieldValue;
          break;
        }
      }
    }
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) {
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    for (std::size_t i : order) {
      if (found[i]) {
        if (auto reason = readField(i, *found[i])) {
          return reason;
        }
      }
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!found[i]) {
        return "missing field `" + std::string(names[i]) + "`";
      }
    }
    return std::nullopt;
  }
  if (value.is_array()) {
    const simdjson::dom::array values(value);
    const std::size_t count = values.size();
    if (count != N) {
      return "invalid length " + std::to_string(count) + ", expected struct " + std::string(structName) +
             " with " + std::to_string(N) + " elements";
    }
    std::size_t i = 0;
    for (json::Element fieldValue : values) {
      if (auto reason = readField(i++, fieldValue)) {
        return reason;
      }
    }
    return std::nullopt;
  }
  return json::invalidType(value, "struct " + std::string(structName));
}

constexpr std::array<std::string_view, 7> kConfigFields{
    "printerIp", "printerPort", "designHeightInches", "dpi", "media", "autoCut", "continuousFeedMarginDots"};
constexpr std::array<std::string_view, 4> kRequestFields{"config", "imageData", "width", "height"};

}  // namespace

json::Reason readLabelConfig(json::Element value, LabelConfig& out) {
  return readRecord(value, "LabelConfig", kConfigFields, [&](std::size_t field, json::Element v) {
    switch (field) {
      case 0:
        return json::readString(v, out.printerIp);
      case 1:
        return json::readU16(v, out.printerPort);
      case 2:
        return json::readF64(v, out.designHeightInches);
      case 3:
        return json::readU32(v, out.dpi);
      case 4:
        return json::readString(v, out.media);
      case 5:
        return json::readBool(v, out.autoCut);
      default:
        return json::readU16(v, out.continuousFeedMarginDots);
    }
  });
}

json::Reason readImageData(json::Element value, std::vector<std::uint8_t>& out) {
  if (!value.is_array()) {
    return json::invalidType(value, "a sequence");
  }
  const simdjson::dom::array values(value);
  const std::size_t count = values.size();
  if (count > kMaxImageBytes) {
    return "invalid length " + std::to_string(count) + ", expected at most " +
           std::to_string(kMaxImageBytes) + " image bytes";
  }
  // Sized once and filled in place: the only copy of the image the host makes.
  out.resize(count);
  std::uint8_t* next = out.data();
  for (json::Element element : values) {
    // Small non-negative integers parse as INT64; everything else takes the
    // slow path for its message.
    std::int64_t small = 0;
    if (element.get_int64().get(small) == simdjson::SUCCESS && small >= 0 && small <= 255) {
      *next++ = static_cast<std::uint8_t>(small);
      continue;
    }
    std::uint64_t number = 0;
    if (auto reason = json::readUnsigned(element, 255, "u8", number)) {
      out.clear();
      return reason;
    }
    *next++ = static_cast<std::uint8_t>(number);
  }
  return std::nullopt;
}

json::Reason readPrintRequest(json::Element value, PrintRequest& out) {
  return readRecord(value, "PrintRequest", kRequestFields, [&](std::size_t field, json::Element v) {
    switch (field) {
      case 0:
        return readLabelConfig(v, out.config);
      case 1:
        return readImageData(v, out.imageData);
      case 2:
        return json::readU64(v, out.width);
      default:
        return json::readU64(v, out.height);
    }
  });
}

}  // namespace lindra::print
