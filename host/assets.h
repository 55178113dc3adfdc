#pragma once
// Answers the web view's requests for the interface files stored in the
// executable.
#include <span>
#include <string>
#include <string_view>

#include "asset_table.h"

namespace lindra {

struct Asset {
  std::string bytes;     // expanded file contents
  std::string mimeType;  // chosen by the requested path's extension
};

// Every path is answered: a path that names none of the stored files gets the
// document. Throws std::runtime_error only if a stored row is not valid Brotli.
Asset lookupAsset(std::string_view path);
Asset lookupAsset(std::string_view path, std::span<const AssetRow> table);

// Decodes %XX escapes; bytes that do not form UTF-8 become U+FFFD.
std::string percentDecodeLossy(std::string_view text);

// Expands Brotli-compressed bytes; throws std::runtime_error on corrupt input.
std::string brotliExpand(std::span<const unsigned char> compressed);

}  // namespace lindra
