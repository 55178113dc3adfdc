/*
 * Checks qlModelIn against texts that do and do not name a QL printer, and mergeSightings against
 * lists of sightings built by the two helpers. The helpers mirror what each way of searching can
 * tell: one gives a port, the other a roll and a state. The merge tests cover the choice between
 * facts, the QL verdict, the fallbacks for a name and the row limit.
 */
#include "discovery/found_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lindra::discovery {
namespace {

TEST(QlModel, NamesTheModelOnlyWhenTheTextNamesAQl) {
  struct Case {
    const char* text;
    const char* model;  // "" for none
  };
  const Case cases[] = {
      {"Brother QL-820NWB", "QL-820NWB"},
      {"(Brother QL-810W)", "QL-810W"},
      {"brother ql-1110nwb series", "QL-1110NWB"},
      {"QL-800", "QL-800"},
      {"HP LaserJet 4000", ""},
      {"Brother HL-L2350DW", ""},
      {"XQL-820", ""},
      {"QL-", ""},
      {"QL-x", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto model = qlModelIn(c.text);
    // An absent model is read as the empty text, which is how the table writes "none".
    EXPECT_EQ(model.value_or(""), c.model);
  }
}

Sighting dnsSd(std::string address, std::string name, std::string model, bool ql, std::uint16_t port = 9100) {
  Sighting seen;
  seen.by = FoundBy::DnsSd;
  seen.address = std::move(address);
  seen.port = port;
  seen.name = std::move(name);
  seen.model = std::move(model);
  seen.isQl = ql;
  return seen;
}

// The port stays unset, so a row built from such sightings alone keeps the default kRawPrintPort.
Sighting snmp(std::string address, std::string name, std::string model, bool ql, std::string roll = "",
              std::string state = "") {
  Sighting seen;
  seen.by = FoundBy::Snmp;
  seen.address = std::move(address);
  seen.name = std::move(name);
  seen.model = std::move(model);
  seen.isQl = ql;
  seen.roll = std::move(roll);
  seen.state = std::move(state);
  return seen;
}

TEST(MergeSightings, OneRowPerAddressWithEachWaysBestFacts) {
  const std::vector<Sighting> sightings = {
      snmp("192.0.2.10", "BRW0080927AABB", "QL-820NWB", true, "62 mm continuous tape", "ready"),
      dnsSd("192.0.2.10", "Brother QL-820NWB", "QL-820NWB", true, 9101),
      // The same service heard on a second interface.
      dnsSd("192.0.2.10", "Brother QL-820NWB", "QL-820NWB", true, 9101),
      snmp("192.0.2.9", "", "QL-810W", true, "52 x 29 mm die-cut labels", "cover open"),
      dnsSd("192.0.2.30", "Label printer", "QL-1110NWB", true),
      snmp("192.0.2.40", "office", "HP LaserJet 4000", false),
      dnsSd("192.0.2.50", "Some device", "", false),
  };
  const std::vector<FoundPrinter> rows = mergeSightings(sightings);
  ASSERT_EQ(rows.size(), 3u);
  // In the order of the addresses' numbers.
  EXPECT_EQ(rows[0].address, "192.0.2.9");
  EXPECT_EQ(rows[0].name, "QL-810W");  // no DNS-SD name and no own name: the model
  EXPECT_EQ(rows[0].port, kRawPrintPort);
  EXPECT_EQ(rows[0].state, "cover open");
  EXPECT_TRUE(rows[0].bySnmp);
  EXPECT_FALSE(rows[0].byDnsSd);

  EXPECT_EQ(rows[1].address, "192.0.2.10");
  EXPECT_EQ(rows[1].name, "Brother QL-820NWB");  // the instance name before the device's own
  EXPECT_EQ(rows[1].model, "QL-820NWB");
  // 9101 differs from the default, so it can only have come from the DNS-SD sighting, although the
  // SNMP sighting without a port was merged first.
  EXPECT_EQ(rows[1].port, 9101);
  EXPECT_EQ(rows[1].roll, "62 mm continuous tape");
  EXPECT_TRUE(rows[1].byDnsSd);
  EXPECT_TRUE(rows[1].bySnmp);

  EXPECT_EQ(rows[2].address, "192.0.2.30");
  // DNS-SD tells nothing of the loaded roll, so it stays empty where SNMP did not answer.
  EXPECT_EQ(rows[2].roll, "");
  EXPECT_TRUE(rows[2].byDnsSd);
  EXPECT_FALSE(rows[2].bySnmp);
}

TEST(MergeSightings, OneWaysWordThatItIsAQlIsEnough) {
  // DNS-SD without model keys; SNMP's status says QL.
  auto rows =
      mergeSightings({dnsSd("192.0.2.5", "printer", "", false), snmp("192.0.2.5", "", "QL-820NWB", true)});
  ASSERT_EQ(rows.size(), 1u);
  // The name comes from the sighting that did not know the device as a QL printer, the model from
  // the one that did: both feed the same row.
  EXPECT_EQ(rows[0].name, "printer");
  EXPECT_EQ(rows[0].model, "QL-820NWB");
  // The device's own name stands in for a missing instance name.
  rows = mergeSightings({snmp("192.0.2.6", "BRW1", "QL-800", true)});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "BRW1");
}

TEST(MergeSightings, OffersAtMostTheLimit) {
  std::vector<Sighting> many;
  many.reserve(301);
  for (int i = 0; i < 300; ++i) {
    many.push_back(
        snmp("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), "", "QL-800", true));
  }
  many.push_back(snmp("", "", "QL-800", true));  // no address: nothing to point at
  EXPECT_EQ(mergeSightings(many).size(), kMaxFoundPrinters);
}

}  // namespace
}  // namespace lindra::discovery
