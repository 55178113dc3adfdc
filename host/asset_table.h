#pragma once
// The interface files stored in the executable, Brotli-compressed. The table
// is generated at build time from the Vite output.
#include <span>
#include <string_view>

namespace lindra {

struct AssetRow {
  std::string_view path;                  // "/index.html", "/assets/..."
  std::span<const unsigned char> brotli;  // compressed bytes
};

std::span<const AssetRow> assetTable();

}  // namespace lindra
