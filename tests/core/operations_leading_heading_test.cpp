/*
 * Table-driven tests for with_leading_heading. It swaps the text of a level-one heading at the
 * start of a document for a title, keeping markup that wraps the whole text: emphasis marks,
 * backticks or an HTML element, whose tag names come out lowercased. Otherwise it replaces the
 * whole heading text or puts a new heading above. It also turns CRLF into LF and drops leading
 * blank lines. sync_leading_heading applies the same rewrite to a file, leaving files that are not
 * valid UTF-8, or that do not exist, untouched.
 */
#include "core/library/leading_heading.h"
#include "tests/core/library_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// The input text, the title passed in, and the exact text expected back.
struct HeadingCase {
  const char* text;
  const char* title;
  const char* expected;
};

class LeadingHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(LeadingHeading, RewritesTheFirstLine) {
  const HeadingCase& c = GetParam();
  EXPECT_EQ(with_leading_heading(c.text, c.title), c.expected) << c.text;
}

// Markup that wraps the whole heading text survives around the new title; an HTML closing tag is
// rewritten with the opening tag's name in lowercase.
INSTANTIATE_TEST_SUITE_P(
    Markup, LeadingHeading,
    ::testing::Values(
        HeadingCase{"# Old\nbody\n", "New", "# New\nbody\n"},
        HeadingCase{"# **Old**\n", "New", "# **New**\n"},
        HeadingCase{"# __Old__", "New", "# __New__"}, HeadingCase{"# ~~Old~~", "New", "# ~~New~~"},
        HeadingCase{"# `Old`", "New", "# `New`"},
        HeadingCase{"# <u>Old</u>", "New", "# <u>New</u>"},
        HeadingCase{"# *Old*", "New", "# *New*"}, HeadingCase{"# _Old_", "New", "# _New_"},
        HeadingCase{"# <mark class=\"hl\">Old</mark>", "New", "# <mark class=\"hl\">New</mark>"},
        HeadingCase{"# <SPAN style=\"color:red\">Old</Span>", "New",
                    "# <span style=\"color:red\">New</span>"},
        // Case-insensitive as Unicode folds: KELVIN SIGN and LONG S count as k and s.
        HeadingCase{"# <mar\u212A>Old</MARK>", "New", "# <mark>New</mark>"},
        HeadingCase{"# <\u017Fpan>Old</span>", "New", "# <span>New</span>"},
        // A lone carriage return is inside the element's text; only CRLF is a line end.
        HeadingCase{"# <mark>O\rld</mark>", "New", "# <mark>New</mark>"},
        HeadingCase{"# <mark></mark>", "New", "# <mark>New</mark>"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Markers are kept only when they form one wrapper spanning the whole text. Unclosed elements,
// unbalanced or odd runs of marks, and text after the wrapper all leave just the bare title. An
// empty inside is kept when the pair is whole, as "****" and "``" show.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, LeadingHeading,
    ::testing::Values(HeadingCase{"# ****", "New", "# **New**"},
                      HeadingCase{"# ***", "New", "# New"}, HeadingCase{"# **", "New", "# New"},
                      HeadingCase{"# `", "New", "# New"}, HeadingCase{"# ``", "New", "# `New`"},
                      HeadingCase{"# <u></u>", "New", "# <u>New</u>"},
                      HeadingCase{"# <u>x</U>", "New", "# New"},
                      HeadingCase{"# *a**", "New", "# New"}, HeadingCase{"# **a*", "New", "# New"},
                      HeadingCase{"# *", "New", "# New"}, HeadingCase{"# a*b", "New", "# New"},
                      HeadingCase{"# <mark>Old", "New", "# New"},
                      HeadingCase{"# <mark>a</mark> tail", "New", "# New"},
                      HeadingCase{"# <marker>a</mark>", "New", "# <marker>New</mark>"},
                      HeadingCase{"# <mark</mark>", "New", "# New"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// CRLF becomes LF, but a lone CR at the very end stays. Leading blank lines before the first text
// are dropped when a heading is added.
INSTANTIATE_TEST_SUITE_P(
    Lines, LeadingHeading,
    ::testing::Values(
        // Blanks around the heading text stay; a heading without text gets the title alone.
        HeadingCase{"#   Old  \nrest", "New", "#   New  \nrest"},
        HeadingCase{"# \u3000**Old**\t\n", "New", "# \u3000**New**\t\n"},
        HeadingCase{"#    \nbody", "New", "# New\nbody"}, HeadingCase{"# ", "New", "# New"},
        HeadingCase{"# Old\r\nline\r\nend\r", "New", "# New\nline\nend\r"},
        // The title is trimmed for a heading, and blank means the untitled name.
        HeadingCase{"# Old", "  New \t", "# New"}, HeadingCase{"# Old", " \u3000 ", "# 未命名笔记"},
        // No heading: one is put above, with the title as given.
        HeadingCase{"#Old\nbody", "New", "# New\n#Old\nbody"},
        HeadingCase{"## Sub\nbody", "New", "# New\n## Sub\nbody"},
        HeadingCase{"  # Old", "New", "# New\n  # Old"},
        HeadingCase{"\n\n\nbody\n", " New ", "#  New \nbody\n"},
        HeadingCase{"\r\n\r\n  body", "New", "# New\n  body"}, HeadingCase{"", "New", "# New\n"},
        HeadingCase{" \n\t\n", "New", "# New\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each test works on Plan.md inside its own temporary home directory.
class SyncLeadingHeading : public test::TempHomeTest {
protected:
  fs::path file() const { return home_.path() / "Plan.md"; }
};

TEST_F(SyncLeadingHeading, WritesTheRewrittenText) {
  // CRLF line ends are written back as LF, and the emphasis around the old title is kept.
  test::write_bytes(file(), "# *Plan*\r\nsteps\r\n");
  sync_leading_heading(file(), "Budget");
  EXPECT_EQ(test::read_bytes(file()), "# *Budget*\nsteps\n");
}

TEST_F(SyncLeadingHeading, LeavesUnreadableFilesAlone) {
  // The byte 0xff makes the file invalid UTF-8, so it is expected to stay byte for byte.
  test::write_bytes(file(), "# Plan\n\xff\n");
  sync_leading_heading(file(), "Budget");
  EXPECT_EQ(test::read_bytes(file()), "# Plan\n\xff\n");

  // A missing file is not created by the sync.
  sync_leading_heading(home_.path() / "missing.md", "Budget");
  EXPECT_FALSE(fs::exists(home_.path() / "missing.md"));
}

} // namespace
} // namespace twe::library
