/*
 * Builds messages with the encoders, alters single bytes or fields of them, and checks what the
 * decoders return. One request is compared byte for byte, which pins the encoding itself; the
 * round trips show only that encoder and decoder agree. The refusal tests mainly change one thing
 * in a good answer, so that a refusal points to that change.
 */
#include "snmp/message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lindra::snmp {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Oid kSysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
// 2435 is above 127, so BER writes this arc in two bytes: 19 * 128 + 3 gives 0x93 0x03.
const Oid kStatus = {1, 3, 6, 1, 4, 1, 2435, 3, 3, 9, 1, 6, 1, 0};

Value octets(const std::string& text) {
  Value value;
  value.kind = Value::Kind::OctetString;
  value.bytes.assign(text.begin(), text.end());
  return value;
}

// Encodes to 84 bytes, so the outer length is the single byte 82. Tests that index into the bytes
// rely on a length below 128, which keeps the version's content at index 4.
GetResponse goodResponse() {
  GetResponse response;
  response.version = Version::V2c;
  response.community = "public";
  response.requestId = 0x1234;
  response.varBinds = {{kStatus, octets("status")}, {kSysDescr, octets("Brother QL-820NWB")}};
  return response;
}

TEST(SnmpMessage, GetRequestIsWrittenAsAgentsExpectIt) {
  // What net-snmp's snmpget sends for "-v2c -c public ... sysDescr.0", its request id aside.
  const Bytes sent = encodeGetRequest({Version::V2c, "public", 0x1234, {kSysDescr}});
  // The lengths nest: 0x27 (39) is 3 bytes of version, 8 of community and 28 of PDU. The first two
  // arcs share one byte, 1 * 40 + 3 = 0x2B, so nine arcs take eight bytes.
  const Bytes exact = {0x30, 0x27, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xA0,
                       0x1A, 0x02, 0x02, 0x12, 0x34, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30,
                       0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};
  EXPECT_EQ(sent, exact);

  // Several variables in one request, read back by the agent's side.
  const GetRequest two{Version::V1, "c", -5, {kStatus, kSysDescr}};
  auto back = decodeGetRequest(encodeGetRequest(two));
  // The streamed std::get runs only when the assertion fails, which is when the variant holds the
  // reason; on success it would throw.
  ASSERT_TRUE(std::holds_alternative<GetRequest>(back)) << std::get<std::string>(back);
  EXPECT_EQ(std::get<GetRequest>(back).oids, two.oids);
  EXPECT_EQ(std::get<GetRequest>(back).requestId, -5);
  EXPECT_EQ(std::get<GetRequest>(back).version, Version::V1);
}

TEST(SnmpMessage, GetResponseReadsBackEveryValueKind) {
  GetResponse response = goodResponse();
  Value integer;
  integer.kind = Value::Kind::Integer;
  // Encoded as the one byte 0xD6, which reads back as 214 if the sign is not extended.
  integer.integer = -42;
  Value missing;
  missing.kind = Value::Kind::NoSuchInstance;
  Value ticks;
  ticks.kind = Value::Kind::Other;
  ticks.tag = 0x43;
  ticks.bytes = {0x01, 0x02};
  Value oid;
  oid.kind = Value::Kind::ObjectId;
  oid.oid = kSysDescr;
  response.varBinds.push_back({kSysDescr, integer});
  response.varBinds.push_back({kSysDescr, missing});
  response.varBinds.push_back({kSysDescr, ticks});
  response.varBinds.push_back({kSysDescr, oid});

  auto decoded = decodeGetResponse(encodeGetResponse(response));
  ASSERT_TRUE(std::holds_alternative<GetResponse>(decoded)) << std::get<std::string>(decoded);
  const GetResponse& read = std::get<GetResponse>(decoded);
  EXPECT_EQ(read.community, "public");
  EXPECT_EQ(read.requestId, 0x1234);
  ASSERT_EQ(read.varBinds.size(), 6u);
  EXPECT_EQ(read.varBinds[0].name, kStatus);
  EXPECT_EQ(read.varBinds[1].value.bytes, octets("Brother QL-820NWB").bytes);
  EXPECT_EQ(read.varBinds[2].value.integer, -42);
  EXPECT_EQ(read.varBinds[3].value.kind, Value::Kind::NoSuchInstance);
  EXPECT_EQ(read.varBinds[4].value.bytes, ticks.bytes);
  EXPECT_EQ(read.varBinds[4].value.tag, 0x43);
  EXPECT_EQ(read.varBinds[5].value.oid, kSysDescr);
}

