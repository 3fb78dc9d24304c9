/*
 * Checks the sample library that ensure_roots builds under the app support folder: each path in
 * the tree, every order file, every metadata file and each note's text and size, then the listing
 * that list_notebooks returns. The fixture's expect_sample_library derives the expected tree from
 * kExpected and adds each ancestor notebook of a nested path. It then compares that tree with what
 * tree() finds on disk. Other tests show that the library is rebuilt only when the Notebooks
 * folder itself is gone, with Trash left as it was. They also show that a write stopped by
 * FileSizeLimit leaves the support folder empty, so the next call builds everything again.
 */
#include "core/base/text.h"
#include "core/library/listing.h"
#include "core/library/roots.h"
#include "core/library/sample_library.h"
#include "tests/core/library_fixture.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace twe::library {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;

// One sample note: its notebook path under Notebooks, which may be nested with "/"; its name,
// which also names its package folder and its .md file; and the byte size of its text once line
// ends are normalised.
struct ExpectedNote {
  std::string notebook;
  std::string name;
  std::size_t bytes;
};

// The order here must match sample_notes() index by index; the order files are checked separately
// against literal lists.
const ExpectedNote kExpected[] = {
    {"开始使用", "从这里开始", 1402},         {"开始使用", "编辑与排版示例", 1856},
    {"开始使用", "图片、公式与资料", 1235},   {"开始使用", "保存、导入与备份", 1756},
    {"工作与计划", "每周计划", 803},          {"工作与计划/项目示例", "项目简报", 1082},
    {"工作与计划/项目示例", "会议记录", 834}, {"学习与记录", "阅读笔记", 715},
    {"学习与记录", "每日复盘", 624},
};

// Exact bytes expected in every .notebook.json and .note.json, with a two-space indent and no
// trailing newline, compared whole.
const char* const kNotebookMeta = "{\n  \"icon\": \"folder.fill\",\n  \"colorHex\": null\n}";
const char* const kNoteMeta = "{\n  \"icon\": \"document\",\n  \"colorHex\": null\n}";

// A pretty-printed order file as the library writes it.
std::string order_text(std::initializer_list<const char*> notebooks,
                       std::initializer_list<const char*> notes) {
  // An empty list stays on the key's line as "[]". Otherwise each name goes on its own line,
  // indented four spaces, and the closing bracket is indented two.
  const auto list = [](std::initializer_list<const char*> names) {
    if (names.size() == 0) {
      return std::string("[]");
    }
    std::string text = "[";
    for (const char* name : names) {
      // A comma is needed only once something follows the "[", so the test is size > 1; {"a","b"}
      // gives "[\n    \"a\",\n    \"b\"\n  ]".
      text += std::string(text.size() > 1 ? "," : "") + "\n    \"" + name + "\"";
    }
    return text + "\n  ]";
  };
  return "{\n  \"notebooks\": " + list(notebooks) + ",\n  \"notes\": " + list(notes) + "\n}";
}

// Every entry below `root` by relative path, directories ending in "/".
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // generic_string gives "/" separators on every platform, so the paths match the literal
    // expected strings.
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    // The trailing "/" keeps an empty directory such as assets/ apart from a file of the same
    // name.
    paths.insert(entry.is_directory() ? relative + "/" : relative);
  }
  return paths;
}

// The width and height in a PNG's header chunk.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(const std::string& bytes) {
  // 24 bytes cover the 8-byte signature, the 4-byte chunk length, "IHDR" at offset 12, and the
  // width and height at offsets 16 and 20.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  const auto big_endian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      // Reads four bytes most significant first: 00 00 04 00 gives 1024.
      value = value << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return value;
  };
  return std::pair(big_endian(16), big_endian(20));
}

// The listing as lines: each notebook, then its notes, then its children.
void outline(const std::vector<LibraryNotebook>& notebooks, std::vector<std::string>& lines) {
  // Depth first: each notebook's line, then its own notes, then its child notebooks, so the order
  // of the lines follows the listing's nesting.
  for (const auto& notebook : notebooks) {
    lines.push_back("notebook " + notebook.id + " " + notebook.icon);
    for (const auto& note : notebook.notes) {
      lines.push_back("note " + note.id + " " + note.icon);
    }
    outline(notebook.children, lines);
  }
}

class SampleLibrary : public test::TempHomeTest {
protected:
  fs::path support() const { return home_.app_support(); }
  fs::path notebooks() const { return support() / "Notebooks"; }

