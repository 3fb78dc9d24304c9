/*
 * Checks search_notes over a library built by LibraryTest. Queries are trimmed and lowered, each
 * note gives one hit at its first matching line, and excerpts are windowed by characters of the
 * lowered line. The tests also cover notes that match only by path, the walk order set by
 * .order.json files, the cap of 500 hits, blank queries, and failure on unreadable text. The
 * fixture's hits fails the test on an error and then returns no hits, and order writes a
 * notebook's order file, or the root's for an empty name. The last test goes through test::Bridge
 * and checks the compact JSON records.
 */
#include "core/base/error.h"
#include "core/transfer/search/search.h"
#include "tests/core/fake_platform.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace twe::transfer {
namespace {

using test::write_bytes;

class SearchNotes : public test::LibraryTest {
protected:
  // The hits of `query`; fails the test on an error.
  std::vector<SearchHit> hits(std::string_view query) {
    auto found = search_notes(query);
    EXPECT_TRUE(found) << found.error().text();
    return found ? *found : std::vector<SearchHit>{};
  }

  std::vector<std::string> paths(std::string_view query) {
    std::vector<std::string> found;
    for (const auto& hit : hits(query)) {
      found.push_back(hit.path);
    }
    return found;
  }

  void order(std::string_view notebook, std::string_view notebooks, std::string_view notes) {
    // An empty notebook name targets the Notebooks root.
    const auto dir = notebook.empty() ? root() : root() / notebook;
    write_bytes(dir / ".order.json", "{\"notebooks\": " + std::string(notebooks) +
                                         ", \"notes\": " + std::string(notes) + "}");
  }
};

std::string repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

TEST_F(SearchNotes, TrimmedQueryInAnyCaseKeepsTheLinesOwnCase) {
  make_note("Work/Plan", "# Plan\nWe ship the NetWorking stack\n");
  make_note("Work/Other", "# Other\nnothing here\n");
  const auto found = hits("  \u3000network\t");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, "Work/Plan");
  EXPECT_EQ(found[0].title, "Plan");
  EXPECT_EQ(found[0].excerpt, "We ship the NetWorking stack");
  EXPECT_EQ(found[0].line, 2u);
}

TEST_F(SearchNotes, ExcerptWindowCountsCharactersOfTheLoweredLine) {
  // With three bytes per character, a character count n maps to substr lengths of n * 3.
  const std::string ten = "一二三四五六七八九十"; // three bytes each
  const std::string long_tail = repeat(ten, 40);
  // Only 10 characters precede the match, so the whole line fits in the excerpt.
  make_note("N/Near", "# Near\n" + ten + "match and more");
  make_note("N/Far", "# Far\n" + repeat(ten, 10) + "match" + long_tail);
  // The match starts the line: its 5 characters and 145 of the tail make 150.
  make_note("N/Long", "# Long\nmatch" + long_tail);
  // Each U+0130 lowers to two characters: 45 characters precede the match in
  // the lowered line, so 10 characters of the line as written are skipped.
  const std::string dotted = repeat("\u0130", 5) + std::string(15, 'y') + "match";
  make_note("N/Dotted", "# Dotted\n" + std::string(20, 'x') + dotted);
  order("N", "[]", R"(["Near", "Far", "Long", "Dotted"])");

  // Across these notes, the excerpt keeps at most 35 characters before the match and 150 in all.
  // For Dotted, 45 lowered characters precede the match, so 10 are skipped, all of them plain "x".
  const auto found = hits("MATCH");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].excerpt, ten + "match and more");
  // 100 characters precede the match: the first 65 are skipped, 150 are kept.
  EXPECT_EQ(found[1].excerpt,
            repeat(ten, 10).substr(65 * 3) + "match" + long_tail.substr(0, 110 * 3));
  EXPECT_EQ(found[2].excerpt, "match" + long_tail.substr(0, 145 * 3));
  EXPECT_EQ(found[3].excerpt, std::string(10, 'x') + dotted);
}

TEST_F(SearchNotes, OneHitPerNoteAtItsFirstMatchingLine) {
  make_note("N/Twice", "# Twice\nno\nfirst Hit\nno\n\nno\nsecond hit\n");
  // With CRLF line ends, the "\r" is kept out of the excerpt and the lines are still counted one
  // by one.
  make_note("N/Windows", "# Windows\r\nno\r\nthe hit\r\n");
  order("N", "[]", R"(["Twice", "Windows"])");
  const auto found = hits("hit");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line, 3u);
  EXPECT_EQ(found[0].excerpt, "first Hit");
  EXPECT_EQ(found[1].line, 3u);
  EXPECT_EQ(found[1].excerpt, "the hit");
}

