#include "engine/common/include_stem.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace quillet {
namespace {

TEST(IncludeStemTest, Stems) {
  struct Row {
    const wchar_t* path;
    bool outside;
    const wchar_t* stem;
  } rows[] = {
      // Plain names keep the stems they always had.
      {L"/inc/db.inc", false, L"__inc__db.inc"},
      {L"inc\\db.inc", false, L"__inc__db.inc"},
      {L"a_b/c.d_e.inc", false, L"__a_b__c.d_e.inc"},
      {L"/srv/shared/a.inc", true, L"__outside__srv__shared__a.inc"},
      {L"/outside/a.inc", true, L"__outside__outside__a.inc"},
      // Parts that could be read as other parts, or as another stem, take their "%" form.
      {L"__inc__db.inc", false, L"__%5F5F696E635F5F64622E696E63"},
      {L"inc__db.inc", false, L"__%696E635F5F64622E696E63"},
      {L"inc_/db.inc", false, L"__%696E635F__db.inc"},
      {L"inc/_db.inc", false, L"__inc__%5F64622E696E63"},
      {L"a..b.inc", false, L"__%612E2E622E696E63"},
      {L"x:y.inc", false, L"__%783A792E696E63"},
      {L"%41.inc", false, L"__%2534312E696E63"},
      {L"Outside/a.inc", false, L"__%4F757473696465__a.inc"},
      {L"sub/outside/a.inc", false, L"__sub__outside__a.inc"},
      // A file name that ends as the name of the include's listing ("_src"), or of another
      // kind of topic ("_at", "_flow"), takes its "%" form.
      {L"inc/menu.inc_src", false, L"__inc__%6D656E752E696E635F737263"},
      {L"inc/db.inc_At", false, L"__inc__%64622E696E635F4174"},
      {L"/srv/x_flow", true, L"__outside__srv__%785F666C6F77"},
      {L"inc_src/x_flow.inc", false, L"__inc_src__x_flow.inc"},
      {L"", false, L""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(IncludeStem(row.path, row.outside), row.stem) << ToUtf8(row.path);
}

}  // namespace
}  // namespace quillet
