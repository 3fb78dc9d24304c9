#pragma once

#include "core/base/error.h"
#include "core/base/json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {

inline constexpr std::size_t kMaxSearchHits = 500;

// One note that matched, at its first matching line or, failing that, by its path.
struct SearchHit {
  std::string path;
  std::string title;
  std::string excerpt; // plain text of at most 150 characters, without line feeds
  std::uint64_t line;  // 1-based; 1 when only the path matched
};

base::Json to_json(const SearchHit& hit);

// Every note of the library whose text or path contains `query`, ignoring
// white space around it and letter case, at most kMaxSearchHits of them in
// library order. A note that cannot be read fails the whole search. Callers
// hold the storage lock.
base::Result<std::vector<SearchHit>> search_notes(std::string_view query);

} // namespace twe::transfer
