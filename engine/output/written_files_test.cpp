/*
 * Tests that WrittenFiles keeps each path once, ignoring letter case and surrounding spaces, in
 * the spelling first given.
 */
#include "engine/output/written_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

TEST(WrittenFilesTest, EachPathOnceAsFirstGiven) {
  WrittenFiles files;
  const std::vector<std::wstring> given = {L"/out/a.html", L"/out/A.HTML", L" /out/b.html ",
                                           L"/out/b.html", L"/out/c.png",  L"/out/a.html"};
  for (const std::wstring& path : given)
    files.Add(path);
  std::vector<std::wstring> listed;
  files.ForEach([&](const std::wstring& path) { listed.push_back(path); });
  // "/out/A.HTML" and "/out/b.html" match earlier paths, so three remain, with b's padded spelling
  // kept.
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"/out/a.html", L" /out/b.html ", L"/out/c.png"}));
  EXPECT_EQ(files.Count(), 3u);
  // Lookups ignore case and surrounding spaces too.
  for (const wchar_t* path : {L"/out/A.html", L"/out/b.html", L" /out/c.png"})
    EXPECT_TRUE(files.Exists(path)) << path;
  EXPECT_FALSE(files.Exists(L"/out/d.html"));
}

}  // namespace
}  // namespace quillet
