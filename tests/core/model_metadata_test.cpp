/*
 * Tests the library's JSON metadata files kept in a directory, the notebook, note, order and trash
 * records, with their readers, writers and the order-list helpers. Readers take either an object
 * or a positional array, and for a missing, malformed, wrongly typed, duplicated-key or unreadable
 * file return a default record, or nothing for trash, instead of an error. Writers pretty-print
 * fields in a fixed order through a temporary file, and every written record reads back equal. The
 * helpers edit every copy of a name in an order list, and sort_by_order puts listed entries first.
 */
#include "core/library/metadata.h"

#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::write_bytes;

// 2024-02-29T13:05:09Z
constexpr std::int64_t kLeapDay = 1709211909;

// Adds whole epoch seconds and nanoseconds, then converts with duration_cast to base::TimePoint's
// duration, so sub-second parts reach the records.
base::TimePoint at(std::int64_t epoch_seconds, std::int64_t nanos = 0) {
  return base::TimePoint(std::chrono::duration_cast<base::TimePoint::duration>(
      std::chrono::seconds(epoch_seconds) + std::chrono::nanoseconds(nanos)));
}

// A file's text, or none to leave the file out.
template <class Record> struct ReadCase {
  std::optional<std::string> text;
  // The record the reader must return for that text, a default included.
  Record expected;
};

class MetadataFiles : public test::TempHomeTest {
protected:
  // A fresh directory holding `file` with `text`, or without it.
  fs::path dir_with(const std::string& file, const std::optional<std::string>& text) {
    // A counter makes every case's directory new, so no file from an earlier case is seen.
    const fs::path dir = home_.path() / ("case-" + std::to_string(count_++));
    fs::create_directories(dir);
    if (text) {
      write_bytes(dir / file, *text);
    }
    return dir;
  }

private:
  int count_ = 0;
};

// Readers return these whole when a file is missing or rejected.
const NotebookMeta kDefaultNotebook{"folder.fill", std::nullopt};
const NoteMeta kDefaultNote{"document", std::nullopt};

