/*
 * Puts a request's image size and then its label length through a chain of checks and returns the
 * message of the first one that fails. The order matters: zero sides are refused first because the
 * height is a divisor in the next check, and the overflow check has to come before the product.
 * The tape length is looked at once the image has passed.
 */
#include "print/request_check.h"

#include <limits>

#include "print/print_limits.h"

namespace lindra::print {

std::optional<std::string> checkPrintRequest(const PrintRequest& request, const MediaGeometry& geometry) {
  const std::uint64_t width = request.width;
  const std::uint64_t height = request.height;
  if (width == 0 || height == 0) {
    return "The label preview image is empty.";
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Dividing the limit keeps the test itself from overflowing: with a height of 1, a width of 2^62
  // - 1 passes and 2^62 is refused.
  if (width > kMax / 4 / height) {
    return "The label preview image (" + std::to_string(width) + " by " + std::to_string(height) +
           " pixels) is too large to print.";
  }
  const std::uint64_t expected = width * height * 4;
  if (request.imageData.size() != expected) {
    return "The label preview image has " + std::to_string(request.imageData.size()) + " bytes, but " +
           std::to_string(expected) + " were expected.";
  }
  // The reader already caps imageData; this covers requests built in code.
  if (expected > kMaxImageBytes) {
    return "The label preview image has " + std::to_string(expected) + " bytes, more than the " +
           std::to_string(kMaxImageBytes) + " a label may have.";
  }
  if (geometry.continuous && geometry.rasterLines > kMaxContinuousLines) {
    const std::string lines = geometry.rasterLines == kMax ? "more than " + std::to_string(kMax)
                                                           : std::to_string(geometry.rasterLines);
    return "The label would be " + lines + " raster lines long, but continuous labels may have at most " +
           std::to_string(kMaxContinuousLines) + " (1 m of tape).";
  }
  return std::nullopt;
}

}  // namespace lindra::print
