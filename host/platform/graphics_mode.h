#pragma once
// Whether the window and its web view should draw with the GPU or in software.
// On a machine without hardware GL, the GL path runs through a software
// rasterizer that compiles shaders at start and paints slower than plain
// software drawing, so the program then leaves GL off altogether.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lindra::platform {

enum class GraphicsMode { Gpu, Software };

// What the machine tells about its GL, gathered without a display.
struct GraphicsFacts {
  // The kernel driver of each DRM render node ("" where it is unknown).
  std::vector<std::string> renderNodeDrivers;
  // Mesa told to render in software (LIBGL_ALWAYS_SOFTWARE set and not "0"/"false").
  bool softwareRenderingForced = false;
};

// Software when there is no render node of a GPU or when Mesa is told to
// render in software; the GPU otherwise. (The GL renderer's own name would need
// a GL context at start, so it is not asked.)
GraphicsMode chooseGraphicsMode(const GraphicsFacts& facts);

// Reads the render nodes under `devices` (normally /dev/dri) and their drivers
// from `drmClasses` (normally /sys/class/drm).
GraphicsFacts readGraphicsFacts(const std::filesystem::path& devices = "/dev/dri",
                                const std::filesystem::path& drmClasses = "/sys/class/drm");

// chooseGraphicsMode(readGraphicsFacts()).
GraphicsMode detectGraphicsMode();

// "--graphics=gpu" or "--graphics=software", for test and benchmark builds.
std::optional<GraphicsMode> parseGraphicsOption(std::string_view argument);

}  // namespace lindra::platform
