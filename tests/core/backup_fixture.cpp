/*
 * Helpers for the transfer tests. One lists the entries of a folder by name prefix. The others
 * fill the temporary library with note packages and with a varied library, part of which is moved
 * to the trash through the library's own trash functions.
 */
#include "tests/core/backup_fixture.h"

#include "core/library/trash.h"

#include <gtest/gtest.h>

namespace twe::test {

namespace fs = std::filesystem;

std::vector<std::string> names_with_prefix(const fs::path& dir, std::string_view prefix) {
  std::vector<std::string> names;
  // Only the direct entries of dir are looked at, in directory-iteration order, which is
  // unspecified.
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      names.push_back(entry.path().filename().string());
    }
  }
  return names;
}

fs::path TransferTest::make_package(std::string_view relative, std::string_view text,
                                    const std::map<std::string, std::string>& assets,
                                    const std::map<std::string, std::string>& versions) const {
  const fs::path package = make_note(relative, text);
  // Every package gets metadata and both an assets and a versions directory, even when the maps
  // are empty.
  write_bytes(package / ".note.json",
              "{\n  \"icon\": \"document\",\n  \"colorHex\": \"#ff0000\"\n}");
  fs::create_directories(package / "assets");
  fs::create_directories(package / "versions");
  for (const auto& [name, bytes] : assets) {
    write_bytes(package / "assets" / name, bytes);
  }
  for (const auto& [name, bytes] : versions) {
    write_bytes(package / "versions" / name, bytes);
  }
  return package;
}

void TransferTest::make_rich_library() const {
  using namespace std::string_literals;
  std::string image(70000, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) {
    // Values stay in 0..250 and include zero, so the asset is binary but the same on every run.
    image[i] = static_cast<char>(i * 131 % 251);
  }
  write_bytes(root() / ".order.json",
              "{\n  \"notebooks\": [\n    \"Work\"\n  ],\n  \"notes\": []\n}");
  write_bytes(make_notebook("Work") / ".notebook.json",
              "{\n  \"icon\": \"briefcase\",\n  \"colorHex\": null\n}");
  make_package("Work/Plan", "# Plan\n\n![a](assets/a.png)\n", {{"a.png", image}},
               {{"v-20240102-030405.md", "# Plan\n\nolder\n"}});
  // A non-ASCII name, a quote and a backslash in the text, and an asset holding NUL and 0xFF bytes
  // exercise escaping and encoding; the empty asset covers zero-length content.
  make_package("Work/Deep/Deeper/Notes 笔记", "# Notes 笔记\n\n\"quoted\" \\ back\n",
               {{"b (2).bin", "\0\x01\x02\xff"s}, {"empty.png", ""}});
  make_package("Diary/Day", "# Day\n");
  make_package("Diary/Gone", "# Gone\n", {{"g.png", image.substr(0, 3)}});
  make_package("Old/Inside", "# Inside\n", {}, {{"v-20230101-000000.md", "# Inside\nv1\n"}});
  // The moves run only after every package exists; afterwards Notebooks holds three notes and
  // Trash holds two, one of them inside the moved notebook Old.
  EXPECT_TRUE(library::move_note_to_trash("Diary/Gone"));
  EXPECT_TRUE(library::move_notebook_to_trash("Old"));
}

} // namespace twe::test
