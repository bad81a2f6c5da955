#include "engine/analysis/include_links.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Every topic an include or a page of one site gets has a file name of its own, however the
// site's files are named: names that look like another file's topic name, or that hold the
// "__" that joins an include's folders, never meet, even ignoring letter case.
TEST(IncludeLinkTest, NoTopicNameIsSharedWithAPageOrAnotherInclude) {
  const std::wstring root = L"/srv/site";
  const wchar_t* includes[] = {
      L"/srv/site/inc/db.inc",
      L"/srv/site/__inc__db.inc",
      L"/srv/site/inc__db.inc",
      L"/srv/site/inc/__db.inc",
      L"/srv/site/inc_/db.inc",
      L"/srv/site/inc/_db.inc",
      L"/srv/site/inc_/_db.inc",
      L"/srv/site/inc/_/db.inc",
      L"/srv/site/a..b.inc",
      L"/srv/site/ab.inc",
      L"/srv/site/x:y.inc",
      L"/srv/site/y.inc",
      L"/srv/site/%5F.inc",
      L"/srv/site/_.inc",
      L"/srv/shared/a.inc",
      L"/srv/site/outside/srv/shared/a.inc",
      L"/srv/site/Outside/srv/shared/a.inc",
      L"/srv/site/srv/shared/a.inc",
      L"/srv/site/inc/db.inc_src",
      L"/srv/site/y.inc_src",
  };
  const wchar_t* pages[] = {L"__inc__db.inc",
                            L"inc/db.inc",
                            L"__inc/db.inc",
                            L"y.inc",
                            L"__outside__srv__shared__a.inc",
                            L"_/_db.inc",
                            L"y.inc_src",
                            L"__inc__db.inc_src"};
  std::map<std::wstring, std::wstring> seen;  // folded topic file name -> whose it is
  const auto add = [&seen](const std::wstring& stem, const std::wstring& whose) {
    const auto [at, added] = seen.emplace(FoldCase(TopicFileName(stem)), whose);
    EXPECT_TRUE(added) << ToUtf8(whose) << " and " << ToUtf8(at->second) << " share "
                       << ToUtf8(TopicFileName(stem));
  };
  // Every topic and its listing.
  for (const wchar_t* include : includes) {
    const std::wstring stem = IncludeLink(include, root);
    add(stem, L"the include " + std::wstring(include));
    add(stem + L"_src", L"the listing of the include " + std::wstring(include));
  }
  for (const wchar_t* page : pages) {
    const std::wstring key = PageKey(page);
    add(key, L"the page " + std::wstring(page));
    add(key + L"_src", L"the listing of the page " + std::wstring(page));
  }
}

}  // namespace
}  // namespace quillet