  // Asserts the whole sample library on disk. It passes only if no extra file exists, because the
  // tree is compared as a set.
  void expect_sample_library() const {
    std::set<std::string> expected{".order.json"};
    for (const auto& [notebook, name, bytes] : kExpected) {
      // Visits every "/"-prefix of the notebook path. For "工作与计划/项目示例", the first pass gives
      // "工作与计划" and the second the whole path, when find returns npos and the loop ends. A
      // single-level notebook gives one pass. The set drops the ancestors that several notes
      // repeat.
      for (std::size_t slash = 0; slash != std::string::npos;) {
        slash = notebook.find('/', slash + 1);
        const std::string dir = notebook.substr(0, slash);
        expected.insert({dir + "/", dir + "/.notebook.json", dir + "/.order.json"});
      }
      const std::string package = notebook + "/" + name;
      // Each note package holds its .md named after the note, a .note.json and empty assets/ and
      // versions/ folders.
      expected.insert({package + "/", package + "/" + name + ".md", package + "/.note.json",
                       package + "/assets/", package + "/versions/"});
    }
    // The logo is the only asset, and only one note has it.
    expected.insert("开始使用/图片、公式与资料/assets/editor-logo.png");
    EXPECT_EQ(tree(notebooks()), expected);

    EXPECT_EQ(read_bytes(notebooks() / ".order.json"),
              order_text({"开始使用", "工作与计划", "学习与记录"}, {}));
    EXPECT_EQ(
        read_bytes(notebooks() / "开始使用" / ".order.json"),
        order_text({}, {"从这里开始", "编辑与排版示例", "图片、公式与资料", "保存、导入与备份"}));
    EXPECT_EQ(read_bytes(notebooks() / "工作与计划" / ".order.json"),
              order_text({"项目示例"}, {"每周计划"}));
    EXPECT_EQ(read_bytes(notebooks() / "工作与计划" / "项目示例" / ".order.json"),
              order_text({}, {"项目简报", "会议记录"}));
    EXPECT_EQ(read_bytes(notebooks() / "学习与记录" / ".order.json"),
              order_text({}, {"阅读笔记", "每日复盘"}));
    // Only the metadata paths are picked out of the expected set; every notebook and note must
    // carry the same fixed metadata.
    for (const auto& path : expected) {
      if (path.ends_with("/.notebook.json")) {
        EXPECT_EQ(read_bytes(notebooks() / path), kNotebookMeta) << path;
      } else if (path.ends_with("/.note.json")) {
        EXPECT_EQ(read_bytes(notebooks() / path), kNoteMeta) << path;
      }
    }

    ASSERT_EQ(sample_notes().size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
      const auto& [notebook, name, bytes] = kExpected[i];
      SCOPED_TRACE(name);
      EXPECT_EQ(sample_notes()[i].notebook, notebook);
      EXPECT_EQ(sample_notes()[i].name, name);
      const std::string text = read_bytes(notebooks() / notebook / name / (name + ".md"));
      // The text on disk equals the bundled file after normalise_line_ends. The checks that follow
      // pin its size, its "# name" heading, the absence of "\r" and its UTF-8 validity.
      EXPECT_EQ(text, normalise_line_ends(sample_file(sample_notes()[i].text_file)));
      EXPECT_EQ(text.size(), bytes);
      EXPECT_TRUE(text.starts_with("# " + name + "\n"));
      EXPECT_EQ(text.find('\r'), std::string::npos);
      EXPECT_TRUE(base::is_valid_utf8(text));
    }

    const std::string logo =
        read_bytes(notebooks() / "开始使用" / "图片、公式与资料" / "assets" / "editor-logo.png");
    EXPECT_EQ(logo, sample_file("editor-logo.png"));
    // The PNG header must declare 1024 by 1024.
    EXPECT_EQ(png_size(logo), std::pair(std::uint32_t{1024}, std::uint32_t{1024}));
    // The note must link the asset by a relative path with a display width of 96.
    EXPECT_NE(read_bytes(notebooks() / "开始使用" / "图片、公式与资料" / "图片、公式与资料.md")
                  .find("![TarnwickEditor 标识|96](assets/editor-logo.png)"),
              std::string::npos);
  }
};

