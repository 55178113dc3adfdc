/*
 * Checks decodeQlStatus and rollName on blocks built by qlStatusBytes, where a test sets the
 * fields it cares about and the rest keep the builder's defaults. decoded() unwraps a status that
 * should be good, while the last test alters a valid block to reach the refusals.
 */
#include "print/ql_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/ql_status_bytes.h"

namespace lindra::print {
namespace {

using testing::qlStatusBytes;
using testing::QlStatusFields;
using Words = std::vector<std::string>;

QlStatus decoded(const QlStatusFields& fields) {
  const auto bytes = qlStatusBytes(fields);
  auto status = decodeQlStatus(bytes);
  // The message is evaluated only when the check fails, and then the variant does hold a string;
  // on success this std::get would throw.
  EXPECT_TRUE(std::holds_alternative<QlStatus>(status)) << std::get<std::string>(status);
  // After a failure an empty status is returned, so the caller's remaining checks still run.
  return std::holds_alternative<QlStatus>(status) ? std::get<QlStatus>(status) : QlStatus{};
}

TEST(QlStatus, ModelRollAndPhaseAreRead) {
  // The empty case pins the builder's defaults. 0x4A and 0x4B are the second codes for tape and
  // die-cut labels, 0x50 is a model without a name, and 0x11 a media type without one.
  const struct {
    QlStatusFields fields;
    const char* model;
    const char* roll;
    bool printing;
  } cases[] = {
      {{}, "QL-820NWB", "62 mm continuous tape", false},
      {{.model = 0x38, .widthMm = 50, .mediaType = 0x4A}, "QL-800", "50 mm continuous tape", false},
      {{.model = 0x39, .widthMm = 52, .mediaType = 0x0B, .lengthMm = 29, .phase = 1},
       "QL-810W",
       "52 x 29 mm die-cut labels",
       true},
      {{.widthMm = 54, .mediaType = 0x4B, .lengthMm = 29}, "QL-820NWB", "54 x 29 mm die-cut labels", false},
      {{.widthMm = 29}, "QL-820NWB", "29 mm continuous tape", false},
      {{.model = 0x50, .widthMm = 0, .mediaType = 0x00}, "QL printer (model code 0x50)", "no roll", false},
      {{.widthMm = 62, .mediaType = 0x11}, "QL-820NWB", "62 mm media of type 0x11", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roll);
    const QlStatus status = decoded(c.fields);
    EXPECT_EQ(status.model, c.model);
    EXPECT_EQ(rollName(status.roll), c.roll);
    EXPECT_EQ(status.printing, c.printing);
    EXPECT_TRUE(status.errors.empty());
  }
}

TEST(QlStatus, EveryErrorBitIsSaidInWordsAndBusyOnesAreKeptApart) {
  // All 16 bits are set: 13 land in errors and 3 in busy, each list in table order with error byte
  // 1 first.
  const QlStatus all = decoded({.error1 = 0xFF, .error2 = 0xFF});
  EXPECT_EQ(all.errors,
            (Words{"no media", "end of media", "cutter jam", "error 1 bit 0x08", "printer turned off",
                   "error 1 bit 0x40", "fan error", "replace media", "communication error", "cover open",
                   "error 2 bit 0x20", "media cannot be fed", "system error"}));
  EXPECT_EQ(all.busy, (Words{"printer in use", "expansion buffer full", "communication buffer full"}));

  // A notification must not add an error, and neither must an empty printer on the next line: just
  // the set error bits speak.
  EXPECT_EQ(decoded({.error2 = 0x10, .notification = 0x01}).errors, Words{"cover open"});
  EXPECT_EQ(decoded({.error1 = 0x02, .widthMm = 0, .mediaType = 0}).errors, Words{"end of media"});
}

TEST(QlStatus, BytesThatAreNotAStatusAreRefused) {
  auto bytes = qlStatusBytes({});
  const auto refusal = [](std::span<const std::uint8_t> b) {
    auto status = decodeQlStatus(b);
    return std::holds_alternative<std::string>(status) ? std::get<std::string>(status) : "decoded";
  };
  EXPECT_EQ(refusal(bytes), "decoded");
  EXPECT_EQ(refusal(std::span(bytes).first(31)), "the printer's status has 31 bytes, not 32");
  EXPECT_EQ(refusal(std::span(bytes).first(2)), "not a QL printer's status");
  // An empty span has no first byte, so this passes only if the size is tested before the lead.
  EXPECT_EQ(refusal({}), "not a QL printer's status");
  std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
  // One byte too many is refused as well: 32 is an exact length, not a minimum.
  longer.push_back(0);
  EXPECT_EQ(refusal(longer), "the printer's status has 33 bytes, not 32");
  // Altered last, because the checks above need the valid lead bytes.
  bytes[2] = 0x43;  // another maker's device
  EXPECT_EQ(refusal(bytes), "not a QL printer's status");
}

}  // namespace
}  // namespace lindra::print
