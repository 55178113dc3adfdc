#pragma once
// The checks an image must pass before anything is converted.
#include <optional>
#include <string>

#include "print/media_geometry.h"
#include "print/print_request.h"

namespace lindra::print {

// std::nullopt when the request may be converted, else a one-line message.
// `geometry` is the request's medium, as selectMediaGeometry gives it.
std::optional<std::string> checkPrintRequest(const PrintRequest& request, const MediaGeometry& geometry);

}  // namespace lindra::print
