#include "engine/analysis/file_passes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/analysis/file.h"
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

}  // namespace
}  // namespace quillet
