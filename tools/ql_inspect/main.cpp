// ql-inspect: checks a recorded QL raster stream, prints its header fields and
// writes the printed dots as an image that reads like the label.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "image_files.h"
#include "ql_stream.h"

namespace {

constexpr const char* kUsage =
    "usage: ql-inspect STREAM [--png OUT.png] [--pbm OUT.pbm] [--red-pbm OUT.pbm]\n"
    "Checks a recorded QL-820 raster stream, prints its header fields as \"name: value\" lines and\n"
    "writes the printed dots as an image 720 wide, one row per raster line, reading like the label\n"
    "(continuous-tape lines are turned back, die-cut lines are kept as sent). The PNG shows the red\n"
    "plane of two-colour tape in red; --pbm writes the black dots, --red-pbm the red ones.\n"
    "Exit status: 0 well formed, 1 malformed or unreadable, 2 wrong arguments.\n";

// Sends the usage text to stderr with status 2, whereas --help prints it to stdout and returns 0,
// so a caller can tell a mistake from a request.
int usage(const std::string& message) {
  std::fprintf(stderr, "ql-inspect: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "ql-inspect: %s\n", message.c_str());
  return 1;
}

// Works in a fixed order: arguments, reading, parsing, report, images. A wrong argument is refused
// before the stream file is opened. The report goes to stdout before the first image is written,
// so a failed image write returns 1 with the report already printed.
int run(int argc, char** argv) {
  std::string streamPath;
  std::string pngPath;
  std::string pbmPath;
  std::string redPbmPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--png" || arg == "--pbm" || arg == "--red-pbm") {
      // The next argument is taken as the file name whatever it looks like, and the ++i below
      // keeps the loop from reading it again. A repeated option keeps its last name.
      if (i + 1 >= argc) return usage(std::string(arg) + " needs a file name");
      (arg == "--png" ? pngPath : arg == "--pbm" ? pbmPath : redPbmPath) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + std::string(arg));
    } else if (streamPath.empty()) {
      streamPath = arg;
    } else {
      return usage("more than one stream given");
    }
  }
  if (streamPath.empty()) return usage("no stream given");

  std::ifstream in(streamPath, std::ios::binary);
  if (!in) return fail("Could not read " + streamPath);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) return fail("Could not read " + streamPath);

  auto parsed = lindra::qlinspect::parseQlStream(bytes);
  if (auto* problem = std::get_if<std::string>(&parsed)) {
    return fail(streamPath + " is not a well-formed stream: " + *problem);
  }
  const auto& stream = std::get<lindra::qlinspect::QlStream>(parsed);
  std::fputs(lindra::qlinspect::describe(stream).c_str(), stdout);

  const auto image = lindra::qlinspect::labelImage(stream);
  auto red = lindra::qlinspect::redLabelImage(stream);
  // Pads the red plane with all-zero rows up to the height of the black one: a single-colour
  // stream of 300 lines gets 300 blank rows, so --red-pbm still passes a full-height image to
  // writePbm. A two-colour stream already has one red row per line, because the parser refuses an
  // unpaired black record.
  red.resize(image.size());  // single-colour streams print no red dot
  if (!pngPath.empty()) {
    if (auto error = lindra::qlinspect::writePng(pngPath, image, red)) return fail(*error);
  }
  if (!pbmPath.empty()) {
    if (auto error = lindra::qlinspect::writePbm(pbmPath, image)) return fail(*error);
  }
  if (!redPbmPath.empty()) {
    if (auto error = lindra::qlinspect::writePbm(redPbmPath, red)) return fail(*error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A stream too large for memory must still end with a one-line message.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}
