/*
 * Merges the app's JSON records three ways by their content instead of their lines. Each side's
 * text is parsed into an object, and a missing or invalid text counts as an empty one. Order files
 * merge their "notebooks" and "notes" name lists with merge_names. Metadata records merge field by
 * field, comparing each side's value with the base's. Both give back pretty JSON.
 */
#include "core/sync/meaning_merge.h"

#include "core/base/json.h"

#include <algorithm>
#include <vector>

namespace twe::sync {
namespace {

using base::Json;
using Names = std::vector<std::string>;

// A missing side, unparsable text or a non-object value all read as an empty object, so a side
// without a file behaves like one that lists nothing.
Json object_of(const std::optional<std::string>& text) {
  if (!text) {
    return Json::object();
  }
  auto json = base::parse_json(*text);
  return json && json->is_object() ? std::move(*json) : Json::object();
}

// Keeps only string items and drops repeats after the first, so later steps can treat each list as
// an ordered set. A missing or non-array key gives an empty list.
Names names_of(const Json& record, const char* key) {
  Names names;
  const auto found = record.find(key);
  if (found == record.end() || !found->is_array()) {
    return names;
  }
  for (const auto& item : *found) {
    if (item.is_string() && std::find(names.begin(), names.end(), item) == names.end()) {
      names.push_back(item.get<std::string>());
    }
  }
  return names;
}

bool contains(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether `side` keeps the names it shares with `base` in base's order.
bool keeps_base_order(const Names& base, const Names& side) {
  // kept and shared hold the same names, so comparing them compares only their order. Example:
  // base [a,b,c] and side [c,a,d] give kept [c,a] and shared [a,c], so the answer is false.
  Names kept, shared;
  for (const auto& name : side) {
    if (contains(base, name)) {
      kept.push_back(name);
    }
  }
  for (const auto& name : base) {
    if (contains(side, name)) {
      shared.push_back(name);
    }
  }
  return kept == shared;
}

// The arrangement of the side that reordered (the local one when both did),
// without the names either side removed, plus the other side's new names,
// each before the name it precedes there (at the end when none).
Names merge_names(const Names& base, const Names& ours, const Names& theirs) {
  // The remote side leads only when it reordered and the local side did not. In every other case,
  // including both reordering, the local arrangement is kept.
  const bool theirs_leads = keeps_base_order(base, ours) && !keeps_base_order(base, theirs);
  const Names& first = theirs_leads ? theirs : ours;
  const Names& second = theirs_leads ? ours : theirs;
  Names merged;
  for (const auto& name : first) {
    // Drops a base name that the other side no longer has, because that side removed it. Names new
    // to the leading side stay.
    if (!(contains(base, name) && !contains(second, name))) {
      merged.push_back(name);
    }
  }
  // Each name new in the second side and not yet merged goes before the first later name of that
  // side that is already merged. Example: base [a,b], first [b,a], second [a,x,b]: x goes before
  // b, giving [x,b,a].
  for (std::size_t i = 0; i < second.size(); ++i) {
    const std::string& name = second[i];
    if (contains(base, name) || contains(merged, name)) {
      continue;
    }
    auto at = merged.end();
    for (std::size_t j = i + 1; j < second.size(); ++j) {
      if (const auto found = std::find(merged.begin(), merged.end(), second[j]);
          found != merged.end()) {
        at = found;
        break;
      }
    }
    merged.insert(at, name);
  }
  return merged;
}

const Json* field(const Json& record, const std::string& key) {
  const auto found = record.find(key);
  return found == record.end() ? nullptr : &*found;
}

// Absence on both sides counts as the same, so a field removed on one side is compared like any
// value.
bool same(const Json* a, const Json* b) {
  return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
}

} // namespace

bool merges_by_meaning(std::string_view file_name) {
  return file_name == ".order.json" || file_name == ".note.json" || file_name == ".notebook.json";
}

std::string merge_order_text(const std::optional<std::string>& base,
                             const std::optional<std::string>& ours,
                             const std::optional<std::string>& theirs) {
  const Json b = object_of(base), o = object_of(ours), t = object_of(theirs);
  Json merged = Json::object();
  // Only these two keys are kept; any other key in the order files is left out of the result.
  for (const char* key : {"notebooks", "notes"}) {
    merged[key] = merge_names(names_of(b, key), names_of(o, key), names_of(t, key));
  }
  return base::dump_pretty(merged);
}

std::string merge_record_text(const std::optional<std::string>& base,
                              const std::optional<std::string>& ours,
                              const std::optional<std::string>& theirs, bool theirs_newer) {
  const Json b = object_of(base), o = object_of(ours), t = object_of(theirs);
  // Collects the union of keys in local-then-remote order of first appearance. A key found only in
  // base is never visited, so it stays removed.
  Names keys;
  for (const Json* record : {&o, &t}) {
    for (const auto& [key, value] : record->items()) {
      if (!contains(keys, key)) {
        keys.push_back(key);
      }
    }
  }
  Json merged = Json::object();
  for (const auto& key : keys) {
    const Json* from_base = field(b, key);
    const Json* mine = field(o, key);
    const Json* other = field(t, key);
    const Json* chosen = mine;
    // The remote value wins when the local one still matches base, or when both changed and the
    // remote is newer. Example: base 1, ours 2, theirs 3, theirs_newer false gives 2.
    if (same(mine, from_base) || (!same(other, from_base) && theirs_newer)) {
      chosen = other;
    }
    // A null choice means the chosen side removed the field, so it stays out.
    if (chosen != nullptr) {
      merged[key] = *chosen;
    }
  }
  return base::dump_pretty(merged);
}

} // namespace twe::sync
