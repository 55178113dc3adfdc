// Choosing GPU or software drawing from what the machine tells, and reading
// that from /dev/dri and /sys/class/drm (here a fake tree of each).
#include "platform/graphics_mode.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace lindra::platform {
namespace {

namespace fs = std::filesystem;

TEST(GraphicsMode, SoftwareWithoutAGpuRenderNodeOrWhenMesaIsToldSo) {
  struct Case {
    GraphicsFacts facts;
    GraphicsMode expected;
  };
  const Case cases[] = {
      {{{}, false}, GraphicsMode::Software},        // no render node (Xvfb in a container)
      {{{"vgem"}, false}, GraphicsMode::Software},  // a render node without a GPU
      {{{"vkms", "vgem"}, false}, GraphicsMode::Software},
      {{{"i915"}, false}, GraphicsMode::Gpu},
      {{{"vgem", "amdgpu"}, false}, GraphicsMode::Gpu},
      {{{""}, false}, GraphicsMode::Gpu},          // a render node whose driver is unknown
      {{{"i915"}, true}, GraphicsMode::Software},  // Mesa told to render in software
  };
  for (const auto& c : cases) {
    const auto& drivers = c.facts.renderNodeDrivers;
    EXPECT_EQ(chooseGraphicsMode(c.facts), c.expected)
        << (drivers.empty() ? "none" : drivers.front()) << " / forced " << c.facts.softwareRenderingForced;
  }
}

class FakeDrm : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("lindra-drm-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "dev");
    fs::create_directories(root_ / "sys");
  }
  void TearDown() override { fs::remove_all(root_); }

  // A render or card node, and where given its driver as sysfs links it.
  void addNode(const std::string& name, const std::string& driver) {
    std::ofstream(root_ / "dev" / name).put('\0');
    if (driver.empty()) return;
    fs::create_directories(root_ / "sys" / "drivers" / driver);
    fs::create_directories(root_ / "sys" / name / "device");
    fs::create_directory_symlink(root_ / "sys" / "drivers" / driver,
                                 root_ / "sys" / name / "device" / "driver");
  }
  GraphicsFacts read() const { return readGraphicsFacts(root_ / "dev", root_ / "sys"); }

  fs::path root_;
};

TEST_F(FakeDrm, ReadsTheDriverOfEachRenderNodeOnly) {
  addNode("card0", "i915");
  addNode("renderD129", "vgem");
  addNode("renderD128", "i915");
  addNode("renderD130", "");
  const auto facts = read();
  EXPECT_EQ(facts.renderNodeDrivers, (std::vector<std::string>{"", "i915", "vgem"}));
  EXPECT_EQ(chooseGraphicsMode(facts), GraphicsMode::Gpu);
}

TEST_F(FakeDrm, NoDeviceDirectoryMeansNoRenderNode) {
  fs::remove_all(root_ / "dev");
  EXPECT_TRUE(read().renderNodeDrivers.empty());
  EXPECT_EQ(chooseGraphicsMode(read()), GraphicsMode::Software);
}

TEST_F(FakeDrm, MesaToldToRenderInSoftware) {
  addNode("renderD128", "amdgpu");
  const char* saved = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  const std::string before = saved != nullptr ? saved : "";
  for (const auto& [value, forced] : {std::pair{"1", true}, {"true", true}, {"0", false}, {"false", false}}) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", value, 1);
    EXPECT_EQ(read().softwareRenderingForced, forced) << value;
  }
  if (saved != nullptr) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", before.c_str(), 1);
  } else {
    ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
}

TEST(GraphicsMode, TestBuildOption) {
  EXPECT_EQ(parseGraphicsOption("--graphics=gpu"), GraphicsMode::Gpu);
  EXPECT_EQ(parseGraphicsOption("--graphics=software"), GraphicsMode::Software);
  EXPECT_EQ(parseGraphicsOption("--graphics=auto"), std::nullopt);
  EXPECT_EQ(parseGraphicsOption("--graphics"), std::nullopt);
}

}  // namespace
}  // namespace lindra::platform
