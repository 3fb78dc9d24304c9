#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace twe::sync {

// Whether a file of this name is a record merged by meaning: ".order.json",
// ".note.json" or ".notebook.json".
bool merges_by_meaning(std::string_view file_name);

// Three-way merge of an order file's texts (none for a side that has no
// file): the order of the side that rearranged it (the local one when both
// did), less the names either side removed, plus the names the other side
// added. Pretty JSON as the library writes it.
std::string merge_order_text(const std::optional<std::string>& base,
                             const std::optional<std::string>& ours,
                             const std::optional<std::string>& theirs);

// Three-way merge of a metadata record (an object of fields): a field changed
// on one side takes that side's value; changed on both, the newer side's.
std::string merge_record_text(const std::optional<std::string>& base,
                              const std::optional<std::string>& ours,
                              const std::optional<std::string>& theirs, bool theirs_newer);

} // namespace twe::sync
