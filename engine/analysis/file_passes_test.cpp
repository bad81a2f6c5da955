#include "engine/analysis/file_passes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/analysis/file.h"
#include "engine/analysis/proc.h"
#include "engine/analysis/procs.h"
#include "engine/model/html_items.h"

namespace quillet {
namespace {

TEST(FilePassesTest, AnchorPassRunsTheFileAnchorScan) {
  File file;
  file.SetFilePath(L"/site/inc/menu.inc");
  std::wstring scanned;
  file.SetAnchorScan([&](const File& of, std::wstring_view masked_text, HTMLItems& items) {
    EXPECT_EQ(&of, &file);
    scanned = masked_text;
    items.Add(L"Home");
  });
  HTMLItems items(kAnchorsKind);
  ParseAnchorsPass(file, L"<a href=\"/default.asp\">Home</a>", items);
  EXPECT_EQ(scanned, L"<a href=\"/default.asp\">Home</a>");
  EXPECT_TRUE(items.Exists(L"Home"));
}

TEST(FilePassesTest, AFileWithoutAnAnchorScanParsesNoAnchors) {
  File file;
  HTMLItems items(kAnchorsKind);
  ParseAnchorsPass(file, L"<a href=\"/default.asp\">Home</a>", items);
  EXPECT_EQ(items.Count(), 0u);
}

// Releasing a file gives back the memory of its texts and of its procedures' source texts,
// the copies of its includes' procedures among them: a run keeps many files.
TEST(FilePassesTest, ReleaseGivesTheMemoryOfEveryTextBack) {
  const std::wstring big(100000, L'x');
  File file;
  file.SetRawText(big);
  file.SetExpandedText(big);
  file.SetWorkingText(big);
  file.SetProcessedText(big);
  file.SetComments(big);
  file.SetClientScript(big);
  auto located = std::make_shared<Procs>();
  located->Add(L"ShowList")->SetSourceText(big);
  file.SetLocatedProcs(located);
  auto extracted = std::make_shared<Procs>();
  extracted->Add(L"WriteRow")->SetSourceText(big);
  file.SetExtractedProcs(extracted);

  file.Release();
  for (const std::wstring* text :
       {&file.RawText(), &file.ExpandedText(), &file.WorkingText(), &file.ProcessedText(),
        &file.Comments(), &file.ClientScript(), &located->Item(L"ShowList")->SourceText(),
        &extracted->Item(L"WriteRow")->SourceText()}) {
    EXPECT_TRUE(text->empty());
    EXPECT_LT(text->capacity(), 16u);
  }
  EXPECT_EQ(located->Count(), 1u);
}

}  // namespace
}  // namespace quillet
