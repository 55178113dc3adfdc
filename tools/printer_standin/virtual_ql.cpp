/*
 * Keeps the state of a pretend label printer and derives both job outcomes and status bytes from
 * it. Settings change the state through apply, takeJob checks a job against it and may itself
 * record an error, and status turns the result into the 32-byte block. One mutex guards all of it,
 * so settings, jobs and status requests may come from different threads.
 */
#include "virtual_ql.h"

#include <charconv>

#include "testing/ql_status_bytes.h"

namespace lindra::standin {

namespace {

// The whole text must be digits. Reading "12x" stops before its end, "-1" has no unsigned reading
// and too large a number sets an error code, so each gives nullopt.
std::optional<std::size_t> wholeNumber(std::string_view text) {
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The print information command (ESC i z) of a job: media type, width, length.
struct JobMedia {
  std::uint8_t type = 0;
  std::uint8_t widthMm = 0;
  std::uint8_t lengthMm = 0;
};

std::optional<JobMedia> jobMedia(std::span<const std::uint8_t> stream) {
  // Looks for the three command bytes at any offset and takes the first match. The command needs
  // seven bytes from there, since type, width and length sit at offsets 4 to 6; the bound keeps
  // those reads inside the stream.
  for (std::size_t i = 0; i + 7 <= stream.size(); ++i) {
    if (stream[i] == 0x1B && stream[i + 1] == 0x69 && stream[i + 2] == 0x7A) {
      return JobMedia{stream[i + 4], stream[i + 5], stream[i + 6]};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> VirtualQl::apply(std::string_view setting) {
  // Splits at the first equals sign only, so "snmp=slow=700" has the key snmp and the value
  // "slow=700".
  const auto equals = setting.find('=');
  if (equals == std::string_view::npos) return "a setting is key=value, not " + std::string(setting);
  const std::string_view key = setting.substr(0, equals);
  const std::string_view value = setting.substr(equals + 1);
  std::lock_guard lock(mutex_);
  const auto bad = [&] { return "bad value for " + std::string(key) + ": " + std::string(value); };
  if (key == "roll") {
    if (value == "62") {
      roll_ = {62, 0, false};
    } else if (value == "50") {
      roll_ = {50, 0, false};
    } else if (value == "29") {
      roll_ = {29, 0, false};
    } else if (value == "52x29") {
      roll_ = {52, 29, true};
    } else if (value == "54x29") {
      roll_ = {54, 29, true};
    } else {
      return bad();
    }
    // A new roll: whatever the old one caused is gone.
    noMedia_ = endOfMedia_ = replaceMedia_ = false;
    // The countdown belongs to the old roll, so end-after has to be set after roll, not before it.
    endAfter_.reset();
  } else if (key == "cover") {
    if (value != "open" && value != "closed") return bad();
    coverOpen_ = value == "open";
  } else if (key == "media") {
    if (value != "none" && value != "loaded") return bad();
    noMedia_ = value == "none";
  } else if (key == "end-after") {
    if (value == "off") {
      endAfter_.reset();
      // Switching the countdown off also revives a roll that had already run out.
      endOfMedia_ = false;
    } else if (auto count = wholeNumber(value)) {
      endAfter_ = *count;
    } else {
      return bad();
    }
  } else if (key == "cutter") {
    if (value != "jam" && value != "ok") return bad();
    cutterJam_ = value == "jam";
  } else if (key == "phase-ms") {
    auto ms = wholeNumber(value);
    if (!ms) return bad();
    phase_ = std::chrono::milliseconds(*ms);
  } else if (key == "snmp") {
    if (value == "answer") {
      snmp_ = SnmpBehaviour::Answer;
    } else if (value == "none") {
      snmp_ = SnmpBehaviour::None;
    } else if (value == "wrong-id") {
      snmp_ = SnmpBehaviour::WrongId;
    } else if (value == "not-status") {
      snmp_ = SnmpBehaviour::NotStatus;
    } else if (value.starts_with("slow=")) {
      // Skips the five characters of "slow="; the state changes only once the rest has proved to
      // be a number.
      auto ms = wholeNumber(value.substr(5));
      if (!ms) return bad();
      snmp_ = SnmpBehaviour::Slow;
      slow_ = std::chrono::milliseconds(*ms);
    } else {
      return bad();
    }
  } else if (key == "community") {
    community_ = std::string(value);
  } else {
    return "unknown setting " + std::string(key);
  }
  return std::nullopt;
}

std::array<std::uint8_t, 32> VirtualQl::status() const {
  std::lock_guard lock(mutex_);
  testing::QlStatusFields fields;
  // Without usable media the roll's size and type are reported as zero, though roll_ itself is
  // kept.
  const bool noRoll = noMedia_ || endOfMedia_;
  fields.widthMm = noRoll ? 0 : roll_.widthMm;
  fields.mediaType = noRoll ? 0x00 : roll_.dieCut ? 0x0B : 0x0A;
  fields.lengthMm = noRoll ? 0 : roll_.lengthMm;
  // Each error has its own bit, so they add up: end of media with a cutter jam gives 0x02 | 0x04 =
  // 0x06.
  fields.error1 =
      static_cast<std::uint8_t>((noMedia_ ? 0x01 : 0) | (endOfMedia_ ? 0x02 : 0) | (cutterJam_ ? 0x04 : 0));
  fields.error2 = static_cast<std::uint8_t>((replaceMedia_ ? 0x01 : 0) | (coverOpen_ ? 0x10 : 0));
  const bool printing = std::chrono::steady_clock::now() < printingUntil_;
  fields.phase = printing ? 0x01 : 0x00;
  // An error takes precedence over printing in the status type, while the phase field still shows
  // the printing.
  fields.statusType = fields.error1 || fields.error2 ? 0x02 : printing ? 0x06 : 0x00;
  fields.notification = coverOpen_ ? 0x01 : 0x00;
  return testing::qlStatusBytes(fields);
}

VirtualQl::JobOutcome VirtualQl::takeJob(std::span<const std::uint8_t> stream) {
  std::lock_guard lock(mutex_);
  const auto media = jobMedia(stream);
  // The order of the checks decides which reason is given when several apply: an open cover hides
  // a missing roll, and a jam hides a wrong one.
  if (!media) return {false, "no print information in the job"};
  if (coverOpen_) return {false, "cover open"};
  if (noMedia_) return {false, "no media"};
  if (endOfMedia_) return {false, "end of media"};
  if (cutterJam_) return {false, "cutter jam"};
  const bool dieCut = media->type == 0x0B;
  // The length counts for die-cut labels only; on continuous tape the job's length is ignored.
  if (dieCut != roll_.dieCut || media->widthMm != roll_.widthMm ||
      (dieCut && media->lengthMm != roll_.lengthMm)) {
    // Remembered so that the status reports it until a matching job passes this check or a new
    // roll is set.
    replaceMedia_ = true;
    return {false, "replace media"};
  }
  replaceMedia_ = false;
  // The job that finds the count at zero is the one that fails: with end-after=3 three jobs print
  // and the fourth sets the error.
  if (endAfter_ && *endAfter_ == 0) {
    endOfMedia_ = true;
    return {false, "end of media"};
  }
  if (endAfter_) --*endAfter_;
  ++printed_;
  const auto now = std::chrono::steady_clock::now();
  // Jobs queue up: two taken at once with a phase of 150 ms keep the printer busy for 300 ms. With
  // the default phase of 0 the end equals now and no printing shows.
  printingUntil_ = std::max(now, printingUntil_) + phase_;
  return {true, {}};
}

std::size_t VirtualQl::printedLabels() const {
  std::lock_guard lock(mutex_);
  return printed_;
}

SnmpBehaviour VirtualQl::snmpBehaviour() const {
  std::lock_guard lock(mutex_);
  return snmp_;
}

std::chrono::milliseconds VirtualQl::slowAnswer() const {
  std::lock_guard lock(mutex_);
  return slow_;
}

std::string VirtualQl::community() const {
  std::lock_guard lock(mutex_);
  return community_;
}

}  // namespace lindra::standin
