#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace twe::base {

using TimePoint = std::chrono::system_clock::time_point;

// How a UTC time names its offset: "Z" inside files, "+00:00" in records for pages.
enum class UtcSuffix { Z, Offset };

// RFC 3339 text of `time` in UTC. The fraction is left out when the time has
// no sub-second part, else written with the fewest of 3, 6 or 9 digits that
// hold it exactly.
std::string to_rfc3339(TimePoint time, UtcSuffix suffix);

// Reads RFC 3339 text with any offset ("Z", "z" or +hh:mm / -hh:mm); the date
// and time may be separated by "T", "t" or a blank; fraction digits beyond
// nanoseconds are cut. Nothing when the text is not such a time or lies
// outside what a TimePoint holds.
std::optional<TimePoint> parse_rfc3339(std::string_view text);

// `time` in the local time zone, formatted with a strftime pattern. "%3f",
// "%6f" and "%9f" give the sub-second part as that many zero-padded digits.
std::string format_local_time(TimePoint time, std::string_view pattern);

} // namespace twe::base
