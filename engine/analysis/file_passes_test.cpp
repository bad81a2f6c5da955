/*
 * Tests the loader's passes through File. The anchor pass hands the file and its masked text to
 * the file's own scan, and a file without a scan gains no anchors. Load finds a global file's COM
 * objects, including a type-library reference written as an HTML comment. Release empties every
 * text and every procedure source text while keeping the procedures themselves.
 */
#include "engine/analysis/file_passes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/proc.h"
#include "engine/analysis/procs.h"
#include "engine/model/html_items.h"
#include "engine/model/page_objects.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

TEST(FilePassesTest, AnchorPassRunsTheFileAnchorScan) {
  File file;
  file.SetFilePath(L"/site/inc/menu.inc");
  std::wstring scanned;
  // The scan checks that it receives the very file it was set on and records the text it was
  // handed, so the test can see that the pass forwards the text unchanged.
  file.SetAnchorScan([&](const File& of, std::wstring_view masked_text, HTMLItems& items) {
    EXPECT_EQ(&of, &file);
    scanned = masked_text;
    items.Add(L"Home");
  });
  HTMLItems items(kAnchorsKind);
  ParseAnchorsPass(file, L"<a href=\"/default.asp\">Home</a>", items);
  EXPECT_EQ(scanned, L"<a href=\"/default.asp\">Home</a>");
  // The anchor comes only from the scan's own Add, so its presence shows that the items passed in
  // are the ones the scan filled.
  EXPECT_TRUE(items.Exists(L"Home"));
}

TEST(FilePassesTest, AFileWithoutAnAnchorScanParsesNoAnchors) {
  File file;
  HTMLItems items(kAnchorsKind);
  ParseAnchorsPass(file, L"<a href=\"/default.asp\">Home</a>", items);
  EXPECT_EQ(items.Count(), 0u);
}

// A type-library reference is an HTML comment: it is found although the other scans read the
// file's code without its comments.
TEST(FilePassesTest, TypeLibraryReferencesAreFoundInTheCommentsOfTheFile) {
  // A real folder on disk, because Load reads the file and the catalogue only reads what lies
  // inside its root.
  testing::TempDir dir;
  dir.Write("global.asa",
            "<!--METADATA TYPE=\"TypeLib\" NAME=\"Shop Orders Library\" "
            "UUID=\"{6B2F4A10-3C1D-4E7A-9A55-2D0C8E4B1F38}\" VERSION=\"1.0\"-->\r\n"
            "<OBJECT RUNAT=\"Server\" SCOPE=\"Session\" ID=\"objWish\" "
            "PROGID=\"Scripting.Dictionary\"></OBJECT>\r\n"
            "<!-- the wish list lives as long as the visit -->\r\n");
  Files files;
  files.SetRootPath(dir.Path());
  File file;
  // The file resolves against the same root the catalogue confines reading to, as a file created
  // by Files::Add would.
  file.SetRootPath(files.RootPath());
  // Objects are only collected with OutputObjects set; without it GetPageObjects stays null and
  // the assertion below stops the test.
  file.SetOutputObjects(true);
  HTMLItems found;
  file.Load(dir.Path("global.asa"), files, found, false);
  ASSERT_TRUE(file.GetPageObjects());
  const PageObjects& objects = *file.GetPageObjects();
  // Two entries: the library keyed by its NAME and the dictionary keyed by its PROGID, the keys
  // the lookups below use.
  EXPECT_EQ(objects.Count(), 2u);
  ASSERT_TRUE(objects.Exists(L"Shop Orders Library"));
  const auto library = objects.Item(L"Shop Orders Library");
  EXPECT_EQ(library->ClassID, L"{6B2F4A10-3C1D-4E7A-9A55-2D0C8E4B1F38}");
  EXPECT_EQ(library->Version, L"1.0");
  // The Scope numbers of the library and of the OBJECT element are pinned as the object scan
  // records them.
  EXPECT_EQ(library->Scope, 3);
  EXPECT_EQ(objects.Item(L"Scripting.Dictionary")->Scope, 2);
}

// Releasing a file gives back the memory of its texts and of its procedures' source texts,
// the copies of its includes' procedures among them: a run keeps many files.
TEST(FilePassesTest, ReleaseGivesTheMemoryOfEveryTextBack) {
  // Strings this large always live on the heap, so a small capacity afterwards shows that the
  // memory was given back and not only that the text is empty.
  const std::wstring big(100000, L'x');
  File file;
  file.SetRawText(big);
  file.SetExpandedText(big);
  file.SetWorkingText(big);
  file.SetProcessedText(big);
  file.SetComments(big);
  file.SetClientScript(big);
  auto located = std::make_shared<Procs>();
  // Add returns the new procedure, so its source text can be set in place.
  located->Add(L"ShowList")->SetSourceText(big);
  file.SetLocatedProcs(located);
  auto extracted = std::make_shared<Procs>();
  extracted->Add(L"WriteRow")->SetSourceText(big);
  file.SetExtractedProcs(extracted);

  file.Release();
  // Capacity is checked as well as emptiness, because clearing a string may keep its buffer.
  for (const std::wstring* text :
       {&file.RawText(), &file.ExpandedText(), &file.WorkingText(), &file.ProcessedText(),
        &file.Comments(), &file.ClientScript(), &located->Item(L"ShowList")->SourceText(),
        &extracted->Item(L"WriteRow")->SourceText()}) {
    EXPECT_TRUE(text->empty());
    EXPECT_LT(text->capacity(), 16u);
  }
  // Release empties source texts but keeps the procedures themselves: the collection still holds
  // one.
  EXPECT_EQ(located->Count(), 1u);
}

}  // namespace
}  // namespace quillet
