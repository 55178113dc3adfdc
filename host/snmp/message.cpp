/*
 * Translates between SNMP GET messages and their BER bytes. Encoding runs from the inside out,
 * each finished layer becoming the content of the next; decoding opens the same layers from the
 * outside in, with one BerReader per layer. Requests and responses share one layout, so both
 * directions go through encodeMessage and decodeMessage and differ in the body's tag. Decoding
 * gives either a complete result or a one-line reason, and the result owns copies of its data, so
 * the input buffer may go away afterwards.
 */
#include "snmp/message.h"

#include <array>
#include <limits>
#include <optional>

namespace lindra::snmp {

namespace {

// Context-specific, constructed tags: 0x80 | 0x20 plus the message type's number, 0 for a request
// and 2 for a response.
constexpr std::uint8_t kGetRequestPdu = 0xA0;
constexpr std::uint8_t kGetResponsePdu = 0xA2;
// A variable binding's value may be one of these context tags (v2c).
constexpr std::uint8_t kNoSuchObject = 0x80;
constexpr std::uint8_t kNoSuchInstance = 0x81;
constexpr std::uint8_t kEndOfMibView = 0x82;
// Set in a tag whose content is itself made of elements.
constexpr std::uint8_t kConstructedBit = 0x20;

// A view without a copy, so the text must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// std::nullopt has two causes: the element could not be read, and then the reader holds a fault,
// or its content is empty or longer than 8 bytes, and then the reader has no fault and can go on.
// Callers need to tell the two apart, or they would return an empty reason.
std::optional<std::int64_t> readInteger(BerReader& reader, const char* what) {
  auto element = reader.next(tag::kInteger, what);
  if (!element) return std::nullopt;
  return decodeInteger(element->content);
}

// Converts one element to a Value that no longer refers to the message buffer. std::nullopt means
// that the content does not fit the tag; the caller words the reason, since it knows the
// variable's name.
std::optional<Value> readValue(const Element& element) {
  Value value;
  value.tag = element.tag;
  switch (element.tag) {
    case tag::kInteger: {
      auto integer = decodeInteger(element.content);
      if (!integer) return std::nullopt;
      value.kind = Value::Kind::Integer;
      value.integer = *integer;
      return value;
    }
    case tag::kOctetString:
      value.kind = Value::Kind::OctetString;
      value.bytes.assign(element.content.begin(), element.content.end());
      return value;
    case tag::kNull:
      if (!element.content.empty()) return std::nullopt;
      value.kind = Value::Kind::Null;
      return value;
    case tag::kObjectId: {
      auto oid = decodeOid(element.content);
      if (!oid) return std::nullopt;
      value.kind = Value::Kind::ObjectId;
      value.oid = std::move(*oid);
      return value;
    }
    case kNoSuchObject:
    case kNoSuchInstance:
    case kEndOfMibView:
      // These markers carry their whole meaning in the tag, so any content makes them malformed.
      if (!element.content.empty()) return std::nullopt;
      value.kind = element.tag == kNoSuchObject     ? Value::Kind::NoSuchObject
                   : element.tag == kNoSuchInstance ? Value::Kind::NoSuchInstance
                                                    : Value::Kind::EndOfMibView;
      return value;
    default:
      // Other primitive types are kept as raw bytes under their own tag: a Counter32 (0x41) passes
      // and appendValue can write it back unchanged. A constructed one such as 0x30 is refused,
      // because its nested elements would go unchecked.
      if (element.tag & kConstructedBit) return std::nullopt;
      value.kind = Value::Kind::Other;
      value.bytes.assign(element.content.begin(), element.content.end());
      return value;
  }
}

// The counterpart of readValue. The kind decides which tag is written; value.tag counts only for
// Other, so changing the tag of any other kind has no effect on the output.
void appendValue(std::vector<std::uint8_t>& out, const Value& value) {
  switch (value.kind) {
    case Value::Kind::Integer:
      appendInteger(out, value.integer);
      return;
    case Value::Kind::OctetString:
      appendOctetString(out, value.bytes);
      return;
    case Value::Kind::Null:
      appendNull(out);
      return;
    case Value::Kind::ObjectId:
      appendOid(out, value.oid);
      return;
    case Value::Kind::NoSuchObject:
      appendElement(out, kNoSuchObject, {});
      return;
    case Value::Kind::NoSuchInstance:
      appendElement(out, kNoSuchInstance, {});
      return;
    case Value::Kind::EndOfMibView:
      appendElement(out, kEndOfMibView, {});
      return;
    case Value::Kind::Other:
      appendElement(out, value.tag, value.bytes);
      return;
  }
}

// Each layer gets its own buffer, because its length must be known before its header can be
// written. The order of the fields is the order in which decodeMessage reads them.
std::vector<std::uint8_t> encodeMessage(Version version, std::string_view community, std::uint8_t pduTag,
                                        std::int64_t requestId, std::int64_t errorStatus,
                                        std::int64_t errorIndex, const std::vector<VarBind>& varBinds) {
  std::vector<std::uint8_t> bindings;
  for (const VarBind& varBind : varBinds) {
    std::vector<std::uint8_t> binding;
    appendOid(binding, varBind.name);
    appendValue(binding, varBind.value);
    appendElement(bindings, tag::kSequence, binding);
  }
  std::vector<std::uint8_t> pdu;
  appendInteger(pdu, requestId);
  appendInteger(pdu, errorStatus);
  appendInteger(pdu, errorIndex);
  appendElement(pdu, tag::kSequence, bindings);

  std::vector<std::uint8_t> message;
  // The enumerator's number goes out as it is; decodeMessage accepts 0 and 1.
  appendInteger(message, static_cast<std::int64_t>(version));
  appendOctetString(message, bytesOf(community));
  appendElement(message, pduTag, pdu);

  std::vector<std::uint8_t> out;
  appendElement(out, tag::kSequence, message);
  return out;
}

// Reads a whole message whose body carries `pduTag`.
std::variant<GetResponse, std::string> decodeMessage(std::span<const std::uint8_t> bytes, std::uint8_t pduTag,
                                                     const char* pduName) {
  // Tested before any parsing, so an oversized message costs no work; exactly kMaxMessageBytes is
  // still accepted.
  if (bytes.size() > kMaxMessageBytes) {
    return "the answer has " + std::to_string(bytes.size()) + " bytes, more than " +
           std::to_string(kMaxMessageBytes) + " that an answer may have";
  }
  BerReader top(bytes);
  const auto message = top.next(tag::kSequence, "the message");
  // Either failure leaves a reason in the reader, so the returned text is never empty.
  if (!message || !top.expectEnd("the message")) return top.fault();

  GetResponse response;
  BerReader fields(message->content);
  const auto version = readInteger(fields, "the version");
  // The reader's fault goes first. Past this line, a missing version means that its integer was
  // well framed but could not be decoded.
  if (!fields.fault().empty()) return fields.fault();
  if (!version || (*version != 0 && *version != 1)) return std::string("the answer is not SNMP v1 or v2c");
  response.version = static_cast<Version>(*version);

  const auto community = fields.next(tag::kOctetString, "the community");
  if (!community) return fields.fault();
  response.community.assign(community->content.begin(), community->content.end());

  // Read with whatever tag it has, so that another message type gets the clearer reason below
  // instead of "has the wrong type".
  const auto pdu = fields.next("the answer's body");
  if (!pdu || !fields.expectEnd("the answer's body")) return fields.fault();
  if (pdu->tag != pduTag) return std::string("the message is not a ") + pduName;

  BerReader body(pdu->content);
  // No check is needed after each read: once one fails, the later ones return std::nullopt as well
  // and the first reason stays. A body cut off inside the request id therefore fails at the list
  // check with the request id's reason.
  const auto requestId = readInteger(body, "the request id");
  const auto errorStatus = readInteger(body, "the error status");
  const auto errorIndex = readInteger(body, "the error index");
  const auto list = body.next(tag::kSequence, "the variable list");
  if (!list || !body.expectEnd("the variable list")) return body.fault();
  // decodeInteger accepts up to 64 bits, so the range is checked before the narrowing cast:
  // 2147483648 is refused here instead of turning into a negative id that could match another
  // request.
  if (!requestId || *requestId < std::numeric_limits<std::int32_t>::min() ||
      *requestId > std::numeric_limits<std::int32_t>::max()) {
    return std::string("the request id is no 32-bit integer");
  }
  // Reached when the framing was right but the content was not, for example an error status of
  // nine bytes.
  if (!errorStatus || !errorIndex) return std::string("the error status is no valid integer");
  response.requestId = static_cast<std::int32_t>(*requestId);
  response.errorStatus = *errorStatus;
  response.errorIndex = *errorIndex;

  BerReader bindings(list->content);
  // An empty list is valid and leaves varBinds empty. Each pass consumes at least a two-byte
  // header or returns, so the loop ends.
  while (!bindings.atEnd()) {
    const auto binding = bindings.next(tag::kSequence, "a variable");
    if (!binding) return bindings.fault();
    BerReader parts(binding->content);
    const auto name = parts.next(tag::kObjectId, "a variable's name");
    const auto value = parts.next("a variable's value");
    if (!name || !value || !parts.expectEnd("a variable's value")) return parts.fault();
    // Decoded before the value, so that a bad value can be reported under its variable's name.
    auto oid = decodeOid(name->content);
    if (!oid) return std::string("a variable's name is no valid object identifier");
    auto read = readValue(*value);
    if (!read) return "the value of " + oidText(*oid) + " is no valid encoding";
    // The name is moved only now, after its last use in the error text.
    response.varBinds.push_back({std::move(*oid), std::move(*read)});
  }
  return response;
}

}  // namespace

std::variant<GetResponse, std::string> decodeGetResponse(std::span<const std::uint8_t> bytes) {
  return decodeMessage(bytes, kGetResponsePdu, "GetResponse");
}

// Decodes into a GetResponse as a temporary holder, then moves the community and the names out of
// it. The error fields and the values of the bindings are dropped, although they must still be
// well formed for the request to be accepted.
std::variant<GetRequest, std::string> decodeGetRequest(std::span<const std::uint8_t> bytes) {
  auto decoded = decodeMessage(bytes, kGetRequestPdu, "GetRequest");
  if (auto* reason = std::get_if<std::string>(&decoded)) return *reason;
  auto& message = std::get<GetResponse>(decoded);
  // The empty braces start oids empty; the loop then fills it in the order of the message.
  GetRequest request{message.version, std::move(message.community), message.requestId, {}};
  for (auto& binding : message.varBinds) request.oids.push_back(std::move(binding.name));
  return request;
}

std::vector<std::uint8_t> encodeGetResponse(const GetResponse& response) {
  return encodeMessage(response.version, response.community, kGetResponsePdu, response.requestId,
                       response.errorStatus, response.errorIndex, response.varBinds);
}

std::vector<std::uint8_t> encodeGetRequest(const GetRequest& request) {
  std::vector<VarBind> varBinds;
  // A request asks by name alone, but each binding needs a value in its second place, so a default
  // Value fills it.
  for (const Oid& oid : request.oids) varBinds.push_back({oid, Value{}});
  // The two zeros are the error status and error index, which a request has to carry although they
  // only mean something in a response.
  return encodeMessage(request.version, request.community, kGetRequestPdu, request.requestId, 0, 0, varBinds);
}

// The status is the index into the table, so the order of the names must not change: 5 gives
// "genErr" and 18 "inconsistentName". Numbers outside the table, negative ones included, come back
// as text such as "error 19", so an odd answer can still be reported.
std::string errorStatusName(std::int64_t status) {
  static constexpr std::array<const char*, 19> kNames = {"noError",
                                                         "tooBig",
                                                         "noSuchName",
                                                         "badValue",
                                                         "readOnly",
                                                         "genErr",
                                                         "noAccess",
                                                         "wrongType",
                                                         "wrongLength",
                                                         "wrongEncoding",
                                                         "wrongValue",
                                                         "noCreation",
                                                         "inconsistentValue",
                                                         "resourceUnavailable",
                                                         "commitFailed",
                                                         "undoFailed",
                                                         "authorizationError",
                                                         "notWritable",
                                                         "inconsistentName"};
  if (status >= 0 && status < static_cast<std::int64_t>(kNames.size())) {
    return kNames[static_cast<std::size_t>(status)];
  }
  return "error " + std::to_string(status);
}

}  // namespace lindra::snmp
