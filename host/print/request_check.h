#pragma once
// The checks an image must pass before anything is converted.
#include <optional>
#include <string>

#include "print/print_request.h"

namespace lindra::print {

// std::nullopt when the request may be converted, else a one-line message.
std::optional<std::string> checkPrintRequest(const PrintRequest& request);

}  // namespace lindra::print
