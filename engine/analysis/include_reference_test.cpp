/*
 * Checks the include reference rules with tables: the kind read from directives and include-list
 * types in varying letter case, and the candidate path each kind builds from a fixed root and
 * folder.
 */
#include "engine/analysis/include_reference.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace quillet {
namespace {

// Only the presence of "virtual" counts, wherever it stands; spaces around "#include" or "=" and
// letter case do not change the kind.
TEST(IncludeReferenceTest, KindOfADirectiveInAnyLetterCase) {
  const struct {
    const wchar_t* directive;
    IncludeKind kind;
  } rows[] = {
      {L"<!--#include virtual=", IncludeKind::kVirtual},
      {L"<!-- #INCLUDE VIRTUAL = ", IncludeKind::kVirtual},
      {L"<!--#Include Virtual=", IncludeKind::kVirtual},
      {L"<!--#include file=", IncludeKind::kFile},
      {L"<!-- #INCLUDE FILE =", IncludeKind::kFile},
  };
  for (const auto& row : rows)
    EXPECT_EQ(IncludeKindOfDirective(row.directive), row.kind) << ToUtf8(row.directive);
}

// Both "Server" and "Client" libraries are script libraries, since only the ending of the type is
// checked.
TEST(IncludeReferenceTest, KindOfAnIncludeListType) {
  const struct {
    const wchar_t* type;
    IncludeKind kind;
  } rows[] = {
      {L"Virtual include", IncludeKind::kVirtual},
      {L"virtual include", IncludeKind::kVirtual},
      {L"File include", IncludeKind::kFile},
      {L"Server script library", IncludeKind::kScriptLibrary},
      {L"Client script library", IncludeKind::kScriptLibrary},
      {L"client Script Library", IncludeKind::kScriptLibrary},
  };
  for (const auto& row : rows)
    EXPECT_EQ(IncludeKindOfType(row.type), row.kind) << ToUtf8(row.type);
}

TEST(IncludeReferenceTest, CandidateByKindSeparatorAndDots) {
  // Both bases end in a separator, so each candidate first has a doubled one, which the
  // normalizing removes, as the expected paths show.
  const std::wstring root = L"/site/";
  const std::wstring folder = L"/site/shop/";
  const struct {
    IncludeKind kind;
    const wchar_t* reference;
    const wchar_t* candidate;
  } rows[] = {
      // A virtual include starts at the root, with or without a leading separator.
      {IncludeKind::kVirtual, L"/inc/header.inc", L"/site/inc/header.inc"},
      {IncludeKind::kVirtual, L"\\Inc\\Header.INC", L"/site/Inc/Header.INC"},
      {IncludeKind::kVirtual, L"inc/header.inc", L"/site/inc/header.inc"},
      {IncludeKind::kVirtual, L"/shared/more.inc", L"/site/shared/more.inc"},
      // A file include starts at the including file's folder, even with a leading separator.
      {IncludeKind::kFile, L"footer.inc", L"/site/shop/footer.inc"},
      {IncludeKind::kFile, L"..\\inc\\footer.inc", L"/site/inc/footer.inc"},
      {IncludeKind::kFile, L"/inc/footer.inc", L"/site/shop/inc/footer.inc"},
      {IncludeKind::kFile, L"./sub//x.inc", L"/site/shop/sub/x.inc"},
      // A script library starts at the root only with a leading separator.
      {IncludeKind::kScriptLibrary, L"/lib/server.vbs", L"/site/lib/server.vbs"},
      {IncludeKind::kScriptLibrary, L"\\lib\\server.vbs", L"/site/lib/server.vbs"},
      {IncludeKind::kScriptLibrary, L"lib/client.js", L"/site/shop/lib/client.js"},
      // ".." stops at the file system's root.
      {IncludeKind::kVirtual, L"/../../etc/passwd", L"/etc/passwd"},
  };
  // A failing row is reported with its reference.
  for (const auto& row : rows) {
    EXPECT_EQ(IncludeCandidate(row.kind, row.reference, folder, root), row.candidate)
        << ToUtf8(row.reference);
  }
}

// With an empty base no separator is added: a file include without a folder, or a virtual include
// without a root, gives the normalized reference alone, and a virtual include ignores the folder
// even then.
TEST(IncludeReferenceTest, WithoutAFolderTheReferenceStandsAlone) {
  EXPECT_EQ(IncludeCandidate(IncludeKind::kFile, L"a\\b.inc", L"", L"/site/"), L"a/b.inc");
  EXPECT_EQ(IncludeCandidate(IncludeKind::kVirtual, L"a.inc", L"/x/", L""), L"a.inc");
}

}  // namespace
}  // namespace quillet
