/*
 * Tests adding methods and resolving calls in each link mode. Unresolved variables stand for their
 * own names.
 */
#include "engine/analysis/methods.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillet {
namespace {

// An argument that names a variable stands for itself, as it does when the page gives the
// variable no value.
std::wstring Unresolved(std::wstring_view name) {
  // Returns the name unchanged, so a variable argument shows up in the result as written.
  return std::wstring(name);
}

TEST(MethodsTest, AddCreatesOneMethodWithOnePair) {
  Methods methods;
  methods.Add(L" GoTo ", 1, 0);
  // The second Add replaces the first because keys are trimmed and compared without case. What
  // remains is the key "goto" with only its own pair (2,5).
  const auto method = methods.Add(L"goto", 2, 5);
  EXPECT_EQ(methods.Count(), 1u);
  EXPECT_TRUE(methods.Exists(L"GOTO"));
  EXPECT_EQ(method->Key(), L"goto");
  ASSERT_EQ(method->Pairs().Count(), 1);
  EXPECT_EQ(method->Pairs().ItemAt(0)->Key(), L"2");
  EXPECT_EQ(method->Pairs().ItemAt(0)->Value(), L"5");
  EXPECT_FALSE(methods.Exists(L"Other"));
  // A missing name yields a new, empty method, and Count stays 1.
  EXPECT_EQ(methods.Item(L"Other")->Pairs().Count(), 0);
}

TEST(MethodTest, ResolveByMode) {
  // Each row lists pairs, the argument text and the expected target. The rows cover each mode, a
  // parameter number past the arguments or 0, and combined pairs.
  const struct {
    std::vector<std::pair<int, int>> pairs;
    const wchar_t* arguments;
    const wchar_t* expected;
  } rows[] = {
      {{{1, 0}}, L"\"list.asp\", nID", L"/list.asp?"},
      {{{1, 0}}, L" \"/list.asp\" ", L"/list.asp?"},
      {{{1, 0}}, L"\"\\list.asp\"", L"\\list.asp?"},
      {{{2, 1}}, L"\"a\", \"id=3\"", L"id=3&"},
      {{{1, 2}}, L"\"a\", x, \"b\", y", L"a=&b="},
      {{{1, 4}}, L"\"list.asp\"", L"list.asp?"},
      {{{1, 5}}, L"\"li\"\"st.asp\"", L"list.asp"},
      {{{1, 6}}, L"\"x/y.asp\"", L"/x/y.asp"},
      {{{1, 7}}, L"\"p\"", L"/p&"},
      {{{3, 0}}, L"\"a\", \"b\"", L""},
      {{{0, 5}}, L"\"a\"", L""},
      {{{1, 0}, {2, 2}}, L"\"page.asp\", \"id\", v", L"/page.asp?id="},
      {{{1, 2}, {2, 5}}, L"\"a\", \"b\"", L"b"},
      {{{1, 5}}, L"strPage", L"strPage"},
      {{{1, 5}}, L"", L""},
  };
  for (const auto& row : rows) {
    Method method;
    method.SetKey(L"Link");
    for (const auto& [number, mode] : row.pairs) {
      method.Pairs().Add(ToText(number), ToText(mode));
    }
    // The source path and file name are passed but do not affect the result.
    EXPECT_EQ(method.Resolve(L"/site/", L"page.asp", row.arguments, Unresolved), row.expected)
        << row.arguments;
  }
}

TEST(MethodsTest, ResolvesThroughTheResolverInterface) {
  auto methods = std::make_shared<Methods>();
  methods->Add(L"PageLink", 1, 0);
  // Through the base interface, lookup is case-insensitive and an unknown name resolves to "".
  std::shared_ptr<const LinkMethodResolver> resolver = methods;
  EXPECT_TRUE(resolver->Exists(L"pagelink"));
  EXPECT_EQ(
      resolver->Resolve(L"PAGELINK", L"/site/", L"page.asp", L"\"detail.asp\", n", Unresolved),
      L"/detail.asp?");
  EXPECT_EQ(resolver->Resolve(L"Other", L"/site/", L"page.asp", L"\"detail.asp\"", Unresolved),
            L"");
}

}  // namespace
}  // namespace quillet
