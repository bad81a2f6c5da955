#include "engine/output/toc_section_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// A contents as the variable listings make it: "Request Variables" with a section per
// variable and per folder below it, keys in mixed case, a key whose level has a "_" of its
// own, and sections without data.
struct Contents {
  TOCSections sections;
  TOCDataGroup data;
  Contents() {
    for (const wchar_t* key : {L"Request Variables", L"Request Variables__userName",
                               L"Request Variables__userName__shop", L"Request Variables__UserID",
                               L"Request Variables__UserID__admin", L"Session", L"Session___cart",
                               L"Session___cart__x", L"Session__Empty", L"Cookies"}) {
      sections.Add(key, key, false, eNoLead);
    }
    data.AddDatumToGroup(L"Request Variables__userName__shop", L"a.asp", L"a", 0, L"", 0, false);
    data.AddDatumToGroup(L"REQUEST VARIABLES__USERID", L"b.asp", L"b", 0, L"", 0, false);
    data.AddDatumToGroup(L"Session___cart__x", L"c.asp", L"c", 0, L"", 0, false);
    data.Add(L"Session__Empty");  // a list without entries
  }
};

// The answers by walking every section for every question.
bool HasDataByWalking(const Contents& c, const std::wstring& key) {
  for (const auto& entry : c.sections) {
    const std::wstring s = Trim(entry.item->Key);
    if (!SameText(s, key) && !StartsWith(s, key + L"__", Case::kInsensitive)) continue;
    const TOCData* list = c.data.Find(s);
    if (list != nullptr && list->Count() > 0) return true;
  }
  return false;
}
std::vector<std::wstring> BelowByWalking(const Contents& c, const std::wstring& key) {
  std::vector<std::wstring> below;
  for (const auto& entry : c.sections) {
    const std::wstring s = Trim(entry.item->Key);
    if (s.size() > key.size() && StartsWith(s, key + L"__", Case::kInsensitive)) {
      below.push_back(s);
    }
  }
  return below;
}

TEST(TOCSectionIndexTest, AnswersAsAWalkOverEverySection) {
  const Contents c;
  const TOCSectionIndex index(c.sections, c.data);
  std::vector<std::wstring> keys;
  for (const auto& entry : c.sections)
    keys.push_back(entry.item->Key);
  for (const wchar_t* other : {L"request variables", L"SESSION_", L"Session_", L"", L"Nothing",
                               L"Request Variables__username"}) {
    keys.push_back(other);
  }
  for (const std::wstring& key : keys) {
    EXPECT_EQ(index.HasData(key), HasDataByWalking(c, key)) << ToUtf8(key);
    EXPECT_EQ(index.Below(key), BelowByWalking(c, key)) << ToUtf8(key);
  }
  EXPECT_TRUE(index.HasData(L"request variables"));
  EXPECT_FALSE(index.HasData(L"Session__Empty"));
  EXPECT_EQ(index.Below(L"session_"),
            (std::vector<std::wstring>{L"Session___cart", L"Session___cart__x"}));
}

}  // namespace
}  // namespace quillet