TEST(SnmpMessage, EveryCutOfAnAnswerIsRefused) {
  const Bytes whole = encodeGetResponse(goodResponse());
  // The longest cut drops one byte: the outer length still says 82 while 81 content bytes remain.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    auto decoded = decodeGetResponse(std::span(whole).first(length));
    EXPECT_TRUE(std::holds_alternative<std::string>(decoded)) << "cut at " << length;
  }
}

TEST(SnmpMessage, MalformedOversizedAndTrailingAnswersAreRefused) {
  const Bytes whole = encodeGetResponse(goodResponse());
  const auto refusal = [](const Bytes& bytes) {
    auto decoded = decodeGetResponse(bytes);
    return std::holds_alternative<std::string>(decoded) ? std::get<std::string>(decoded) : "taken";
  };

  Bytes trailing = whole;
  trailing.push_back(0x00);
  EXPECT_EQ(refusal(trailing), "1 stray bytes follow the message");

  // Bytes after the variable list, inside the body: a length that lies
  // about where the list ends.
  Bytes lying = whole;
  // Index 1 is the outer length: raised from 82 to 83, it promises one byte more than the array
  // holds.
  lying[1] = static_cast<std::uint8_t>(lying[1] + 1);
  EXPECT_NE(refusal(lying), "taken");

  Bytes request = encodeGetRequest({Version::V2c, "public", 1, {kStatus}});
  EXPECT_EQ(refusal(request), "the message is not a GetResponse");

  Bytes v3 = whole;
  v3[4] = 3;  // the version's one content byte
  EXPECT_EQ(refusal(v3), "the answer is not SNMP v1 or v2c");

  GetResponse big = goodResponse();
  // The value alone fills the limit, so the headers around it push the message over; the expected
  // text takes the exact size from the encoded bytes.
  big.varBinds[0].value = octets(std::string(kMaxMessageBytes, 'x'));
  const Bytes oversized = encodeGetResponse(big);
  EXPECT_EQ(refusal(oversized), "the answer has " + std::to_string(oversized.size()) +
                                    " bytes, more than 4096 that an answer may have");

  GetResponse badNull = goodResponse();
  // Kind Other has the encoder write the tag and content as given, which lets the test form a NULL
  // of length 1.
  badNull.varBinds[0].value.kind = Value::Kind::Other;
  badNull.varBinds[0].value.tag = 0x05;  // NULL with content
  badNull.varBinds[0].value.bytes = {0x00};
  EXPECT_EQ(refusal(encodeGetResponse(badNull)),
            "the value of 1.3.6.1.4.1.2435.3.3.9.1.6.1.0 is no valid encoding");

  GetResponse constructed = goodResponse();
  constructed.varBinds[0].value.kind = Value::Kind::Other;
  // 0x30 has the constructed bit, 0x20, set, while Other stands for primitive types only.
  constructed.varBinds[0].value.tag = 0x30;
  EXPECT_EQ(refusal(encodeGetResponse(constructed)),
            "the value of 1.3.6.1.4.1.2435.3.3.9.1.6.1.0 is no valid encoding");

  EXPECT_EQ(refusal(Bytes{}), "the message is cut short");
  EXPECT_EQ(refusal(Bytes(65535, 0x30)),
            "the answer has 65535 bytes, more than 4096 that an answer may have");
}

TEST(SnmpMessage, ErrorStatusesHaveTheirNames) {
  EXPECT_EQ(errorStatusName(2), "noSuchName");
  EXPECT_EQ(errorStatusName(5), "genErr");
  EXPECT_EQ(errorStatusName(99), "error 99");
}

}  // namespace
}  // namespace lindra::snmp
