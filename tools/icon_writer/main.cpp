// lindra-icon: writes the application icon, the picture the window carries,
// as the files the desktops show: PNG files of several sizes for the Linux
// menus, and the .ico file of the Windows executable's resources.
// Usage: lindra-icon SIZE OUT.png   (SIZE in pixels, at most the icon's own 256)
//        lindra-icon OUT.ico
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "ico_file.h"
#include "platform/app_icon.h"
#include "png_file.h"

namespace {

int usage() {
  std::cerr << "usage: lindra-icon SIZE OUT.png | lindra-icon OUT.ico" << std::endl;
  return 2;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

int writeIco(const lindra::platform::Icon& icon, const char* path) {
  const auto bytes = lindra::tools::icoFile(icon);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::cerr << "lindra-icon: could not write " << path << std::endl;
    return 1;
  }
  return 0;
}

int writePng(const lindra::platform::Icon& icon, const char* sizeText, const char* path) {
  const int size = std::atoi(sizeText);
  if (size <= 0 || size > icon.width) {
    std::cerr << "lindra-icon: size must be between 1 and " << icon.width << ", not " << sizeText
              << std::endl;
    return 2;
  }
  if (auto failure = lindra::tools::writePng(icon, size, path)) {
    std::cerr << "lindra-icon: could not write " << path << ": " << *failure << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const lindra::platform::Icon icon = lindra::platform::applicationIcon();
  if (argc == 2 && endsWith(argv[1], ".ico")) return writeIco(icon, argv[1]);
  if (argc == 3 && endsWith(argv[2], ".png")) return writePng(icon, argv[1], argv[2]);
  return usage();
}
