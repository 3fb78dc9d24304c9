/*
 * Tests PDF export, both through the "save_pdf" bridge command and through save_pdf called with
 * its own print callback. PdfExportTest works in a temporary home, creating an exports directory
 * and the app support directory, and leftovers() lists any hidden temporary files left behind. The
 * tests show four things. Printing writes a hidden ".twe-pdf-" file beside the destination, which
 * then takes the destination's name without overwriting anything. Destinations are checked before
 * printing. Failed or non-PDF output leaves no file. Only one export may run at a time.
 */
#include "core/library/paths.h"
#include "core/transfer/export/pdf_export.h"
#include "tests/core/fake_platform.h"
#include "tests/core/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class PdfExportTest : public twe::test::TempHomeTest {
protected:
  twe::test::Bridge bridge;
  fs::path out = home_.path() / "exports";

  void SetUp() override {
    fs::create_directories(out);
    fs::create_directories(*library::app_support());
  }
  shell::Response save(const fs::path& destination) {
    // The destination is sent as its native path string.
    return bridge.call("save_pdf", json{{"destination", destination.native()}});
  }
  std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out))
      if (entry.path().filename().native().starts_with(".twe-pdf-"))
        names.push_back(entry.path().filename());
    return names;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The answer is JSON null, and the destination holds exactly the printed bytes. The temporary name
// has 36 characters between ".twe-pdf-" and ".pdf", and is gone afterwards. ".PDF" in capitals is
// accepted.
TEST_F(PdfExportTest, PrintsToAHiddenFileBesideTheDestinationAndLinksItIntoPlace) {
  auto saved = save(out / "Note.PDF");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, "null");
  EXPECT_EQ(read(out / "Note.PDF"), bridge.platform.printed);
  ASSERT_EQ(bridge.platform.printed_files.size(), 1u);
  const fs::path temporary = bridge.platform.printed_files[0];
  EXPECT_EQ(temporary.parent_path(), out);
  EXPECT_TRUE(temporary.filename().native().starts_with(".twe-pdf-"));
  EXPECT_TRUE(temporary.filename().native().ends_with(".pdf"));
  EXPECT_EQ(temporary.filename().native().size(), std::string(".twe-pdf-.pdf").size() + 36);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(PdfExportTest, DestinationsAreCheckedBeforeAnythingIsPrinted) {
  std::ofstream(out / "taken.pdf") << "mine";
  // Covers four kinds of refusal. A name must end in .pdf with something before it. The
  // destination must not exist already. It must be absolute. It must lie outside the app support
  // directory.
  const std::pair<fs::path, const char*> cases[] = {
      {out / "note.pdfx", "请选择 .pdf 文件"},
      {out / ".pdf", "请选择 .pdf 文件"},
      {out / "note", "请选择 .pdf 文件"},
      {out / "taken.pdf", "请选择一个尚不存在的目标文件或目录"},
      {"relative.pdf", "请选择一个尚不存在的目标文件或目录"},
      {*library::app_support() / "inside.pdf", "导出和备份目标不能放在应用数据目录内"},
  };
  for (const auto& [destination, message] : cases) {
    auto refused = save(destination);
    ASSERT_FALSE(refused) << destination;
    EXPECT_EQ(refused.error(), message) << destination;
  }
  // No print starts for any refused destination, and the existing file keeps its bytes.
  EXPECT_TRUE(bridge.platform.printed_files.empty());
  EXPECT_EQ(read(out / "taken.pdf"), "mine");
}

TEST_F(PdfExportTest, AFailedOrInvalidPrintLeavesNoFileBehind) {
  // A print error is passed through unchanged as the message.
  bridge.platform.print_error = "PDF 生成失败或已取消";
  auto failed = save(out / "a.pdf");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "PDF 生成失败或已取消");

  bridge.platform.print_error.reset();
  // Output such as "<html>", "%PDF" alone or nothing at all is refused as not a valid PDF.
  for (const char* printed : {"<html>", "%PDF", ""}) {
    bridge.platform.printed = printed;
    auto invalid = save(out / "a.pdf");
    ASSERT_FALSE(invalid) << printed;
    EXPECT_EQ(invalid.error(), "系统没有生成有效 PDF");
  }
  EXPECT_FALSE(fs::exists(out / "a.pdf"));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(PdfExportTest, AFileMadeAtTheDestinationDuringThePrintIsNeverOverwritten) {
  // While printing, the callback creates race.pdf itself. Placing the printed file then fails with
  // the "File exists" error, the other file survives, and the temporary file is removed.
  auto print = [&](const fs::path& file) -> base::Status {
    std::ofstream(out / "race.pdf") << "someone else's";
    std::ofstream(file) << "%PDF-1.7 printed";
    return {};
  };
  auto raced = save_pdf((out / "race.pdf").native(), print);
  ASSERT_FALSE(raced);
  EXPECT_EQ(raced.error().text(), "File exists (os error 17)");
  EXPECT_EQ(read(out / "race.pdf"), "someone else's");
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(PdfExportTest, OneExportAtATime) {
  std::optional<base::Status> inner;
  // A second export started during the first print is refused with the busy message. Once the
  // first has answered, a new export succeeds.
  auto print = [&](const fs::path& file) -> base::Status {
    inner = save_pdf((out / "second.pdf").native(), [](const fs::path&) { return base::Status(); });
    std::ofstream(file) << "%PDF-1.7";
    return {};
  };
  ASSERT_TRUE(save_pdf((out / "first.pdf").native(), print));
  ASSERT_TRUE(inner);
  ASSERT_FALSE(*inner);
  EXPECT_EQ(inner->error().text(), "另一个窗口正在导出 PDF，请稍后重试");
  // The slot is free again once the first has answered.
  EXPECT_TRUE(save(out / "third.pdf"));
}

} // namespace
} // namespace twe::transfer
