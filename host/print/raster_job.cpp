/*
 * Builds the command stream of one label in memory. buildRasterJob reserves what rasterJobSize
 * computes, writes the header, wraps the planes of each line from buildLinePlanes in records and
 * ends with the print command. The size constants and the append calls describe the same layout
 * twice, so they must change together.
 */
#include "print/raster_job.h"

#include <initializer_list>

#include "print/raster.h"

namespace lindra::print {

namespace {

constexpr std::uint64_t kInvalidateBytes = 400;
// The 400 zero bytes plus 42 bytes of commands: 2 + 4 + 4 + 13 + 4 + 4 + 4 + 5 + 2, in the order
// appendHeader writes them.
constexpr std::uint64_t kHeaderBytes = 442;
constexpr std::uint64_t kRecordBytes = 3 + kLineBytes;

void append(RasterJob& job, std::initializer_list<std::uint8_t> bytes) {
  job.insert(job.end(), bytes.begin(), bytes.end());
}

void appendHeader(RasterJob& job, const LabelConfig& config, const MediaGeometry& geometry) {
  job.insert(job.end(), kInvalidateBytes, 0x00);
  append(job, {0x1B, 0x40});              // initialise
  append(job, {0x1B, 0x69, 0x61, 0x01});  // raster command mode
  append(job, {0x1B, 0x69, 0x21, 0x01});  // automatic status notification off
  const auto lines = static_cast<std::uint32_t>(geometry.rasterLines);
  // The line count goes out low byte first: 1061 lines are 0x0425, sent as 25 04 00 00.
  append(job, {0x1B, 0x69, 0x7A,
               static_cast<std::uint8_t>(geometry.continuous ? 0x86 : 0x8E),  // valid fields
               static_cast<std::uint8_t>(geometry.continuous ? 0x0A : 0x0B),  // media type
               geometry.tapeWidthMm, geometry.labelLengthMm, static_cast<std::uint8_t>(lines),
               static_cast<std::uint8_t>(lines >> 8), static_cast<std::uint8_t>(lines >> 16),
               static_cast<std::uint8_t>(lines >> 24), 0x00, 0x00});
  append(job, {0x1B, 0x69, 0x4D, static_cast<std::uint8_t>(config.autoCut ? 0x40 : 0x00)});  // various
  append(job, {0x1B, 0x69, 0x41, 0x01});  // cut every 1 label
  const std::uint8_t expanded = (config.autoCut ? 0x08 : 0x00) | (geometry.twoColour ? 0x01 : 0x00);
  append(job, {0x1B, 0x69, 0x4B, expanded});
  // Die-cut labels send 0 whatever the configuration holds; on tape 600 dots go out as 58 02.
  const std::uint16_t margin = geometry.continuous ? config.continuousFeedMarginDots : 0;
  append(job, {0x1B, 0x69, 0x64, static_cast<std::uint8_t>(margin), static_cast<std::uint8_t>(margin >> 8)});
  append(job, {0x4D, 0x00});  // no compression
}

}  // namespace

std::uint64_t rasterJobSize(const MediaGeometry& geometry) {
  const std::uint64_t recordsPerLine = geometry.twoColour ? 2 : 1;
  // For 300 lines on two-colour tape: 442 + 300 × 2 × 93 + 1 = 56243.
  return kHeaderBytes + geometry.rasterLines * recordsPerLine * kRecordBytes + 1;
}

RasterJob buildRasterJob(const PrintRequest& request, const MediaGeometry& geometry) {
  RasterJob job;
  job.reserve(rasterJobSize(geometry));
  appendHeader(job, request.config, geometry);
  for (std::uint64_t i = 0; i < geometry.rasterLines; ++i) {
    const LinePlanes planes = buildLinePlanes(request, geometry, i);
    // Two-colour lines carry both records even when one plane is blank, so the length depends on
    // the geometry alone.
    if (geometry.twoColour) {
      append(job, {0x77, 0x01, static_cast<std::uint8_t>(kLineBytes)});  // first colour: black
      job.insert(job.end(), planes.black.begin(), planes.black.end());
      append(job, {0x77, 0x02, static_cast<std::uint8_t>(kLineBytes)});  // second colour: red
      job.insert(job.end(), planes.red.begin(), planes.red.end());
    } else {
      append(job, {0x67, 0x00, static_cast<std::uint8_t>(kLineBytes)});
      job.insert(job.end(), planes.black.begin(), planes.black.end());
    }
  }
  job.push_back(0x1A);  // print with feeding
  return job;
}

}  // namespace lindra::print
