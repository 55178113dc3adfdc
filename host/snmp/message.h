#pragma once
// SNMP v1 and v2c messages for one GET: the GetRequest this program sends,
// and the GetResponse it reads back. An answer is network input: it is read
// whole, and anything malformed, oversized or followed by stray bytes is
// refused with a one-line reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "snmp/ber.h"

namespace lindra::snmp {

enum class Version : std::int64_t { V1 = 0, V2c = 1 };

// No answer this program asks for is near this size; an answer beyond it is
// refused before it is read. A community is at most 255 bytes.
inline constexpr std::size_t kMaxMessageBytes = 4096;
inline constexpr std::size_t kMaxCommunityBytes = 255;

struct GetRequest {
  Version version = Version::V2c;
  std::string community;
  std::int32_t requestId = 0;
  std::vector<Oid> oids;
};

std::vector<std::uint8_t> encodeGetRequest(const GetRequest& request);

// The value of one variable in an answer.
struct Value {
  enum class Kind {
    Integer,
    OctetString,
    Null,
    ObjectId,
    NoSuchObject,    // v2c: the agent has no such object
    NoSuchInstance,  // v2c: the object has no such instance
    EndOfMibView,
    Other,  // another primitive type (counters, time ticks, addresses): kept raw
  };
  Kind kind = Kind::Null;
  std::uint8_t tag = 0;
  std::int64_t integer = 0;
  std::vector<std::uint8_t> bytes;  // OCTET STRING or another type's content
  Oid oid;
};

struct VarBind {
  Oid name;
  Value value;
};

struct GetResponse {
  Version version = Version::V2c;
  std::string community;
  std::int32_t requestId = 0;
  std::int64_t errorStatus = 0;
  std::int64_t errorIndex = 0;
  std::vector<VarBind> varBinds;
};

// A GetResponse, or why the bytes are not one.
std::variant<GetResponse, std::string> decodeGetResponse(std::span<const std::uint8_t> message);

// The agent's side, for the printer stand-in and the tests: a GetRequest
// read back (its variables' values are dropped), and a GetResponse written.
std::variant<GetRequest, std::string> decodeGetRequest(std::span<const std::uint8_t> message);
std::vector<std::uint8_t> encodeGetResponse(const GetResponse& response);

// The name SNMP gives an error status ("noSuchName"), or "error {n}".
std::string errorStatusName(std::int64_t status);

}  // namespace lindra::snmp
