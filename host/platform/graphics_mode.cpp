/*
 * Picks GPU or software drawing from the render nodes' drivers and one environment variable.
 * readGraphicsFacts does the reading, and chooseGraphicsMode judges only the struct it is given.
 * Failed reads are not reported: they end as a shorter list or an empty driver name.
 */
#include "platform/graphics_mode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace lindra::platform {
namespace {

namespace fs = std::filesystem;

// Kernel drivers that expose a render node without a GPU behind it.
constexpr std::array<std::string_view, 2> kSoftwareDrivers = {"vgem", "vkms"};

std::string lowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// An unknown driver, given as "", is not in the list and so counts as a GPU.
bool isGpuDriver(const std::string& driver) {
  return std::find(kSoftwareDrivers.begin(), kSoftwareDrivers.end(), driver) == kSoftwareDrivers.end();
}

bool softwareForcedByMesa() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (value == nullptr || *value == '\0') return false;
  const std::string text = lowerCase(value);
  return text != "0" && text != "false";
}

}  // namespace

GraphicsMode chooseGraphicsMode(const GraphicsFacts& facts) {
  if (facts.softwareRenderingForced) return GraphicsMode::Software;
  const bool gpu = std::any_of(facts.renderNodeDrivers.begin(), facts.renderNodeDrivers.end(), isGpuDriver);
  return gpu ? GraphicsMode::Gpu : GraphicsMode::Software;
}

GraphicsFacts readGraphicsFacts(const fs::path& devices, const fs::path& drmClasses) {
  GraphicsFacts facts;
  facts.softwareRenderingForced = softwareForcedByMesa();
  std::error_code error;
  // If the directory cannot be opened, error is set and the loop never runs; with no drivers
  // listed, the choice falls to software.
  for (fs::directory_iterator entry(devices, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // "renderD128" passes, "card0" does not.
    if (name.rfind("renderD", 0) != 0) continue;
    // Kept apart from error, so that one unreadable link does not end the loop.
    std::error_code linkError;
    const fs::path driver = fs::read_symlink(drmClasses / name / "device" / "driver", linkError);
    facts.renderNodeDrivers.push_back(linkError ? std::string() : driver.filename().string());
  }
  // Directory order is unspecified; sorting gives the same list each time.
  std::sort(facts.renderNodeDrivers.begin(), facts.renderNodeDrivers.end());
  return facts;
}

GraphicsMode detectGraphicsMode() { return chooseGraphicsMode(readGraphicsFacts()); }

std::optional<GraphicsMode> parseGraphicsOption(std::string_view argument) {
  if (argument == "--graphics=gpu") return GraphicsMode::Gpu;
  if (argument == "--graphics=software") return GraphicsMode::Software;
  return std::nullopt;
}

}  // namespace lindra::platform
