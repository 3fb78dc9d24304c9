/*
 * Converts between system_clock time points and RFC 3339 text, and formats local time through
 * strftime with extra sub-second fields. Formatting splits a time into floored whole seconds and a
 * non-negative nanosecond remainder, then writes zero-padded calendar and clock fields. Parsing
 * moves a Reader cursor over the text field by field. It checks the syntax first, then the ranges,
 * and only then converts the fields to seconds since the epoch less the offset. split and
 * fraction_digits serve both formatting functions.
 */
#include "core/base/time_format.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <vector>

namespace twe::base {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// Pads with zeros up to `width` but never cuts, so a year 12345 keeps all five digits.
void append_padded(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  out += digits;
}

// The time split into whole seconds and a non-negative nanosecond part.
struct SplitTime {
  std::chrono::sys_seconds whole;
  std::int64_t nanos;
};

SplitTime split(TimePoint time) {
  // Flooring rather than truncating keeps the remainder non-negative: a time 0.25 s before the
  // epoch gives whole -1 s and nanos 750000000.
  const auto whole = std::chrono::floor<seconds>(time);
  return {whole, std::chrono::duration_cast<nanoseconds>(time - whole).count()};
}

// The first `digits` digits of a nine-digit nanosecond fraction.
std::string fraction_digits(std::int64_t nanos, int digits) {
  // Padding to nine digits first keeps the leading zeros: 5000000 ns becomes "005000000", and its
  // first three digits are "005".
  std::string nine;
  append_padded(nine, nanos, 9);
  return nine.substr(0, static_cast<std::size_t>(digits));
}

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool done() const { return pos_ == text_.size(); }
  // At the end this gives '\0', which is neither a digit nor any character the callers expect, so
  // take and number need no separate end check.
  char peek() const { return done() ? '\0' : text_[pos_]; }

  bool take(char c) {
    if (peek() != c) {
      return false;
    }
    ++pos_;
    return true;
  }

  bool take_any(std::string_view choices) {
    if (done() || choices.find(text_[pos_]) == std::string_view::npos) {
      return false;
    }
    ++pos_;
    return true;
  }

  // Reads exactly `digits` digits; fewer fail. Digits already read are not given back, but every
  // caller gives up on nullopt anyway.
  std::optional<int> number(int digits) {
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      if (!is_digit(peek())) {
        return std::nullopt;
      }
      value = value * 10 + (text_[pos_++] - '0');
    }
    return value;
  }

  // One or more digits; nanoseconds from the first nine of them.
  std::optional<std::int64_t> fraction() {
    std::int64_t nanos = 0;
    int count = 0;
    // Digits past the ninth are consumed but dropped, so the fraction is truncated, not rounded;
    // the loop below scales short fractions, so ".5" reads 5 and ends as 500000000.
    while (is_digit(peek())) {
      if (count < 9) {
        nanos = nanos * 10 + (text_[pos_] - '0');
      }
      ++count;
      ++pos_;
    }
    if (count == 0) {
      return std::nullopt;
    }
    for (; count < 9; ++count) {
      nanos *= 10;
    }
    return nanos;
  }

private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Seconds east of UTC, or nothing when the offset is malformed.
std::optional<std::int64_t> read_offset(Reader& in) {
  if (in.take_any("Zz")) {
    return 0;
  }
  // The sign is peeked before take_any consumes it. "+05:30" gives 19800 and "-05:30" gives
  // -19800.
  const char sign = in.peek();
  if (!in.take_any("+-")) {
    return std::nullopt;
  }
  const auto hours = in.number(2);
  if (!hours || !in.take(':')) {
    return std::nullopt;
  }
  const auto minutes = in.number(2);
  if (!minutes || *hours > 23 || *minutes > 59) {
    return std::nullopt;
  }
  const std::int64_t offset = *hours * 3600 + *minutes * 60;
  return sign == '-' ? -offset : offset;
}

} // namespace

