/*
 * Tests RFC 3339 formatting and parsing and local-time formatting of TimePoint values. to_rfc3339
 * must round-trip through parse_rfc3339 in both the Z and +00:00 forms. The parser must accept any
 * valid offset and refuse malformed or impossible times. format_local_time is checked under fixed
 * TZ settings that ScopedTimeZone sets and then restores.
 */
#include "core/base/time_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace twe::base {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// 2024-02-29T13:05:09Z
constexpr std::int64_t kLeapDay = 1709211909;

// The seconds and nanoseconds are summed as durations, so -1 s plus 999,999,999 ns lands just
// before the epoch.
TimePoint at(std::int64_t epoch_seconds, std::int64_t nanos = 0) {
  return TimePoint{
      std::chrono::duration_cast<TimePoint::duration>(seconds{epoch_seconds} + nanoseconds{nanos})};
}

struct FormatCase {
  std::int64_t epoch_seconds;
  std::int64_t nanos;
  const char* expected_z;
};

class ToRfc3339 : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ToRfc3339, UsesTheFewestExactFractionDigits) {
  const auto& c = GetParam();
  const TimePoint time = at(c.epoch_seconds, c.nanos);
  EXPECT_EQ(to_rfc3339(time, UtcSuffix::Z), c.expected_z);

  std::string with_offset = c.expected_z;
  // Only the trailing Z is swapped, since every expected string ends in Z.
  with_offset.replace(with_offset.size() - 1, 1, "+00:00");
  EXPECT_EQ(to_rfc3339(time, UtcSuffix::Offset), with_offset);

  EXPECT_EQ(parse_rfc3339(c.expected_z), time);
  EXPECT_EQ(parse_rfc3339(with_offset), time);
}

// Fraction digits come in groups of three: 120 ms keeps .120 rather than .12, 1.5 ms needs
// .001500, and 1 ns needs all nine digits.
INSTANTIATE_TEST_SUITE_P(
    Digits, ToRfc3339,
    ::testing::Values(FormatCase{0, 0, "1970-01-01T00:00:00Z"},
                      FormatCase{kLeapDay, 0, "2024-02-29T13:05:09Z"},
                      FormatCase{kLeapDay, 1'000'000, "2024-02-29T13:05:09.001Z"},
                      FormatCase{kLeapDay, 120'000'000, "2024-02-29T13:05:09.120Z"},
                      FormatCase{kLeapDay, 1'500'000, "2024-02-29T13:05:09.001500Z"},
                      FormatCase{kLeapDay, 999'999'000, "2024-02-29T13:05:09.999999Z"},
                      FormatCase{kLeapDay, 1, "2024-02-29T13:05:09.000000001Z"},
                      FormatCase{kLeapDay, 123'456'789, "2024-02-29T13:05:09.123456789Z"},
                      FormatCase{-1, 999'999'999, "1969-12-31T23:59:59.999999999Z"},
                      FormatCase{-86400 * 365, 0, "1969-01-01T00:00:00Z"}));

TEST(ParseRfc3339, AppliesAnyOffset) {
  const auto expected = at(kLeapDay, 250'000'000);
  // 18:35:09.25 at +05:30 is 13:05:09.25 UTC. Lower-case t and z, a space separator, digits past
  // the ninth, and an offset that moves the date all land on the same instant.
  EXPECT_EQ(parse_rfc3339("2024-02-29T18:35:09.25+05:30"), expected);
  EXPECT_EQ(parse_rfc3339("2024-02-29T05:05:09.250-08:00"), expected);
  EXPECT_EQ(parse_rfc3339("2024-02-29t13:05:09.250z"), expected);
  EXPECT_EQ(parse_rfc3339("2024-02-29 13:05:09.250+00:00"), expected);
  EXPECT_EQ(parse_rfc3339("2024-02-29T13:05:09.2500000009Z"), expected);
  EXPECT_EQ(parse_rfc3339("2024-03-01T00:05:09.25+11:00"), expected);
  // A leap second written as 60 is read as the first instant of the next minute.
  EXPECT_EQ(parse_rfc3339("2016-12-31T23:59:60Z"), parse_rfc3339("2017-01-01T00:00:00Z"));
}

TEST(ParseRfc3339, RefusesWhatIsNotATime) {
  // Refused inputs include a missing offset, an offset without a colon, an empty fraction,
  // February 29 in a non-leap year, out-of-range fields and trailing text.
  for (const char* text :
       {"", "2024-02-29", "2024-02-29T13:05:09", "2024-02-29T13:05:09+0530",
        "2024-02-29T13:05:09.Z", "2024-02-29T13:05Z", "24-02-29T13:05:09Z", "2023-02-29T13:05:09Z",
        "2024-04-31T13:05:09Z", "2024-13-01T13:05:09Z", "2024-00-01T13:05:09Z",
        "2024-02-29T24:00:00Z", "2024-02-29T13:60:00Z", "2024-02-29T13:05:61Z",
        "2024-02-29T13:05:09+24:00", "2024-02-29T13:05:09Z ", "2024-02-29T13:05:09UTC",
        "2024-02-29T13:05:09.1x2Z", "9999-12-31T23:59:59Z"}) {
    EXPECT_EQ(parse_rfc3339(text), std::nullopt) << text;
  }
}

// Sets TZ for the test and puts back the previous setting afterwards.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) {
      saved_ = previous;
    }
    setenv("TZ", zone, 1);
  }
  ~ScopedTimeZone() {
    // The old value is put back, or TZ is removed if none was set, and tzset rereads it so later
    // tests see the restored zone.
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

private:
  std::optional<std::string> saved_;
};

TEST(FormatLocalTime, UsesTheLocalZoneAndSubSecondFields) {
  const TimePoint time = at(kLeapDay, 7'654'321);
  {
    ScopedTimeZone zone("UTC0");
    // %3f prints the first three fraction digits: 7,654,321 ns gives 007.
    EXPECT_EQ(format_local_time(time, "%Y%m%d-%H%M%S-%3f"), "20240229-130509-007");
  }
  {
    // Three hours east of UTC (POSIX zone names count the other way).
    ScopedTimeZone zone("XYZ-3");
    EXPECT_EQ(format_local_time(time, "%Y%m%d-%H%M%S-%3f"), "20240229-160509-007");
    EXPECT_EQ(format_local_time(time, "%Y-%m-%d %H:%M:%S"), "2024-02-29 16:05:09");
    // %6f and %9f give more digits, and %% writes a literal percent sign, so %%3f is not a
    // fraction field.
    EXPECT_EQ(format_local_time(time, "%6f|%9f|%%3f|%%"), "007654|007654321|%3f|%");
    EXPECT_EQ(format_local_time(time, ""), "");
  }
  {
    ScopedTimeZone zone("XYZ+11");
    // One millisecond before the epoch, 1969-12-31 23:59:59.999 UTC, is 12:59:59.999 local time
    // eleven hours west.
    EXPECT_EQ(format_local_time(at(-1, 999'000'000), "%Y%m%d-%H%M%S-%3f"), "19691231-125959-999");
  }
}

} // namespace
} // namespace twe::base
