/*
 * Tests find_image_references, which returns each image in a Markdown text with its destination
 * and the byte range of the whole element, and match_formula from the maths extension. A table of
 * cases walks through the containers and inline forms where positions are hard to trace:
 * paragraphs over several lines, block quotes with lazy lines, lists, tables, reference images,
 * code, HTML, maths, footnotes, metadata blocks, heading attributes, line endings, tabs, non-ASCII
 * text and a byte order mark. Every range must cut exactly the expected element out of the text.
 * Further tests cover positions that cannot be traced, the formula rules, unescaping of
 * destinations and agreement with parse_image_references.
 */
#include "core/transfer/markdown/markdown_images.h"
#include "core/transfer/markdown/math_extension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace twe::transfer {
namespace {

using namespace std::string_literals;

// An image as the test expects it: its destination and the exact text of the
// element, from "!" to the closing ")" or "]".
struct Expected {
  std::string destination;
  // Cut from the original text, so markers such as "> " on a continuation line fall inside it.
  std::string element;
};

// A named input text and the images it must yield, in text order.
struct Case {
  const char* name;
  std::string markdown;
  std::vector<Expected> images;
};

// In the block-quote case the element spanning two lines includes the "> " of its second line.
// Reference images take their destination from the definition, without angle brackets, while the
// range covers only "![Logo][logo]", "![x][]" or the shortcut "![s]". Code, HTML blocks and
// attributes, maths and closed metadata blocks hide images; an unclosed metadata block, or two
// rules around a blank line, hide nothing.
std::vector<Case> cases() {
  // In the heading cases an image inside the trailing {...} attribute block is hidden, but one
  // before {#id} or before closing hashes is found. Footnote definitions are searched in text
  // order whether referenced or not. In "[^a$b$c]" the dollars belong to the footnote label, so
  // the display formula over the next lines is still closed before ![i]. In "5$ and ... 6$" the
  // dollar is followed by a space, so no formula opens and the image is found.
  return {
      {"first line of a paragraph", "a ![x](x.png) b\n", {{"x.png", "![x](x.png)"}}},
      {"later line of a paragraph",
       "first line\n  second ![b](b.png) x\n",
       {{"b.png", "![b](b.png)"}}},
      {"alternative text spanning lines",
       "text ![alt\nmore](a.png) end ![z](z.png)\n",
       {{"a.png", "![alt\nmore](a.png)"}, {"z.png", "![z](z.png)"}}},
      {"block quote with a spanning image and a lazy line",
       "> ![alt\n> more](a.png)\n> next ![c](c.png)\nlazy ![l](l.png)\n",
       {{"a.png", "![alt\n> more](a.png)"}, {"c.png", "![c](c.png)"}, {"l.png", "![l](l.png)"}}},
      {"nested block quotes", ">> one\n> > two ![n](n.png)\n", {{"n.png", "![n](n.png)"}}},
      {"list items",
       "- item\n  cont ![a](a.png)\n\n  para\n  ![b](b.png)\n1. x\n   - y\n     z ![n](n.png)\n",
       {{"a.png", "![a](a.png)"}, {"b.png", "![b](b.png)"}, {"n.png", "![n](n.png)"}}},
      {"table cells after an escaped pipe",
       "| a | b |\n|---|---|\n| x \\| y ![i](i.png) | ![k](k.png) |\n",
       {{"i.png", "![i](i.png)"}, {"k.png", "![k](k.png)"}}},
      {"table rows indented differently",
       "| a | b |\n|---|---|\n  | ![x](x.png) | z |\n",
       {{"x.png", "![x](x.png)"}}},
      {"table header after paragraph lines",
       "intro ![a](a.png)\nmore ![b](b.png)\n| h ![c](c.png) |\n|---|\n| ![d](d.png) |\n",
       {{"a.png", "![a](a.png)"},
        {"b.png", "![b](b.png)"},
        {"c.png", "![c](c.png)"},
        {"d.png", "![d](d.png)"}}},
      {"reference-style images",
       "![Logo][logo] and ![x][] and ![s]\n\n[logo]: ./l.png\n[x]: x.png\n[s]: <s p.png>\n",
       {{"./l.png", "![Logo][logo]"}, {"x.png", "![x][]"}, {"s p.png", "![s]"}}},
      {"reference definition in front of the paragraph",
       "[r]: /u\n![img](img.png)\n",
       {{"img.png", "![img](img.png)"}}},
      {"code span", "`![a](a.png)` ![b](b.png)\n", {{"b.png", "![b](b.png)"}}},
      {"fenced and indented code",
       "```\n![a](a.png)\n```\n\n    ![i](i.png)\n\n![b](b.png)\n",
       {{"b.png", "![b](b.png)"}}},
      {"raw HTML",
       "<div>\n![a](a.png)\n</div>\n\n<span title=\"![t](t.png)\">x</span> ![b](b.png)\n",
       {{"b.png", "![b](b.png)"}}},
      {"inline mathematics", "$![a](a.png)$ and ![b](b.png)\n", {{"b.png", "![b](b.png)"}}},
      {"display mathematics over lines before an image",
       "$$\n![a](a.png)\n$$\n![b](b.png)\n",
       {{"b.png", "![b](b.png)"}}},
      {"formula swallowed by a footnote reference, then one over lines",
       "x [^a$b$c] $$\ny\n$$ ![i](i.png)\nnext ![j](j.png)\n",
       {{"i.png", "![i](i.png)"}, {"j.png", "![j](j.png)"}}},
      {"dollar signs that are not mathematics",
       "costs 5$ and ![a](a.png) 6$\n",
       {{"a.png", "![a](a.png)"}}},
      {"link destination over two lines",
       "[l](u\n\"t\") ![c](c.png)\nnext ![e](e.png)\n",
       {{"c.png", "![c](c.png)"}, {"e.png", "![e](e.png)"}}},
      {"image title over two lines",
       "![a](a.png\n\"title\") ![b](b.png)\nthird ![c](c.png)\n",
       {{"a.png", "![a](a.png\n\"title\")"}, {"b.png", "![b](b.png)"}, {"c.png", "![c](c.png)"}}},
      {"hard break written with a backslash",
       "a\\\nb ![c](c.png)\nd ![e](e.png)\n",
       {{"c.png", "![c](c.png)"}, {"e.png", "![e](e.png)"}}},
      {"images with empty alternative text on successive lines",
       "![](a.png)\n![](b.png)\n![](c.png)\n",
       {{"a.png", "![](a.png)"}, {"b.png", "![](b.png)"}, {"c.png", "![](c.png)"}}},
      {"alternative text starting with code",
       "x\n![`c`](c.png)\n![`c`](d.png)\n",
       {{"c.png", "![`c`](c.png)"}, {"d.png", "![`c`](d.png)"}}},
      {"image inside a link and inside emphasis",
       "[![a](a.png)](http://x) **![b](b.png)** ~~![c](c.png)~~\n",
       {{"a.png", "![a](a.png)"}, {"b.png", "![b](b.png)"}, {"c.png", "![c](c.png)"}}},
      {"title, angle brackets and brackets in the alternative text",
       "![a [b] c](<my pic.png> \"title\")\n",
       {{"my pic.png", "![a [b] c](<my pic.png> \"title\")"}}},
      {"footnotes in text order, referenced or not",
       "x[^1] ![a](a.png)\n\n[^1]: note ![f](f.png)\n    more ![m](m.png)\n\n[^u]: ![u](u.png)\n\n"
       "![g](g.png)\n",
       {{"a.png", "![a](a.png)"},
        {"f.png", "![f](f.png)"},
        {"m.png", "![m](m.png)"},
        {"u.png", "![u](u.png)"},
        {"g.png", "![g](g.png)"}}},
      {"metadata blocks",
       "---\ncover: ![m](m.png)\n---\n![b](b.png)\n\n+++\nx = \"![p](p.png)\"\n+++\n\ntext\n",
       {{"b.png", "![b](b.png)"}}},
      {"an unclosed metadata block is none",
       "---\ntitle: x\n![u](u.png)\n",
       {{"u.png", "![u](u.png)"}}},
      {"a rule pair around a blank line is not a metadata block",
       "---\n\n![r](r.png)\n---\n",
       {{"r.png", "![r](r.png)"}}},
      {"heading attribute blocks",
       "# Title {![a](a.png)}\n## ![h](h.png) {#id}\n### ![c](c.png) ###\n",
       {{"h.png", "![h](h.png)"}, {"c.png", "![c](c.png)"}}},
      {"setext heading",
       "Title ![a](a.png)\n line ![b](b.png)\n===\n",
       {{"a.png", "![a](a.png)"}, {"b.png", "![b](b.png)"}}},
      {"line endings CRLF and CR",
       "a\r\n![x](x.png)\r\nb\r![y](y.png)\r",
       {{"x.png", "![x](x.png)"}, {"y.png", "![y](y.png)"}}},
      {"tabs after container markers",
       ">\tx\n>\t![t](t.png)\n-\tone\n\t![u](u.png)\n",
       {{"t.png", "![t](t.png)"}, {"u.png", "![u](u.png)"}}},
      {"Chinese text",
       "中文 ![图](图.png) 文字\n第二行 ![二](二%20.png)",
       {{"图.png", "![图](图.png)"}, {"二%20.png", "![二](二%20.png)"}}},
      {"byte order mark", "\xEF\xBB\xBF![x](x.png)\n", {{"x.png", "![x](x.png)"}}},
  };
}

// Sizes are compared first, then each pair up to the shorter list, so a missing image shows as a
// count mismatch plus shifted pairs.
TEST(MarkdownImages, FindsEachImageWithItsExactRange) {
  for (const Case& test : cases()) {
    SCOPED_TRACE(test.name);
    const auto found = find_image_references(test.markdown);
    EXPECT_EQ(found.size(), test.images.size());
    for (std::size_t i = 0; i < std::min(found.size(), test.images.size()); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(found[i].destination, test.images[i].destination);
      // A missing range ends the whole test, not just this case, since ASSERT returns from the
      // test body.
      ASSERT_TRUE(found[i].range.has_value());
      const ByteRange range = *found[i].range;
      // range.end is exclusive: substr takes end - begin bytes starting at begin.
      EXPECT_EQ(test.markdown.substr(range.begin, range.end - range.begin), test.images[i].element);
    }
  }
}

// An image that cannot be placed is still reported, with an empty range, and the next paragraph
// keeps its own range; the image there is last, so the slice to the end of text is the element.
TEST(MarkdownImages, PositionsThatCannotBeTracedAreLeftOpen) {
  // The parser replaces a NUL byte, so that paragraph no longer matches the
  // text; the next paragraph is unaffected.
  const std::string markdown = "a\0b ![x](x.png)\n\n![y](y.png)"s;
  const auto found = find_image_references(markdown);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_FALSE(found[0].range.has_value());
  ASSERT_TRUE(found[1].range.has_value());
  EXPECT_EQ(markdown.substr(found[1].range->begin), "![y](y.png)");
}

// match_formula(text, at) gives the offset just past the closing dollars of a formula opening at
// byte at, or nothing. "x$y$" at 0 fails because byte 0 is not a dollar; "$5x + 2 =\n17$" shows a
// formula may span lines.
TEST(MarkdownImages, FormulaRules) {
  struct Formula {
    const char* text;
    std::size_t at;
    std::optional<std::size_t> end;
  };
  // Content may not start or end with a space, and braces must balance, with escaped braces and an
  // escaped dollar not counting. Dollars inside braces do not close: "$\\text{Hello $x$ there!}$"
  // ends only at 25. "$$x$x$$" fails as display maths at 0, but at 1 the inline "$x$" ends at 4;
  // likewise "${$^$$" fails at 0 while "$^$" from 2 ends at 5.
  const Formula formulas[] = {
      {"$x$", 0, 3},
      {"$$x$$", 0, 5},
      {"$$$$", 0, 4},
      {"$$ x $$", 0, 7},
      {"$5x + 2 =\n17$", 0, 13},
      {"$ x$", 0, std::nullopt},
      {"$x $", 0, std::nullopt},
      {"$$", 0, std::nullopt},
      {"$$ $ $$", 0, std::nullopt},
      {"$$x$x$$", 0, std::nullopt},
      {"$$x$x$$", 1, 4},
      {"$}{$", 0, std::nullopt},
      {"$\\}\\{$", 0, 6},
      {"$\\$$", 0, 4},
      {"$\\text{Hello $x$ there!}$", 0, 25},
      {"${$^$$", 0, std::nullopt},
      {"${$^$$", 2, 5},
      {"x$y$", 0, std::nullopt},
  };
  for (const Formula& formula : formulas) {
    SCOPED_TRACE(formula.text);
    EXPECT_EQ(match_formula(formula.text, formula.at), formula.end);
  }
}

// Backslash escapes and entities are resolved, while %20 is kept for import_images to decode.
TEST(MarkdownImages, DestinationKeepsPercentEscapesAndResolvesBackslashesAndEntities) {
  const auto found = find_image_references("![a](p\\_q%20r&amp;s.png)");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].destination, "p_q%20r&s.png");
}

