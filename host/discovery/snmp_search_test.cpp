/*
 * Checks the request by encoding and decoding it, and the reading of answers by feeding encoded
 * responses to snmpSighting. The helpers build an agent's reply from the request itself, so
 * version, community, request id and object identifiers match unless a test changes the request or
 * the bytes. The cases cover a full QL answer, answers where description and status disagree about
 * the device, and bytes that must give no sighting.
 */
#include "discovery/snmp_search.h"

#include <gtest/gtest.h>

#include "print/printer_status.h"
#include "testing/ql_status_bytes.h"

namespace lindra::discovery {
namespace {

using Bytes = std::vector<std::uint8_t>;

snmp::Value octets(const Bytes& bytes) {
  snmp::Value value;
  value.kind = snmp::Value::Kind::OctetString;
  value.bytes = bytes;
  return value;
}

snmp::Value octets(const std::string& text) { return octets(Bytes(text.begin(), text.end())); }

// An agent's answer to `request`: description, name and status as given.
Bytes answer(const snmp::GetRequest& request, snmp::Value description, snmp::Value name, snmp::Value status,
             std::int64_t errorStatus = 0) {
  snmp::GetResponse response{request.version, request.community, request.requestId, errorStatus, 0, {}};
  // With an error status the bindings stay empty and the three values are dropped, which lets a
  // caller pass {} for them.
  if (errorStatus == 0) {
    response.varBinds = {{request.oids[0], std::move(description)},
                         {request.oids[1], std::move(name)},
                         {request.oids[2], std::move(status)}};
  }
  return snmp::encodeGetResponse(response);
}

Bytes statusBytes(const testing::QlStatusFields& fields) {
  const auto bytes = testing::qlStatusBytes(fields);
  return Bytes(bytes.begin(), bytes.end());
}

TEST(SnmpSearch, TheRequestIsOneV1GetOfDescriptionNameAndStatus) {
  const snmp::GetRequest request = searchRequest(77);
  // std::get throws if decoding gave anything but a request, so a message that cannot be read back
  // fails the test here.
  const auto decoded = std::get<snmp::GetRequest>(snmp::decodeGetRequest(snmp::encodeGetRequest(request)));
  EXPECT_EQ(decoded.version, snmp::Version::V1);
  EXPECT_EQ(decoded.community, "public");
  EXPECT_EQ(decoded.requestId, 77);
  EXPECT_EQ(decoded.oids,
            (std::vector<snmp::Oid>{print::kDeviceDescriptionOid, kSystemNameOid, print::kQlStatusOid}));
}

TEST(SnmpSearch, AQlsAnswerGivesModelRollAndState) {
  const snmp::GetRequest request = searchRequest(5);
  struct Case {
    testing::QlStatusFields fields;
    std::string roll;
    std::string state;
  };
  // Each row changes a few fields of a default status and gives the texts expected from it. The
  // first row, with nothing changed, is the idle printer: no errors, not printing, not busy, so
  // "ready".
  const Case cases[] = {
      {{}, "62 mm continuous tape", "ready"},
      {{.error2 = 0x10, .widthMm = 52, .mediaType = 0x0B, .lengthMm = 29},
       "52 x 29 mm die-cut labels",
       "cover open"},
      {{.error1 = 0x01, .widthMm = 0, .mediaType = 0}, "no roll", "no media"},
      {{.phase = 1}, "62 mm continuous tape", "printing"},
  };
  for (const Case& c : cases) {
    // A failure in the loop is reported with the expected state, which tells the rows apart.
    SCOPED_TRACE(c.state);
    const auto seen = snmpSighting(request, "192.0.2.20",
                                   answer(request, octets("Brother QL-820NWB"), octets("BRW0080927AABB"),
                                          octets(statusBytes(c.fields))));
    // Stops the test when there is no sighting, since the lines below dereference it.
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->by, FoundBy::Snmp);
    EXPECT_EQ(seen->address, "192.0.2.20");
    EXPECT_TRUE(seen->isQl);
    EXPECT_EQ(seen->model, "QL-820NWB");
    EXPECT_EQ(seen->name, "BRW0080927AABB");
    EXPECT_EQ(seen->roll, c.roll);
    EXPECT_EQ(seen->state, c.state);
  }
}

TEST(SnmpSearch, WhichAnswersSayQl) {
  const snmp::GetRequest request = searchRequest(9);
  // Another maker's printer: its description names no QL and it has no QL status.
  auto seen = snmpSighting(request, "192.0.2.40",
                           answer(request, octets("HP LaserJet 4000"), octets("office"), octets("")));
  ASSERT_TRUE(seen.has_value());
  // The empty status is still an octet string, so it reaches the decoder; it must not decode, or
  // isQl would turn true.
  EXPECT_FALSE(seen->isQl);
  EXPECT_EQ(seen->model, "HP LaserJet 4000");
  // A v1 agent without the status object answers noSuchName for the whole GET.
  seen = snmpSighting(request, "192.0.2.41", answer(request, {}, {}, {}, 2));
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->isQl);
  // A QL status alone, with a hostile description and an unknown model code.
  seen = snmpSighting(request, "192.0.2.42",
                      answer(request, octets("<img src=x onerror=alert(1)>\n"),
                             octets(Bytes{0x01, 'n', 0x7f}), octets(statusBytes({.model = 0x77}))));
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->isQl);
  // The bytes 0x01 and 0x7f around the letter are gone, so control characters from the network do
  // not reach the name.
  EXPECT_EQ(seen->name, "n");
  // This text starts with "QL " and not "QL-", so it wins only because the description named no
  // model. Had the description named one, that one would have stayed.
  EXPECT_EQ(seen->model, "QL printer (model code 0x77)");
  // A description that names a QL, with a status that is not one.
  seen = snmpSighting(request, "192.0.2.43",
                      answer(request, octets("Brother QL-1110NWB"), octets(""), octets(Bytes{1, 2, 3})));
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->isQl);
  EXPECT_EQ(seen->model, "QL-1110NWB");
  // Three bytes do not decode as a status, so the roll is never filled in, while the model above
  // still comes from the description.
  EXPECT_EQ(seen->roll, "");
}

TEST(SnmpSearch, BytesThatAnswerAnotherRequestOrNoneAreNoSighting) {
  const snmp::GetRequest request = searchRequest(9);
  const snmp::GetRequest other = searchRequest(10);
  const Bytes good = answer(request, octets("Brother QL-820NWB"), octets(""), octets(""));
  EXPECT_FALSE(snmpSighting(request, "192.0.2.9", answer(other, octets("x"), octets(""), octets(""))));
  // The same answer one byte short must be refused; the last check accepts it whole, so the
  // missing byte alone makes the difference.
  EXPECT_FALSE(snmpSighting(request, "192.0.2.9", Bytes(good.begin(), good.end() - 1)));
  EXPECT_FALSE(snmpSighting(request, "192.0.2.9", Bytes{}));
  EXPECT_TRUE(snmpSighting(request, "192.0.2.9", good));
}

}  // namespace
}  // namespace lindra::discovery