// A notebook record is taken whole or not at all: extra keys are ignored and trailing whitespace
// is allowed, but a duplicated key, trailing text, a second value or a wrong type anywhere gives
// the default. The array form is [icon] or [icon, colour], with a null colour allowed; an empty
// array or one of three elements is rejected.
TEST_F(MetadataFiles, NotebookMetaFallsBackToTheWholeDefault) {
  const ReadCase<NotebookMeta> cases[] = {
      {std::nullopt, kDefaultNotebook},
      {R"({"icon": "book", "colorHex": "#f00"})", {"book", "#f00"}},
      {R"({"icon": "book"})", {"book", std::nullopt}},
      {R"({"icon": "book", "colorHex": null})", {"book", std::nullopt}},
      {R"({"colorHex": "#f00", "extra": {"x": [1]}, "icon": "book"})", {"book", "#f00"}},
      {"{\"icon\": \"book\"}\n \t\n", {"book", std::nullopt}},
      // Without its required icon the record is invalid: the colour is lost too.
      {R"({"colorHex": "#f00"})", kDefaultNotebook},
      {R"({"icon": 3})", kDefaultNotebook},
      {R"({"icon": null})", kDefaultNotebook},
      {R"({"icon": "book", "colorHex": 5})", kDefaultNotebook},
      {R"({"icon": "book", "icon": "star"})", kDefaultNotebook},
      {R"({"icon": "book"} x)", kDefaultNotebook},
      {R"({"icon": "book"}{})", kDefaultNotebook},
      {R"(["folder", "#fff"])", {"folder", "#fff"}},
      {R"(["folder"])", {"folder", std::nullopt}},
      {R"(["folder", null])", {"folder", std::nullopt}},
      {R"([])", kDefaultNotebook},
      {R"(["folder", "#fff", "more"])", kDefaultNotebook},
      {R"([1, "#fff"])", kDefaultNotebook},
      {"", kDefaultNotebook},
      {"{\"icon\": \"bo", kDefaultNotebook},
      {R"("book")", kDefaultNotebook},
      {"null", kDefaultNotebook},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_meta(dir_with(".notebook.json", c.text)), c.expected)
        << c.text.value_or("(missing)");
  }
}

// Duplicates, wrong types and trailing text are rejected as for notebooks, but a missing icon
// takes the default icon and keeps the colour, so an empty object yields exactly the default. A
// trailing null makes three elements and is rejected.
TEST_F(MetadataFiles, NoteMetaIconIsOptional) {
  const ReadCase<NoteMeta> cases[] = {
      {std::nullopt, kDefaultNote},
      {R"({"icon": "star", "colorHex": "#0f0"})", {"star", "#0f0"}},
      // Unlike a notebook's, the colour survives a missing icon.
      {R"({"colorHex": "#f00"})", {"document", "#f00"}},
      {R"({})", kDefaultNote},
      {R"({"icon": "star", "colorHex": []})", kDefaultNote},
      {R"({"icon": false, "colorHex": "#f00"})", kDefaultNote},
      {R"({"colorHex": "#f00", "colorHex": "#0f0"})", kDefaultNote},
      {R"({"icon": "star"} ])", kDefaultNote},
      {R"(["star", "#0f0"])", {"star", "#0f0"}},
      {R"(["star"])", {"star", std::nullopt}},
      {R"([])", kDefaultNote},
      {R"(["star", "#0f0", null])", kDefaultNote},
      {"[\"star\"", kDefaultNote},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_note_meta(dir_with(".note.json", c.text)), c.expected)
        << c.text.value_or("(missing)");
  }
}

// Both keys must be present, once each, and hold arrays of strings, otherwise the record is empty.
// Names repeated inside a list are kept as written, and key order does not matter. The array form
// is exactly two lists.
TEST_F(MetadataFiles, OrderFileNeedsBothLists) {
  const OrderFile none;
  const ReadCase<OrderFile> cases[] = {
      {std::nullopt, none},
      {R"({"notebooks": ["b", "a", "b"], "notes": ["n"]})", {{"b", "a", "b"}, {"n"}}},
      {R"({"notes": [], "notebooks": ["a"], "x": 1})", {{"a"}, {}}},
      {R"({"notebooks": ["a"]})", none},
      {R"({"notebooks": ["a"], "notes": null})", none},
      {R"({"notebooks": ["a", 1], "notes": []})", none},
      {R"({"notebooks": "a", "notes": []})", none},
      {R"({"notebooks": [], "notes": [], "notes": ["x"]})", none},
      {R"([["a"], ["n"]])", {{"a"}, {"n"}}},
      {R"([["a"]])", none},
      {R"([["a"], ["n"], []])", none},
      {"{\"notebooks\": [], \"notes\": []}\nnull", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_order(dir_with(".order.json", c.text)), c.expected)
        << c.text.value_or("(missing)");
  }
}

// The four strings and trashedAt are required, and createdAt may be missing or null. Offsets are
// converted to UTC: 21:05:09.500+08:00 and 08:05:09-05:00 are 13:05:09.5Z and 13:05:09Z, the same
// instants as full. A fraction may have any length, ".5" and ".500" both meaning half a second. A
// number as time, an unparsable time or a missing title gives nothing, and the array form puts
// createdAt sixth.
TEST_F(MetadataFiles, TrashMetaNeedsFiveFieldsAndAcceptsAnyOffset) {
  const std::string id = "0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11";
  // trashedAt is half a second past kLeapDay and createdAt falls exactly on it.
  const TrashMeta full{id, "note", "Work/Plan", "Plan", at(kLeapDay, 500'000'000), at(kLeapDay)};
  TrashMeta without_created = full;
  without_created.created_at.reset();

  // Builds an object with the four fixed string fields followed by the given time fields.
  const auto object = [&](const std::string& times) {
    return R"({"id": ")" + id +
           R"(", "kind": "note", "originalPath": "Work/Plan", "title": "Plan", )" + times + "}";
  };
  const ReadCase<std::optional<TrashMeta>> cases[] = {
      {std::nullopt, std::nullopt},
      {object(R"("trashedAt": "2024-02-29T13:05:09.5Z", "createdAt": "2024-02-29T13:05:09Z")"),
       full},
      {object(
           R"("trashedAt": "2024-02-29T21:05:09.500+08:00", "createdAt": "2024-02-29T08:05:09-05:00")"),
       full},
      {object(R"("trashedAt": "2024-02-29T13:05:09.5Z")"), without_created},
      {object(R"("trashedAt": "2024-02-29T13:05:09.5Z", "createdAt": null)"), without_created},
      {object(R"("trashedAt": "yesterday")"), std::nullopt},
      {object(R"("trashedAt": "2024-02-29T13:05:09Z", "createdAt": "soon")"), std::nullopt},
      {object(R"("trashedAt": 1709211909)"), std::nullopt},
      {R"({"id": "x", "kind": "note", "originalPath": "A", "trashedAt": "2024-02-29T13:05:09Z"})",
       std::nullopt},
      {"[\"" + id + R"(", "note", "Work/Plan", "Plan", "2024-02-29T13:05:09.500Z"])",
       without_created},
      {"[\"" + id +
           R"(", "note", "Work/Plan", "Plan", "2024-02-29T13:05:09.5Z", "2024-02-29T13:05:09Z"])",
       full},
      {"[\"" + id + R"(", "note", "Work/Plan", "Plan"])", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_trash_meta(dir_with("meta.json", c.text)), c.expected)
        << c.text.value_or("(missing)");
  }
}

// The test finishes only if each reader returns without blocking on opening the writerless FIFO
// and without reading /dev/zero to its end.
TEST_F(MetadataFiles, UnreadableFilesGiveTheDefaults) {
  const char* files[] = {".notebook.json", ".note.json", ".order.json", "meta.json"};
  // A directory, a FIFO without a writer and an endless device in place of each file.
  const fs::path directories = home_.path() / "directories";
  const fs::path fifos = home_.path() / "fifos";
  const fs::path devices = home_.path() / "devices";
  fs::create_directories(fifos);
  fs::create_directories(devices);
  for (const char* name : files) {
    fs::create_directories(directories / name);
    ASSERT_EQ(::mkfifo((fifos / name).c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", devices / name);
  }
  for (const fs::path& dir : {directories, fifos, devices}) {
    EXPECT_EQ(read_meta(dir), kDefaultNotebook) << dir;
    EXPECT_EQ(read_note_meta(dir), kDefaultNote) << dir;
    EXPECT_EQ(read_order(dir), OrderFile{}) << dir;
    EXPECT_EQ(read_trash_meta(dir), std::nullopt) << dir;
  }
}

// Two-space indentation, keys in a fixed order, null for an absent colour or createdAt, no newline
// after the closing brace, and non-ASCII names written as raw UTF-8 rather than escaped.
TEST_F(MetadataFiles, WritersPrettyPrintInTableOrderWithoutFinalNewline) {
  const fs::path dir = home_.path() / "dir";
  fs::create_directories(dir);

  ASSERT_TRUE(write_meta(dir, {"book", "#f00"}));
  EXPECT_EQ(read_bytes(dir / ".notebook.json"),
            "{\n  \"icon\": \"book\",\n  \"colorHex\": \"#f00\"\n}");
  ASSERT_TRUE(write_note_meta(dir, {"star", std::nullopt}));
  EXPECT_EQ(read_bytes(dir / ".note.json"), "{\n  \"icon\": \"star\",\n  \"colorHex\": null\n}");

  ASSERT_TRUE(write_order(dir, {{"b", "计划"}, {}}));
  EXPECT_EQ(read_bytes(dir / ".order.json"),
            "{\n  \"notebooks\": [\n    \"b\",\n    \"计划\"\n  ],\n  \"notes\": []\n}");

  const std::string id = "0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11";
  ASSERT_TRUE(
      write_trash_meta(dir, {id, "notebook", "A/B", "B", at(kLeapDay, 1'500'000), std::nullopt}));
  // The fraction takes three digits for whole milliseconds (120'000'000 ns gives .120) and six for
  // 1'500'000 ns (.001500), and a whole second gets none.
  EXPECT_EQ(read_bytes(dir / "meta.json"), "{\n  \"id\": \"" + id +
                                               "\",\n  \"kind\": \"notebook\",\n"
                                               "  \"originalPath\": \"A/B\",\n"
                                               "  \"title\": \"B\",\n"
                                               "  \"trashedAt\": \"2024-02-29T13:05:09.001500Z\",\n"
                                               "  \"createdAt\": null\n}");
  ASSERT_TRUE(
      write_trash_meta(dir, {id, "note", "A", "A", at(kLeapDay), at(kLeapDay, 120'000'000)}));
  const std::string text = read_bytes(dir / "meta.json");
  EXPECT_NE(text.find("\"trashedAt\": \"2024-02-29T13:05:09Z\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"createdAt\": \"2024-02-29T13:05:09.120Z\""), std::string::npos) << text;

  // Every write went through a temporary file that is gone now.
  EXPECT_EQ(test::entry_names(dir),
            (std::vector<std::string>{".note.json", ".notebook.json", ".order.json", "meta.json"}));
}

// An emoji, a name with quotes, repeated and non-ASCII names, a time one nanosecond past kLeapDay
// as at() represents it, and a createdAt a day earlier all survive a write followed by a read.
TEST_F(MetadataFiles, WrittenRecordsReadBackEqual) {
  const fs::path dir = home_.path() / "dir";
  fs::create_directories(dir);
  const NotebookMeta notebook{"bookmark", "rgb(1, 2, 3)"};
  const NoteMeta note{"📝", std::nullopt};
  const OrderFile order{{"a", "a", "z"}, {"笔记", "\"quoted\""}};
  const TrashMeta trash{"0b0e5ae2-8d36-4d5e-9c3c-0a5b8e7e2f11",
                        "note",
                        "A/计划",
                        "计划",
                        at(kLeapDay, 1),
                        at(kLeapDay - 86400)};
  ASSERT_TRUE(write_meta(dir, notebook));
  ASSERT_TRUE(write_note_meta(dir, note));
  ASSERT_TRUE(write_order(dir, order));
  ASSERT_TRUE(write_trash_meta(dir, trash));
  EXPECT_EQ(read_meta(dir), notebook);
  EXPECT_EQ(read_note_meta(dir), note);
  EXPECT_EQ(read_order(dir), order);
  EXPECT_EQ(read_trash_meta(dir), trash);
}

// write_meta and write_note_meta fail with ENOENT in a missing directory and create nothing, while
// write_order creates the whole path and fails with ENOTDIR when a component is a regular file.
TEST_F(MetadataFiles, WriteOrderCreatesItsDirectoryAndTheOthersDoNot) {
  const fs::path dir = home_.path() / "new" / "deeper";
  EXPECT_EQ(write_meta(dir, {}).error(), base::LibraryError::os(ENOENT));
  EXPECT_EQ(write_note_meta(dir, {}).error(), base::LibraryError::os(ENOENT));
  EXPECT_FALSE(fs::exists(dir));

  ASSERT_TRUE(write_order(dir, {{}, {"x"}}));
  EXPECT_EQ(read_order(dir), (OrderFile{{}, {"x"}}));

  write_bytes(home_.path() / "file", "in the way");
  EXPECT_EQ(write_order(home_.path() / "file" / "sub", {}).error(),
            base::LibraryError::os(ENOTDIR));
}

// append drops every earlier copy then adds one at the end, so {a, b, a} plus a gives {b, a}.
// remove drops every copy and ignores an absent name, and rename replaces every copy in place,
// even when that leaves duplicates.
TEST(OrderLists, HelpersEditEveryOccurrence) {
  using List = std::vector<std::string>;
  struct Case {
    const char* what;
    List before;
    // A plain function pointer; the lambdas below capture nothing, so they convert to it.
    void (*edit)(List&);
    List after;
  };
  const Case cases[] = {
      {"append moves to the end",
       {"a", "b", "a"},
       [](List& l) { append_order_item(l, "a"); },
       {"b", "a"}},
      {"append a new name", {"a"}, [](List& l) { append_order_item(l, "c"); }, {"a", "c"}},
      {"remove every occurrence",
       {"a", "b", "a", "c"},
       [](List& l) { remove_order_item(l, "a"); },
       {"b", "c"}},
      {"remove a stale name", {"a"}, [](List& l) { remove_order_item(l, "z"); }, {"a"}},
      {"rename in place",
       {"b", "c", "b"},
       [](List& l) { rename_order_item(l, "b", "x"); },
       {"x", "c", "x"}},
      {"rename onto a listed name",
       {"a", "b"},
       [](List& l) { rename_order_item(l, "a", "b"); },
       {"b", "b"}},
  };
  for (const auto& c : cases) {
    List list = c.before;
    c.edit(list);
    EXPECT_EQ(list, c.after) << c.what;
  }
}

// Listed entries come first, in the order of their first mention, ignoring repeats and stale names
// in the list, and the rest keep their given order: entries a, b, c with list b, a, b become b, a,
// c.
TEST(SortByOrder, ListedFirstInListOrderThenTheRestAsGiven) {
  using Names = std::vector<std::string>;
  struct Case {
    Names entries;
    Names list;
    Names sorted;
  };
  // In the fifth case the non-UTF-8 entry matches the listed empty string, giving b, \xff, a; in
  // the last one the listed "\xff" matches no entry, so only a moves to the front.
  const Case cases[] = {
      {{"a", "b", "c"}, {"b", "a", "b"}, {"b", "a", "c"}},
      {{"z", "y", "a", "x"}, {"a"}, {"a", "z", "y", "x"}},
      {{"z", "y"}, {}, {"z", "y"}},
      {{"c", "b"}, {"gone", "b", "c"}, {"b", "c"}},
      // A name that is not UTF-8 compares as the empty string.
      {{"a", "\xff", "b"}, {"b", "", "a"}, {"b", "\xff", "a"}},
      {{"a", "\xff"}, {"\xff", "a"}, {"a", "\xff"}},
  };
  for (const auto& c : cases) {
    std::vector<fs::path> entries;
    for (const auto& name : c.entries) {
      // Entries are full paths in one folder; only the file name is matched, and the checks below
      // show the parent stays.
      entries.push_back(fs::path("/lib/Notebooks/Work") / name);
    }
    sort_by_order(entries, c.list);
    Names sorted;
    for (const auto& entry : entries) {
      EXPECT_EQ(entry.parent_path(), "/lib/Notebooks/Work");
      // native() gives the raw bytes, so the non-UTF-8 name is compared as written.
      sorted.push_back(entry.filename().native());
    }
    EXPECT_EQ(sorted, c.sorted);
  }
}

} // namespace
} // namespace twe::library