TEST(MarkdownImages, TextWithoutImages) {
  EXPECT_TRUE(find_image_references("").empty());
  // A plain link and an HTML img tag are not Markdown images and are not reported.
  EXPECT_TRUE(find_image_references("plain [link](a.png) and <img src=\"a.png\">").empty());
}

// A text without "![" is not parsed at all. The parser agrees that none of
// these texts, which come close to image syntax in other ways, holds an
// image; texts with the pair take the same way through the parser.
TEST(MarkdownImages, TextsWithoutTheImageMarkerAreSkippedAlike) {
  const std::string texts[] = {
      "!\n[a](a.png)\n",
      "! [a](a.png)\n",
      "!\r\n[a](a.png)\r\n",
      "!\\[a](a.png)\n",
      "&#33;[a](a.png) &excl;[b](b.png)\n",
      "!&#91;a](a.png)\n",
      "> !\n> [a](a.png)\n",
      "- !\n  [a](a.png)\n",
      "| x ! | [a](a.png) |\n|---|---|\n| !\\|[b](b.png) | ! |\n",
      "!`[a](a.png)` !<span>[b](b.png)</span> $!$[c](c.png)\n",
      "<img src=\"a.png\"> <IMG SRC=a.png>\n",
      "[a]: a.png\n\n!\n[a]\n",
      "x[^!] [a](a.png)\n\n[^!]: note\n\n[^u]: unused !\n",
      "---\ntitle: !\n---\n[a](a.png)\n",
      "\t!\t[a](a.png)\n",
      "!\0[a](a.png)\n"s,
      "trailing !",
      "![a](a.png)\n",
      "`![a](a.png)` <!-- ![b](b.png) -->\n",
      "[^n]: ![f](f.png)\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto found = find_image_references(text);
    const auto parsed = parse_image_references(text);
    // Only texts lacking the pair must give nothing from the parser; the others, such as the
    // footnote image, may yield images.
    if (text.find("![") == std::string::npos) {
      EXPECT_TRUE(parsed.empty());
    }
    // Equal sizes and pairwise equal destinations and ranges show that the skip by
    // find_image_references gives what the full parser gives.
    ASSERT_EQ(found.size(), parsed.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].destination, parsed[i].destination);
      EXPECT_EQ(found[i].range, parsed[i].range);
    }
  }
}

} // namespace
} // namespace twe::transfer
