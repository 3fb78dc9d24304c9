// The metadata readers on one directory whose four record files all hold the
// input: each reader takes what it can from the same bytes.

#include "core/library/metadata.h"
#include "core/base/json.h"
#include "core/base/text.h"
#include "fuzz_home.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace twe::library;
using twe::fuzz::require;

bool valid_texts(const std::vector<std::string>& texts) {
  return std::all_of(texts.begin(), texts.end(),
                     [](const std::string& text) { return twe::base::is_valid_utf8(text); });
}

// sort_by_order with the list read, on entries named by its plain names and
// one unlisted name: a permutation in which every entry is ranked by its
// name's first place in the list, unlisted last.
void check_sorting(const std::vector<std::string>& list) {
  std::vector<fs::path> entries{"/n/unlisted-entry"};
  for (const std::string& name : list) {
    if (!name.empty() && name.find('/') == std::string::npos) {
      entries.push_back(fs::path("/n") / name);
    }
  }
  std::vector<fs::path> sorted = entries;
  sort_by_order(sorted, list);
  std::vector<fs::path> before = entries, after = sorted;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  require(before == after, "sort_by_order gives a permutation");
  std::size_t last = 0;
  for (const fs::path& entry : sorted) {
    const auto found = std::find(list.begin(), list.end(), entry.filename().native());
    const auto rank = static_cast<std::size_t>(found - list.begin());
    require(rank >= last, "sort_by_order ranks by first place in the list");
    last = rank;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    const fs::path made = twe::fuzz::home() / "record";
    fs::create_directories(made);
    return made;
  }();
  const std::string_view text = twe::fuzz::text_of(data, size);
  for (const char* name : {".notebook.json", ".note.json", ".order.json", "meta.json"}) {
    twe::fuzz::write_file(dir / name, text);
  }

  const NotebookMeta notebook = read_meta(dir);
  const NoteMeta note = read_note_meta(dir);
  const OrderFile order = read_order(dir);
  const auto trash = read_trash_meta(dir);

  if (!twe::base::parse_json(text)) {
    require(notebook == NotebookMeta{} && note == NoteMeta{} && order == OrderFile{} && !trash,
            "text that is not strict JSON gives the defaults");
  }
  require(twe::base::is_valid_utf8(notebook.icon) && twe::base::is_valid_utf8(note.icon) &&
              valid_texts(order.notebooks) && valid_texts(order.notes),
          "read texts are UTF-8");
  if (trash) {
    require(twe::base::is_valid_utf8(trash->id) && twe::base::is_valid_utf8(trash->title) &&
                twe::base::is_valid_utf8(trash->original_path),
            "trash texts are UTF-8");
  }
  check_sorting(order.notes);
  return 0;
}