// Reserves 35 bytes, the length of the longest form: date, time, nine fraction digits and
// "+00:00".
std::string to_rfc3339(TimePoint time, UtcSuffix suffix) {
  const auto [whole, nanos] = split(time);
  // Flooring to days leaves `clock` inside 0..86399 seconds, even for times before 1970.
  const auto day = std::chrono::floor<std::chrono::days>(whole);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{whole - day};

  std::string out;
  out.reserve(35);
  append_padded(out, static_cast<int>(date.year()), 4);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.month()), 2);
  out += '-';
  append_padded(out, static_cast<unsigned>(date.day()), 2);
  out += 'T';
  append_padded(out, clock.hours().count(), 2);
  out += ':';
  append_padded(out, clock.minutes().count(), 2);
  out += ':';
  append_padded(out, clock.seconds().count(), 2);
  if (nanos != 0) {
    // Picks the shortest exact width: 120000000 ns gives 3 digits, "120"; 1500000 ns is not a
    // whole millisecond but is a whole microsecond, so it gives 6 digits, "001500".
    const int digits = nanos % 1'000'000 == 0 ? 3 : nanos % 1'000 == 0 ? 6 : 9;
    out += '.';
    out += fraction_digits(nanos, digits);
  }
  out += suffix == UtcSuffix::Z ? "Z" : "+00:00";
  return out;
}

std::optional<TimePoint> parse_rfc3339(std::string_view text) {
  Reader in(text);
  const auto year = in.number(4);
  if (!year || !in.take('-')) {
    return std::nullopt;
  }
  const auto month = in.number(2);
  if (!month || !in.take('-')) {
    return std::nullopt;
  }
  const auto day = in.number(2);
  // The date and time may be separated by 'T', 't' or a blank.
  if (!day || !in.take_any("Tt ")) {
    return std::nullopt;
  }
  const auto hour = in.number(2);
  if (!hour || !in.take(':')) {
    return std::nullopt;
  }
  const auto minute = in.number(2);
  if (!minute || !in.take(':')) {
    return std::nullopt;
  }
  const auto second = in.number(2);
  if (!second) {
    return std::nullopt;
  }
  std::int64_t nanos = 0;
  if (in.take('.')) {
    const auto fraction = in.fraction();
    if (!fraction) {
      return std::nullopt;
    }
    nanos = *fraction;
  }
  const auto offset = read_offset(in);
  // done() refuses any text after the offset.
  if (!offset || !in.done()) {
    return std::nullopt;
  }

  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // A leap second (60) is read as the first second of the next minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  // The offset is subtracted to reach UTC, so 10:00+02:00 becomes 08:00. A second of 60 simply
  // adds one more second.
  const std::int64_t epoch_seconds =
      std::chrono::sys_days{date}.time_since_epoch().count() * std::int64_t{86400} + *hour * 3600 +
      *minute * 60 + *second - *offset;
  // TimePoint counts nanoseconds in 64 bits, about 292 years either side of 1970.
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
  // The bound is checked before duration_cast multiplies by 1e9. The one second spare leaves room
  // for the fraction, which stays under a second.
  if (epoch_seconds > limit || epoch_seconds < -limit) {
    return std::nullopt;
  }
  return TimePoint{
      std::chrono::duration_cast<TimePoint::duration>(seconds{epoch_seconds} + nanoseconds{nanos})};
}

std::string format_local_time(TimePoint time, std::string_view pattern) {
  const auto [whole, nanos] = split(time);

  // strftime knows no sub-second fields: put the digits in first.
  std::string expanded;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // "%%" is copied as a pair so its second '%' is never read as the start of "%3f". That way
    // "%%3f" stays literal text for strftime.
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
      expanded += "%%";
      ++i;
    } else if (c == '%' && i + 2 < pattern.size() && pattern[i + 2] == 'f' &&
               (pattern[i + 1] == '3' || pattern[i + 1] == '6' || pattern[i + 1] == '9')) {
      // The digits go in as plain text, which strftime copies unchanged.
      expanded += fraction_digits(nanos, pattern[i + 1] - '0');
      i += 2;
    } else {
      expanded += c;
    }
  }
  // A trailing blank tells an empty result apart from a buffer that is too small.
  expanded += ' ';

  // Follow changes of the time zone setting between calls.
  tzset();
  const std::time_t seconds_since_epoch = whole.time_since_epoch().count();
  std::tm local{};
  // The broken-down local time is computed once and reused for every buffer size tried below.
  localtime_r(&seconds_since_epoch, &local);

  // Grow the buffer until the text fits; the bound only guards against a
  // strftime that never reports success.
  for (std::size_t size = expanded.size() * 4 + 64; size <= (std::size_t{1} << 24); size *= 2) {
    std::vector<char> buffer(size);
    const std::size_t written =
        std::strftime(buffer.data(), buffer.size(), expanded.c_str(), &local);
    // strftime returns 0 both for a buffer that is too small and for empty output. The trailing
    // blank makes real output at least one byte, so 0 here means too small. written - 1 then drops
    // the blank.
    if (written > 0) {
      return std::string(buffer.data(), written - 1);
    }
  }
  // This is reached only when even a 16 MiB buffer never fits.
  return {};
}

} // namespace twe::base
