/*
 * Writes rows of printer dots as image files, either PBM or PNG. Both writers build the complete
 * file in memory and hand it to writeWhole, which puts it in place in one step, and both return an
 * error text or nothing. PBM holds the black dots as they are; PNG becomes a three-colour palette
 * image when there is a red dot and one-bit greyscale otherwise.
 */
#include "image_files.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace lindra::qlinspect {

namespace {

// Eight dots to a byte, so rows end on a byte boundary and need no padding bits in either format.
constexpr std::uint32_t kWidth = kLineBytes * 8;

// Writes to a temporary file beside the target and renames it, so a failure
// leaves no half-written image.
std::optional<std::string> writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temporary = path;
  // Appended to the full name, so label.png is written as label.png.part in the same directory,
  // where a rename need not cross file systems.
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return "Could not write " + path.string() + ": " + std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the check below; left to the destructor,
    // that error would be lost.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return "Could not write " + path.string() + ": " + std::strerror(errno);
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return "Could not write " + path.string() + ": " + error.message();
  }
  return std::nullopt;
}

void putU32(std::string& out, std::uint32_t value) {
  // Most significant byte first, as PNG requires: 258 becomes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void putChunk(std::string& out, const char type[4], const std::string& data) {
  // The length counts the data alone, while the checksum further down covers the type and the
  // data.
  putU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  putU32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::optional<std::string> writePbm(const std::filesystem::path& path, const std::vector<DotLine>& rows) {
  // In PBM a set bit is black, so the dot rows can be copied without change. No rows give a valid
  // header with height 0.
  std::string out = "P4\n" + std::to_string(kWidth) + " " + std::to_string(rows.size()) + "\n";
  for (const DotLine& row : rows) out.append(row.begin(), row.end());
  return writeWhole(path, out);
}

namespace {

bool anyDot(const std::vector<DotLine>& rows) {
  for (const DotLine& row : rows) {
    for (std::uint8_t b : row) {
      if (b != 0) return true;
    }
  }
  return false;
}

// Rows of 2-bit palette indices: 0 white, 1 black, 2 red (a dot in both reads red).
std::string paletteRows(const std::vector<DotLine>& rows, const std::vector<DotLine>& redRows) {
  std::string raw;
  // Two bits a dot double the bytes of a line, and one more byte holds its filter type.
  raw.reserve(rows.size() * (2 * kLineBytes + 1));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    raw.push_back(0);  // filter: none
    for (std::size_t b = 0; b < kLineBytes; ++b) {
      // There may be fewer red rows than black ones; the missing ones count as blank.
      const std::uint8_t red = y < redRows.size() ? redRows[y][b] : 0;
      // One byte of eight dots becomes two bytes of four, the left half first.
      for (int half = 0; half < 2; ++half) {
        std::uint8_t out = 0;
        for (int k = 0; k < 4; ++k) {
          const auto bit = static_cast<std::uint8_t>(0x80u >> (half * 4 + k));
          // Red is tested first, so it wins over black. With red 0x80 and black 0xC0 the first dot
          // gives 2 << 6 and the second 1 << 4, so the byte is 0x90.
          const std::uint8_t index = (red & bit) ? 2 : (rows[y][b] & bit) ? 1 : 0;
          out = static_cast<std::uint8_t>(out | index << (6 - 2 * k));
        }
        raw.push_back(static_cast<char>(out));
      }
    }
  }
  return raw;
}

}  // namespace

std::optional<std::string> writePng(const std::filesystem::path& path, const std::vector<DotLine>& rows,
                                    const std::vector<DotLine>& redRows) {
  // PNG does not allow a height of zero, unlike the PBM writer above.
  if (rows.empty()) return "Could not write " + path.string() + ": a PNG image needs at least one line";
  // Red rows that are absent or entirely blank give the smaller greyscale form.
  const bool withRed = anyDot(redRows);
  std::string raw;
  if (withRed) {
    raw = paletteRows(rows, redRows);
  } else {
    raw.reserve(rows.size() * (kLineBytes + 1));
    for (const DotLine& row : rows) {
      raw.push_back(0);                                                 // filter: none
      // Greyscale PNG has 1 as white, the reverse of the dots, so every bit is flipped.
      for (std::uint8_t b : row) raw.push_back(static_cast<char>(~b));  // greyscale 1 = white
    }
  }
  // The upper bound for this input size; compress2 then replaces it with the length really used,
  // to which the buffer is cut below.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    return "Could not write " + path.string() + ": compression failed";
  }
  packed.resize(packedSize);

  std::string header;
  putU32(header, kWidth);
  putU32(header, static_cast<std::uint32_t>(rows.size()));
  // 1 bit greyscale or 2 bit palette; deflate, no filter, no interlace.
  header += withRed ? std::string("\x02\x03\x00\x00\x00", 5) : std::string("\x01\x00\x00\x00\x00", 5);
  std::string out("\x89PNG\r\n\x1a\n", 8);
  putChunk(out, "IHDR", header);
  // The palette must come before the image data. Its order matches the indices from paletteRows,
  // and the explicit length of 9 keeps the zero bytes of black, which would otherwise end the
  // string.
  if (withRed) putChunk(out, "PLTE", std::string("\xFF\xFF\xFF\x00\x00\x00\xDA\x20\x20", 9));
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", "");
  return writeWhole(path, out);
}

}  // namespace lindra::qlinspect
