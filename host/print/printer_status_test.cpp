/*
 * Drives readPrinterStatus and communityProblem with scripted datagrams standing in for a device.
 * agent() decodes the request it is handed and answers its two variables by position, with values
 * made by the octets and ofKind helpers. whyNot flattens the outcome to one string, so a success
 * and a refusal are compared in the same way.
 */
#include "print/printer_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp/message.h"
#include "testing/ql_status_bytes.h"
#include "testing/scripted_datagrams.h"

namespace lindra::print {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ScriptedDatagrams;

// An agent that answers the status object with `status` and the device's
// description with `description`.
ScriptedDatagrams agent(snmp::Value status, snmp::Value description) {
  // The lambda copies both values, because it is run after this function has returned and its
  // parameters are gone.
  return ScriptedDatagrams([=](const Bytes& requestBytes) {
    const auto request = std::get<snmp::GetRequest>(snmp::decodeGetRequest(requestBytes));
    snmp::GetResponse response{request.version, request.community, request.requestId, 0, 0, {}};
    // Values are bound by position, not by looking at the object asked for, so the order of the
    // request decides which value is the status. at() throws if fewer than two objects were asked.
    response.varBinds = {{request.oids.at(0), status}, {request.oids.at(1), description}};
    return std::vector<Bytes>{snmp::encodeGetResponse(response)};
  });
}

snmp::Value octets(std::span<const std::uint8_t> bytes) {
  snmp::Value value;
  value.kind = snmp::Value::Kind::OctetString;
  value.bytes.assign(bytes.begin(), bytes.end());
  return value;
}

snmp::Value octets(const std::string& text) {
  return octets(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

snmp::Value ofKind(snmp::Value::Kind kind) {
  snmp::Value value;
  value.kind = kind;
  return value;
}

// Success becomes "read", so a failed comparison prints the reason the read was refused.
std::string whyNot(const std::variant<PrinterStatus, std::string>& read) {
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "read";
}

TEST(PrinterStatus, AQlStatusGivesModelRollMatchAndErrors) {
  // 0x10 is the cover open bit and 0x0B means die-cut, so widths 52 and 29 must come out as the
  // roll name and as the media id DIE_CUT_52_29.
  const auto bytes =
      testing::qlStatusBytes({.error2 = 0x10, .widthMm = 52, .mediaType = 0x0B, .lengthMm = 29});
  auto network = agent(octets(bytes), octets("Brother QL-820NWB\x01"));
  auto read = readPrinterStatus(network, "192.0.2.7", 161, "public");
  // Asserted rather than expected: the std::get below would throw if the read had given a reason
  // instead.
  ASSERT_EQ(whyNot(read), "read");
  const PrinterStatus& status = std::get<PrinterStatus>(read);
  EXPECT_EQ(status.status.model, "QL-820NWB");
  EXPECT_EQ(rollName(status.status.roll), "52 x 29 mm die-cut labels");
  EXPECT_EQ(status.match.mediaIds, std::vector<std::string>{"DIE_CUT_52_29"});
  EXPECT_EQ(status.status.errors, std::vector<std::string>{"cover open"});
  EXPECT_EQ(status.description, "Brother QL-820NWB");  // the control byte dropped

  // Both variables were asked in one request, status first.
  const auto request = std::get<snmp::GetRequest>(snmp::decodeGetRequest(network.requests.at(0)));
  EXPECT_EQ(request.oids, (std::vector<snmp::Oid>{kQlStatusOid, kDeviceDescriptionOid}));
}

TEST(PrinterStatus, WhatIsNotAQlStatusMakesItUnavailable) {
  const auto bytes = testing::qlStatusBytes({});
  const snmp::Value missing = ofKind(snmp::Value::Kind::NoSuchInstance);
  // The 32 zero bytes have the right length and fail on the lead bytes; the first 20 bytes of a
  // valid status have the right lead and fail on length.
  const struct {
    snmp::Value status;
    const char* why;
  } cases[] = {
      {octets("\x80\x20\x43 another device's status"), "not a QL printer's status"},
      {octets(std::string(32, '\0')), "not a QL printer's status"},
      {octets(std::span(bytes).first(20)), "the printer's status has 20 bytes, not 32"},
      {ofKind(snmp::Value::Kind::Integer), "not a QL printer's status"},
      {ofKind(snmp::Value::Kind::NoSuchObject), "the device does not offer a QL printer's status"},
      {missing, "the device does not offer a QL printer's status"},
  };
  // The description is missing in each case, so the reason has to come from the status value
  // alone.
  for (const auto& c : cases) {
    auto network = agent(c.status, missing);
    EXPECT_EQ(whyNot(readPrinterStatus(network, "192.0.2.7", 161, "public")), c.why);
  }
  // No description is no fault.
  auto network = agent(octets(bytes), missing);
  EXPECT_EQ(whyNot(readPrinterStatus(network, "192.0.2.7", 161, "public")), "read");
}

TEST(PrinterStatus, ACommunityThatCannotBeSentIsNamed) {
  EXPECT_EQ(communityProblem("public"), std::nullopt);
  EXPECT_EQ(communityProblem(std::string(255, 'x')), std::nullopt);
  // Bytes above 0x7F pass, so a UTF-8 community is accepted; the 255 limit counts bytes, not
  // characters.
  EXPECT_EQ(communityProblem("caf\xC3\xA9"), std::nullopt);
  EXPECT_EQ(communityProblem(std::string(256, 'x')), "the SNMP community has 256 bytes, more than 255");
  EXPECT_EQ(communityProblem("pub\tlic"), "the SNMP community holds a control character");
  // The explicit length keeps the zero byte inside the string; built from the literal alone it
  // would end after "a".
  EXPECT_EQ(communityProblem(std::string("a\0b", 3)), "the SNMP community holds a control character");
  EXPECT_EQ(communityProblem("a\x7F"), "the SNMP community holds a control character");
}

}  // namespace
}  // namespace lindra::print
