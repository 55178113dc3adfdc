#pragma once
// The QL raster command stream of one label: header, one record per raster
// line, print with feeding.
#include <cstdint>
#include <vector>

#include "print/media_geometry.h"
#include "print/print_request.h"

namespace lindra::print {

using RasterJob = std::vector<std::uint8_t>;

// 442 header bytes, 93 bytes a line (186 on two-colour media), 1 at the end.
std::uint64_t rasterJobSize(const MediaGeometry& geometry);

// For a request that passed checkPrintRequest; the stream is reserved once.
RasterJob buildRasterJob(const PrintRequest& request, const MediaGeometry& geometry);

}  // namespace lindra::print
