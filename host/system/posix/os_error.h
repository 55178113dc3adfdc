#pragma once

#include <cstring>
#include <string>

namespace lindra {

// The system's description of an errno value, in the I/O layer's usual form.
inline std::string osError(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace lindra
