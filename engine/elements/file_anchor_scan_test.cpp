/*
 * Checks the anchor pass over an include file with an anchor scan attached. The pass must record
 * both anchors and cache the page variable it resolved in the file's own variable list. The log
 * points at a temporary folder for the test and is reset after it.
 */
#include "engine/elements/file_anchor_scan.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/analysis/file.h"
#include "engine/analysis/file_passes.h"
#include "engine/analysis/masking.h"
#include "engine/common/attributes.h"
#include "engine/common/log.h"
#include "engine/model/html_items.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

TEST(FileAnchorScanTest, AnchorPassRecordsTheFileAnchorsWithItsVariables) {
  testing::TempDir log_dir;
  ResetLogForTesting(log_dir.Path("Quillet.log"));
  File file;
  file.SetFilePath(L"/site/inc/menu.inc");
  auto variables = std::make_shared<Attributes>();
  file.SetAttributeList(variables);
  file.SetAnchorScan(ScanFileAnchors);
  const std::wstring text =
      L"<% sHome = \"/default.asp\" %><a href=\"<%=sHome%>\">Home</a><a name=\"top\"></a>";
  file.SetProcessedText(text);
  HTMLItems items(kAnchorsKind);
  ParseAnchorsPass(file, RemoveASPTokenGroupOut(text), items);
  ASSERT_EQ(items.Count(), 2u);
  // The href expression <%=sHome%> reads as the literal assigned to sHome earlier in the same
  // text.
  EXPECT_EQ(items.Item(L"Home")->Action(), L"/default.asp");
  // The named anchor has neither link text nor href, so it is keyed as Bookmark.
  EXPECT_TRUE(items.Exists(L"Bookmark"));
  // The variable looked up on the page is cached in the file's variable list.
  EXPECT_TRUE(variables->Exists(L"sHome"));
  ResetLogForTesting();
}

}  // namespace
}  // namespace quillet