TEST_F(SearchNotes, PathOnlyHitShowsTheLaterLines) {
  make_note("Travel Plans/Kyoto", "# Kyoto\n\nTemples\r\n\nfood\n");
  // A note with nothing after its title gives an empty excerpt.
  make_note("Travel Plans/Solo", "# Solo");
  // The joined later lines are cut to 150 characters: 100, one space, then 49.
  make_note("Travel Plans/Long",
            "# Long\n" + repeat("abcdefghij", 10) + "\n" + repeat("0123456789", 10));
  make_note("Other/Kyoto", "# Kyoto\nplans for the day\n");
  order("", R"(["Travel Plans", "Other"])", "[]");
  order("Travel Plans", "[]", R"(["Kyoto", "Solo", "Long"])");

  const auto found = hits("PLANS");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].path, "Travel Plans/Kyoto");
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].excerpt, " Temples  food");
  EXPECT_EQ(found[1].excerpt, "");
  EXPECT_EQ(found[2].excerpt,
            repeat("abcdefghij", 10) + " " + repeat("0123456789", 5).substr(0, 49));
  EXPECT_EQ(found[3].path, "Other/Kyoto");
  EXPECT_EQ(found[3].line, 2u);
  // The path is searched as one text, with its separators.
  EXPECT_EQ(paths("plans/KYO"), std::vector<std::string>{"Travel Plans/Kyoto"});
}

TEST_F(SearchNotes, WalksNotesBeforeChildNotebooksInListingOrder) {
  // Each notebook's own notes come first, then its children depth first; Inner and its child Deep
  // both come before Later.
  for (const char* note :
       {"B/b1", "B/b2", "A/a1", "A/Inner/i1", "A/Inner/Deep/d1", "A/Later/l1", "A/a2"}) {
    make_note(note, "# x\nshared word\n");
  }
  order("", R"(["B", "A"])", "[]");
  order("A", R"(["Inner", "Later"])", R"(["a1", "a2"])");
  order("B", "[]", R"(["b2", "b1"])");
  EXPECT_EQ(paths("WORD"), (std::vector<std::string>{"B/b2", "B/b1", "A/a1", "A/a2", "A/Inner/i1",
                                                     "A/Inner/Deep/d1", "A/Later/l1"}));
}

TEST_F(SearchNotes, StopsAtFiveHundredHitsInWalkOrder) {
  std::string notebooks;
  // Six notebooks of 100 matching notes each give 600 candidates, 100 more than the cap.
  for (int book = 0; book < 6; ++book) {
    const std::string name = "Book " + std::to_string(book);
    // Builds the JSON array of notebook names, with a comma before every name but the first.
    notebooks += (book ? ", \"" : "\"") + name + "\"";
    for (int note = 0; note < 100; ++note) {
      // Whole packages, so that reading them writes nothing.
      const auto package =
          make_note(name + "/Note " + std::to_string(note), "# Note\nthe needle\n");
      std::filesystem::create_directory(package / "assets");
      std::filesystem::create_directory(package / "versions");
      write_bytes(package / ".note.json", "{}");
    }
  }
  order("", "[" + notebooks + "]", "[]");
  // The walk ends before it reaches this note, so its bad text fails nothing.
  make_note("Book 5/Note 99", "# Note\n\xff needle\n");

  const auto found = hits("needle");
  // The first 500 hits are kept in walk order, so hit i lies in "Book i/100": hit 250 is in Book
  // 2.
  ASSERT_EQ(found.size(), 500u);
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_TRUE(found[i].path.starts_with("Book " + std::to_string(i / 100) + "/"))
        << found[i].path;
  }
}

TEST_F(SearchNotes, BlankQueryReadsNothing) {
  // Its bytes are not valid UTF-8, yet blank queries return before any note is read.
  make_note("N/Bad", "# Bad\n\xff\n");
  for (const char* query : {"", "   ", " \t\n\u3000 "}) {
    EXPECT_TRUE(hits(query).empty()) << '"' << query << '"';
  }
}

TEST_F(SearchNotes, UnreadableNoteFailsTheWholeSearch) {
  make_note("N/Good", "# Good\nneedle\n");
  // Good matches first, but the bad note later in the walk still fails the whole search with
  // EILSEQ and no partial hits.
  make_note("N/Bad", "# Bad\nneedle \xff\n");
  order("N", "[]", R"(["Good", "Bad"])");
  const auto found = search_notes("needle");
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), base::LibraryError::os(EILSEQ));
}

TEST_F(SearchNotes, CommandAnswersHitsAsCompactRecords) {
  make_note("Work/Plan", "# Plan\nSee the \"Budget\"\n");
  make_note("Work/Budget", "# Budget\nnumbers\n");
  order("Work", "[]", R"(["Plan", "Budget"])");
  test::Bridge bridge;
  // The query passes through the bridge untrimmed; search_notes trims it.
  const auto answer = bridge.call("search_notes", {{"query", " budget "}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer,
            R"([{"path":"Work/Plan","title":"Plan","excerpt":"See the \"Budget\"","line":2},)"
            R"({"path":"Work/Budget","title":"Budget","excerpt":"# Budget","line":1}])");
  // A blank query answers an empty JSON array.
  EXPECT_EQ(*bridge.call("search_notes", {{"query", " "}}), "[]");
}

} // namespace
} // namespace twe::transfer
