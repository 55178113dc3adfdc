/*
 * Turns a requested path into the expanded bytes and MIME type of a stored file. lookupAsset trims
 * and decodes the path, tries a short list of table keys in order, and expands the row it finds
 * anew on each request. Decoding takes two passes, escapes to raw bytes and then UTF-8 repair, so
 * that a character spread over several escapes is judged as a whole.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lindra {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at bytes[i], or 0 when invalid. On
// failure `consumed` is the maximal subpart to replace with one U+FFFD.
size_t utf8SequenceAt(std::string_view bytes, size_t i, size_t& consumed) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  // At least one byte is consumed even for a bad lead byte, so the caller's loop moves forward.
  consumed = 1;
  if (b0 < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    // Below 0xA0 the sequence would be an overlong form of a character that fits in two bytes; the
    // 0xF0 case does the same for three.
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    // A higher second byte would pass U+10FFFF, the last code point.
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= bytes.size()) return 0;
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return 0;
    // Counts the good prefix: for E2 82 41 the third byte fails with consumed at 2, so one U+FFFD
    // replaces E2 82 and the "A" is read next.
    consumed = k + 1;
  }
  return length;
}

std::string_view extensionOf(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searches only the last path segment, so a dot in a directory name, as in "/v1.2/page", gives
  // no extension.
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

std::string mimeTypeFor(std::string_view path) {
  const auto extension = extensionOf(path);
  if (extension == "js") return "text/javascript";
  if (extension == "css") return "text/css";
  return "text/html";  // ".html", no extension, or a type the interface never asks for
}

std::optional<AssetRow> findRow(std::span<const AssetRow> table, std::string_view key) {
  for (const auto& row : table) {
    if (row.path == key) return row;
  }
  return std::nullopt;
}

}  // namespace

std::string percentDecodeLossy(std::string_view text) {
  std::string raw;
  raw.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape cut short by the end of the text, or one with a non-hex digit, stays as written:
    // "100%" is unchanged, while "%41" becomes 4 * 16 + 1 = 65, "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        raw.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    raw.push_back(text[i]);
  }
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    size_t consumed = 0;
    const size_t length = utf8SequenceAt(raw, i, consumed);
    if (length == 0) {
      out += kReplacement;
      i += consumed;
    } else {
      out.append(raw, i, length);
      i += length;
    }
  }
  return out;
}

std::string brotliExpand(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) throw std::runtime_error("could not create the Brotli decoder");
  std::string out;
  size_t availableIn = compressed.size();
  const uint8_t* nextIn = compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    const size_t used = out.size();
    // Grows by four times the input or 64 KiB, whichever is larger: 10,000 compressed bytes get
    // 65,536 of room per pass. Resizing may move the buffer, so nextOut is worked out again each
    // time.
    out.resize(used + std::max(compressed.size() * 4, size_t{64} * 1024));
    size_t availableOut = out.size() - used;
    auto* nextOut = reinterpret_cast<uint8_t*>(out.data() + used);
    result =
        BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // Cuts off the unwritten tail, so that out.size() is again the offset where the next pass
    // continues.
    out.resize(out.size() - availableOut);
  }
  // Truncated data also ends here: all the input was offered at once, so a request for more cannot
  // be met.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    throw std::runtime_error("stored interface file is not valid Brotli data");
  }
  return out;
}

Asset lookupAsset(std::string_view path, std::span<const AssetRow> table) {
  // Makes "/" empty, which selects index.html below, and lets "/help/" find the same rows as
  // "/help".
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percentDecodeLossy(path);
  if (decoded.empty()) {
    decoded = "index.html";
  } else if (decoded.front() == '/') {
    decoded.erase(0, 1);
  }
  const std::string key = "/" + decoded;
  std::optional<AssetRow> row;
  // The first match wins: "/help" tries "/help", "/help.html", "/help/index.html" and finally
  // "/index.html".
  for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if ((row = findRow(table, candidate))) break;
  }
  if (!row) throw std::runtime_error("the asset table has no /index.html");
  return {brotliExpand(row->brotli), mimeTypeFor(decoded)};
}

Asset lookupAsset(std::string_view path) { return lookupAsset(path, assetTable()); }

}  // namespace lindra
