#pragma once

// Runs a measured operation against its reference in alternating rounds and
// prints one line: "bench <name>: ratio <ours/reference> (goal <= <g>)",
// followed by the two medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace twe::bench {

inline double seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// `ours` and `reference` each run once per round; `rounds` alternating pairs.
inline double compare(const std::string& name, double goal, int rounds,
                      const std::function<void()>& ours, const std::function<void()>& reference) {
  std::vector<double> mine, theirs;
  for (int round = 0; round < rounds; ++round) {
    mine.push_back(seconds(ours));
    theirs.push_back(seconds(reference));
  }
  const double a = median(mine), b = median(theirs);
  const double ratio = a / b;
  std::printf(
      "bench %s: ratio %.2f (goal <= %g)\n  ours %.6f s, reference %.6f s (medians of %d)\n",
      name.c_str(), ratio, goal, a, b, rounds);
  std::fflush(stdout);
  return ratio;
}

} // namespace twe::bench
