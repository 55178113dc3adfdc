// Serving the interface files: path handling, fallbacks, MIME types and the
// bytes compared with the built files.
#include "assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lindra {
namespace {

std::string readBuiltFile(const std::string& name) {
  std::ifstream in(std::string(LINDRA_UI_DIST_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "missing built file " << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The script's and the stylesheet's paths in the built interface, from the
// one list the interface build names them by (ui/asset-names.json).
const std::string kScript = LINDRA_SCRIPT_ASSET;
const std::string kStyle = LINDRA_STYLE_ASSET;

// The path with the dot before its extension written as the escape.
std::string escapedDot(const std::string& path, const std::string& escape) {
  const auto dot = path.rfind('.');
  return path.substr(0, dot) + escape + path.substr(dot + 1);
}

struct Served {
  std::string request;
  std::string file;  // built file whose bytes are expected
  std::string mime;
};

class ServedFromTable : public testing::TestWithParam<Served> {};

// An answer is the built file's bytes and a type, nothing more: no policy
// header or element, script or nonce is added on the way.
TEST_P(ServedFromTable, AnswersWithTheFileAndItsType) {
  const auto& c = GetParam();
  const Asset asset = lookupAsset(c.request);
  EXPECT_EQ(asset.mimeType, c.mime);
  EXPECT_TRUE(asset.bytes == readBuiltFile(c.file)) << "bytes differ from " << c.file;
}

INSTANTIATE_TEST_SUITE_P(Paths, ServedFromTable,
                         testing::Values(Served{"/", "index.html", "text/html"},
                                         Served{"", "index.html", "text/html"},
                                         Served{"/index.html", "index.html", "text/html"},
                                         Served{"index.html", "index.html", "text/html"},
                                         Served{"/index", "index.html", "text/html"},
                                         Served{"/" + kScript, kScript, "text/javascript"},
                                         Served{"/" + kScript + "/", kScript, "text/javascript"},
                                         Served{"/" + kStyle, kStyle, "text/css"},
                                         Served{"/" + escapedDot(kStyle, "%2E"), kStyle, "text/css"},
                                         Served{"/" + escapedDot(kStyle, "%2e"), kStyle, "text/css"},
                                         // Unknown paths get the document, typed by what was asked.
                                         Served{"/images/logo.png", "index.html", "text/html"},
                                         Served{"/assets/missing.js", "index.html", "text/javascript"},
                                         Served{"/%FF%FE", "index.html", "text/html"}));

// The document loads the script and the stylesheet by the names they are
// embedded under.
TEST(BuiltDocument, ReferencesTheScriptAndTheStylesheetByTheirEmbeddedNames) {
  const std::string document = readBuiltFile("index.html");
  EXPECT_NE(document.find("src=\"/" + kScript + "\""), std::string::npos) << document;
  EXPECT_NE(document.find("href=\"/" + kStyle + "\""), std::string::npos) << document;
}

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

TEST(LookupAsset, TriesHtmlThenIndexThenTheDocument) {
  const auto page = compress("page"), dirIndex = compress("dir index"), document = compress("document");
  const AssetRow table[] = {{"/page.html", page}, {"/dir/index.html", dirIndex}, {"/index.html", document}};
  EXPECT_EQ(lookupAsset("/page", table).bytes, "page");
  EXPECT_EQ(lookupAsset("/dir", table).bytes, "dir index");
  EXPECT_EQ(lookupAsset("/dir/", table).bytes, "dir index");
  EXPECT_EQ(lookupAsset("/elsewhere", table).bytes, "document");
  // Only one trailing "/" is dropped.
  EXPECT_EQ(lookupAsset("/page//", table).bytes, "document");
}

TEST(LookupAsset, ExpandsLargeFilesWhole) {
  std::string big;
  for (int i = 0; i < 200000; ++i) big += std::to_string(i) + ",";
  const auto packed = compress(big);
  const AssetRow table[] = {{"/index.html", packed}};
  EXPECT_TRUE(lookupAsset("/", table).bytes == big);
}

TEST(BrotliExpand, RefusesCorruptData) {
  const std::vector<unsigned char> garbage = {0xff, 0x00, 0x12, 0x34, 0x56};
  EXPECT_THROW(brotliExpand(garbage), std::runtime_error);
  auto truncated = compress(std::string(1000, 'x') + "tail");
  truncated.resize(truncated.size() / 2);
  EXPECT_THROW(brotliExpand(truncated), std::runtime_error);
}

TEST(PercentDecodeLossy, DecodesEscapesAndReplacesBrokenUtf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::pair<const char*, std::string> cases[] = {
      {"plain/path.css", "plain/path.css"},
      {"a%20b", "a b"},
      {"%E2%82%AC", "\xE2\x82\xAC"},                // a whole sequence
      {"%e2%82%ac", "\xE2\x82\xAC"},                // lower-case hex
      {"%FF", fffd},                                // never valid
      {"%C3", fffd},                                // cut short at the end
      {"%E2%82x", fffd + "x"},                      // one replacement for the broken prefix
      {"%ED%A0%80", fffd + fffd + fffd},            // surrogate code point
      {"%C0%AF", fffd + fffd},                      // overlong form
      {"%F4%90%80%80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"%zz%4", "%zz%4"},                           // not escapes: kept as written
      {"\xC3\xA9", "\xC3\xA9"},                     // raw UTF-8 passes
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(percentDecodeLossy(input), expected) << input;
  }
}

}  // namespace
}  // namespace lindra
