/*
 * Checks GetRelativePath against a table of folder and file pairs covering Windows drive paths,
 * UNC shares and POSIX paths, comparing each result with its expected text.
 */
#include "engine/analysis/relative_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(RelativePathTest, GetRelativePath) {
  struct Case {
    std::wstring from;
    std::wstring to;
    std::wstring expected;
  };
  // A trailing separator on the folder changes nothing, and components compare ignoring case.
  // Empty text is expected for different drives, different shares, mixed forms, a relative target,
  // an empty folder, and a target equal to its folder.
  const std::vector<Case> cases = {
      {L"C:\\site\\a", L"C:\\site\\a\\x.asp", L".\\x.asp"},
      {L"C:\\site\\a\\", L"C:\\site\\a\\x.asp", L".\\x.asp"},
      {L"C:\\site\\a", L"C:\\site\\x.asp", L"..\\x.asp"},
      {L"C:\\site\\a\\b", L"c:\\SITE\\c\\x.asp", L"..\\..\\c\\x.asp"},
      {L"C:\\site", L"D:\\site\\x.asp", L""},
      {L"c:\\Site\\A", L"C:\\site\\a", L""},
      {L"\\\\srv\\share\\a", L"\\\\SRV\\share\\b\\x.asp", L"..\\b\\x.asp"},
      {L"\\\\srv\\one\\a", L"\\\\srv\\two\\a\\x.asp", L""},
      {L"/site/a", L"/site/b/x.asp", L"../b/x.asp"},
      {L"/site", L"/site/x.asp", L"./x.asp"},
      {L"/site/a", L"/Site/A", L""},
      {L"/site", L"C:\\site\\x.asp", L""},
      {L"/site", L"site/x.asp", L""},
      {L"", L"/x.asp", L""},
  };
  for (const Case& c : cases) {
    // The message gives the pair in UTF-8, so a failing row can be found in the table.
    EXPECT_EQ(GetRelativePath(c.from, c.to), c.expected)
        << ToUtf8(c.from) << " -> " << ToUtf8(c.to);
  }
}

}  // namespace
}  // namespace quillet