TEST_F(SampleLibrary, TheFirstCallBuildsItAndTheListingShowsItInOrder) {
  ASSERT_TRUE(ensure_roots());
  expect_sample_library();
  // After a build, the support folder holds only the two roots and no leftover temporary entries.
  EXPECT_EQ(test::entry_names(support()), (std::vector<std::string>{"Notebooks", "Trash"}));

  const auto listed = list_notebooks();
  ASSERT_TRUE(listed);
  std::vector<std::string> lines;
  outline(*listed, lines);
  // Notebooks and notes come in the order their .order.json files give, and notes come before
  // child notebooks. Ids are full paths from Notebooks.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "notebook 开始使用 folder.fill",
                       "note 开始使用/从这里开始 document",
                       "note 开始使用/编辑与排版示例 document",
                       "note 开始使用/图片、公式与资料 document",
                       "note 开始使用/保存、导入与备份 document",
                       "notebook 工作与计划 folder.fill",
                       "note 工作与计划/每周计划 document",
                       "notebook 工作与计划/项目示例 folder.fill",
                       "note 工作与计划/项目示例/项目简报 document",
                       "note 工作与计划/项目示例/会议记录 document",
                       "notebook 学习与记录 folder.fill",
                       "note 学习与记录/阅读笔记 document",
                       "note 学习与记录/每日复盘 document",
                   }));
}

// Emptying Notebooks is not enough to bring the samples back; only removing the Notebooks folder
// itself is. Trash survives the rebuild unchanged.
TEST_F(SampleLibrary, ComesBackOnlyWhenTheNotebooksRootIsMissing) {
  ASSERT_TRUE(ensure_roots());
  for (const char* notebook : {"开始使用", "工作与计划", "学习与记录"}) {
    fs::remove_all(notebooks() / notebook);
  }
  ASSERT_TRUE(ensure_roots());
  // Its own order file is kept, while the removed notebooks stay gone.
  EXPECT_EQ(test::entry_names(notebooks()), std::vector<std::string>{".order.json"});

  const fs::path trashed = support() / "Trash" / "3f2b8c1e-0d4a-4e7b-9a56-1c2d3e4f5a6b";
  test::write_bytes(trashed / "meta.json", "{}");
  test::write_bytes(trashed / "payload" / "Old" / "Old.md", "# Old");
  fs::remove_all(notebooks());
  ASSERT_TRUE(ensure_roots());
  expect_sample_library();
  EXPECT_EQ(tree(support() / "Trash"),
            (std::set<std::string>{"3f2b8c1e-0d4a-4e7b-9a56-1c2d3e4f5a6b/",
                                   "3f2b8c1e-0d4a-4e7b-9a56-1c2d3e4f5a6b/meta.json",
                                   "3f2b8c1e-0d4a-4e7b-9a56-1c2d3e4f5a6b/payload/",
                                   "3f2b8c1e-0d4a-4e7b-9a56-1c2d3e4f5a6b/payload/Old/",
                                   "3f2b8c1e-0d4a-4e7b-9a56-1c2d3e4f5a6b/payload/Old/Old.md"}));
}

// Lowers the largest file the process may write, as a full disk would stop
// a write, for as long as it lives.
class FileSizeLimit {
public:
  // Lowers only the soft limit and keeps the saved hard limit, so the destructor may raise it
  // back.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Past the limit a write fails with EFBIG instead of raising the signal.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{bytes, saved_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  }
  // Puts back the limit first and then the SIGXFSZ handler.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  // Copying is deleted so that only one object restores the saved state.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

// With 1500 bytes, the 1402-byte first note is written and the 1856-byte second one is cut off, so
// the build fails with EFBIG.
TEST_F(SampleLibrary, AFailureWhileBuildingLeavesNothingAndTheNextCallBuildsAgain) {
  {
    // The first note fits; the second, of 1856 bytes, does not.
    FileSizeLimit limit(1500);
    const auto ensured = ensure_roots();
    ASSERT_FALSE(ensured);
    EXPECT_EQ(ensured.error(), base::LibraryError::os(EFBIG));
  }
  // Nothing remains in the support folder, not even the Notebooks or Trash folder.
  EXPECT_TRUE(test::entry_names(support()).empty());

  // Once the limit is gone, the same call builds the full library.
  ASSERT_TRUE(ensure_roots());
  expect_sample_library();
  EXPECT_EQ(test::entry_names(support()), (std::vector<std::string>{"Notebooks", "Trash"}));
}

// A lone "\r", a "\r\n" pair and a "\r" before "\r\n" each become one "\n"; so "a\r\r\nb\n\r" ends
// up with two line feeds in each place.
TEST(SampleText, LineEndsBecomeLineFeeds) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"# A\r\nb\r\n", "# A\nb\n"},
      {"a\rb\r", "a\nb\n"},
      {"a\r\r\nb\n\r", "a\n\nb\n\n"},
      {"\r\n\r\n", "\n\n"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(normalise_line_ends(text), expected) << text;
  }
}

} // namespace
} // namespace twe::library
