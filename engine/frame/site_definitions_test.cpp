/*
 * Tests for the site-definitions reader and for loading a definitions file. RecordingSink turns
 * each sink callback into one "TAG|arg|arg" string, so a whole reading compares as a vector of
 * strings. In every row shown, the reader emits PR, CO, GLOBAL and AT-end even when the text has
 * no tags, and it applies tags in its own fixed order rather than file order. Further tests cover
 * the PR/CO block forms, the yield before each chapter line, a sink call that throws, and finding
 * a file by name and kind.
 */
#include "engine/frame/site_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/files.h"
#include "engine/analysis/text_cleanup.h"
#include "engine/common/yield.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

// Writes every call as one line of text, so a whole reading compares as a list.
class RecordingSink : public SiteDefinitionsSink {
 public:
  // One entry per callback, in call order; for example AddVirtualRef("/images",
  // "C:\\Site\\Images") records "VDD|/images|C:\\Site\\Images".
  std::vector<std::wstring> calls;

  void AppendProjectDescription(std::wstring_view text) override { Record(L"PR", {text}); }
  void ClearCopyright() override { Record(L"CO-clear", {}); }
  void AppendCopyright(std::wstring_view text) override { Record(L"CO", {text}); }
  void AddVirtualRef(std::wstring_view v, std::wstring_view p) override { Record(L"VDD", {v, p}); }
  void AddVariableDescription(std::wstring_view n, std::wstring_view d) override {
    Record(L"RVD", {n, d});
  }
  void AddMethod(std::wstring_view name, int32_t number, int32_t mode) override {
    Record(L"MLD", {name, ToText(number), ToText(mode)});
  }
  // Only the fact of the call is recorded, not the help text, so rows need not spell it out.
  void GlobalHelpText(std::wstring_view) override { Record(L"GLOBAL", {}); }
  void Chapter(const ChapterDefinition& c) override {
    // Fields {Pages, Forms} with key "Pages__Forms" give "AT|Pages,Forms|Pages__Forms|The forms";
    // no fields give an empty slot.
    std::wstring fields = Join(c.Fields, L",");
    Record(L"AT", {fields, c.Key, c.Description});
  }
  void EndChapters() override { Record(L"AT-end", {}); }
  void StandardChapter(const StandardChapterDefinition& c) override {
    Record(L"ATG", {c.First, c.Second, c.Key, c.Description});
  }

 private:
  // Every value adds a "|" even when empty, so an empty project description records as "PR|" and
  // not as "PR".
  void Record(std::wstring_view what, std::initializer_list<std::wstring_view> values) {
    std::wstring line(what);
    for (std::wstring_view v : values) {
      line += L"|";
      line += v;
    }
    calls.push_back(line);
  }
};

// Runs one reading into a fresh sink and returns its calls.
std::vector<std::wstring> Read(std::wstring_view text) {
  RecordingSink sink;
  ReadSiteDefinitions(text, sink);
  return sink.calls;
}

TEST(SiteDefinitionsTest, Readings) {
  struct Row {
    const wchar_t* name;
    const wchar_t* text;
    std::vector<std::wstring> calls;
  };
  // Worked cases: "Bad^^1^^x", "^^1^^2" and "Two^^1" record nothing, while "Round^^2.5^^ 3 " gives
  // 2 and 3. An "##AT" with no "^^" keeps only a description, and a bare "##AT" records nothing.
  // "##ATG Pages Forms All the forms" splits on blanks. The key is first__second, or the first
  // name alone when there is no second.
  const Row rows[] = {
      {L"nothing", L"plain text\r\n", {L"PR|", L"CO|", L"GLOBAL", L"AT-end"}},
      {L"project lines keep their carriage return",
       L"'##PR  First line  \r\n'##pr Second\r\n",
       {L"PR|First line", L"PR|Second", L"CO|", L"GLOBAL", L"AT-end"}},
      {L"copyright lines clear first",
       L"##CO (c) Me\n##CO All rights",
       {L"PR|", L"CO-clear", L"CO|(c) Me", L"CO|All rights", L"GLOBAL", L"AT-end"}},
      {L"virtual directories",
       L"##VDD /images ^^ C:\\Site\\Images \r\n##VDD nosplit\r\n",
       {L"PR|", L"CO|", L"VDD|/images|C:\\Site\\Images", L"VDD||", L"GLOBAL", L"AT-end"}},
      {L"variable descriptions",
       L"##RVD UserID ^^ The user's id\r\n##RVD Bare\r\n",
       {L"PR|", L"CO|", L"RVD|UserID|The user's id", L"RVD|Bare|", L"GLOBAL", L"AT-end"}},
      {L"methods need a name and two numbers",
       L"##MLD GoTo^^1^^2\r\n##MLD Bad^^1^^x\r\n##MLD ^^1^^2\r\n##MLD Two^^1\r\n"
       L"##MLD Round^^2.5^^ 3 \r\n",
       {L"PR|", L"CO|", L"MLD|GoTo|1|2", L"MLD|Round|2|3", L"GLOBAL", L"AT-end"}},
      {L"chapters",
       L"##AT Pages^^Forms^^The forms\r\n##AT Only a description\r\n##AT\r\n",
       {L"PR|", L"CO|", L"GLOBAL", L"AT|Pages,Forms|Pages__Forms|The forms",
        L"AT|||Only a description", L"AT-end"}},
      {L"standard chapters",
       L"##ATG Pages^^Forms^^All forms\r\n##ATG Pages Forms All the forms\r\n"
       L"##ATG Pages^^Forms\r\n##ATG Pages\r\n##ATG Pages^^\r\n",
       {L"PR|", L"CO|", L"GLOBAL", L"AT-end", L"ATG|Pages|Forms|Pages__Forms|All forms",
        L"ATG|Pages|Forms|Pages__Forms|All the forms", L"ATG|Pages|Forms|Pages__Forms|",
        L"ATG|Pages||Pages|", L"ATG|Pages||Pages|"}},
      {L"tabs are four blanks",
       L"##RVD\tName\t^^\tText\r\n",
       {L"PR|", L"CO|", L"RVD|Name|Text", L"GLOBAL", L"AT-end"}},
      {L"order of application follows the tags, not the file",
       L"##ATG A^^B^^c\r\n##AT K^^d\r\n##MLD M^^1^^0\r\n##CO c\r\n##PR p\r\n",
       {L"PR|p", L"CO-clear", L"CO|c", L"MLD|M|1|0", L"GLOBAL", L"AT|K|K|d", L"AT-end",
        L"ATG|A|B|A__B|c"}},
  };
  // The row name is streamed into the failure message so a mismatch names its case.
  for (const Row& row : rows) {
    EXPECT_EQ(Read(row.text), row.calls) << row.name;
  }
}

TEST(SiteDefinitionsTest, BlocksApplyOnlyWithoutLines) {
  const std::wstring block_only =
      L"'##PR_BEGIN\r\n' The project\r\n' ##PR_END\r\n'##CO_BEGIN Owner\r\n'##CO_END\r\n";
  const std::vector<std::wstring> calls = Read(block_only);
  // The block bodies are what the shared block reader gives for the two tags.
  const std::wstring project = GetBlockComment(L"##PR_BEGIN\\s+", L"'*\\s*##PR_END\\b", block_only);
  const std::wstring owner = GetBlockComment(L"##CO_BEGIN\\s+", L"'*\\s*##CO_END\\b", block_only);
  EXPECT_NE(project.find(L"The project"), std::wstring::npos);
  EXPECT_NE(owner.find(L"Owner"), std::wstring::npos);
  EXPECT_EQ(calls,
            (std::vector<std::wstring>{L"PR|" + project, L"CO|" + owner, L"GLOBAL", L"AT-end"}));

  // One "##PR" line replaces the PR block. The CO block still applies because no CO line exists,
  // which is why only the "CO|" prefix is checked.
  const std::vector<std::wstring> lines_win = Read(block_only + L"##PR Line\r\n");
  EXPECT_EQ(lines_win[0], L"PR|Line");
  EXPECT_TRUE(StartsWith(lines_win[1], L"CO|"));
}

TEST(SiteDefinitionsTest, YieldsBeforeEachChapterLine) {
  int yields = 0;
  // Counts yields. The callback is cleared afterwards so later tests do not increment a dead
  // reference.
  SetYieldCallback([&] { ++yields; });
  Read(L"##AT a^^b\r\n##AT c\r\n##ATG x y z\r\n");
  SetYieldCallback(nullptr);
  // Two AT lines and one ATG line, one yield each.
  EXPECT_EQ(yields, 3);
}

// A sink that fails on one definition does not stop the others.
TEST(SiteDefinitionsTest, AFailingDefinitionIsSkipped) {
  class FailingSink : public RecordingSink {
   public:
    void AddVirtualRef(std::wstring_view v, std::wstring_view p) override {
      // Throws only for the name "bad"; every other call is recorded as usual.
      if (v == L"bad") throw std::runtime_error("no");
      RecordingSink::AddVirtualRef(v, p);
    }
  } sink;
  ReadSiteDefinitions(L"##VDD bad^^x\r\n##VDD good^^y\r\n", sink);
  // The failed "bad" definition leaves no entry, "good" is still recorded, and the reading returns
  // normally.
  EXPECT_EQ(sink.calls,
            (std::vector<std::wstring>{L"PR|", L"CO|", L"VDD|good|y", L"GLOBAL", L"AT-end"}));
}

TEST(SiteDefinitionsTest, LoadsTheFileByItsKind) {
  testing::TempDir dir;
  // The two files hold the same character in a one-byte and a two-byte form; both must read back
  // as U+00A9, so decoding depends on the kind of file.
  dir.Write("Quillet.ini", "##CO \xA9 Me\r\n");
  dir.Write("global.asa", "##CO \xC2\xA9 Us\r\n");
  Files reads;
  reads.SetRootPath(dir.Path());
  // The requested name differs in case from the file written, so the lookup is expected to ignore
  // case.
  const auto ini = LoadSiteDefinitionsFile(dir.Path(), L"quillet.INI", reads);
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->text, L"##CO \u00A9 Me\r\n");
  EXPECT_EQ(ini->folder, dir.Path());
  const auto asa = LoadSiteDefinitionsFile(dir.Path(), L"global.asa", reads);
  ASSERT_TRUE(asa);
  EXPECT_EQ(asa->text, L"##CO \u00A9 Us\r\n");
  // The folder is the file's own, where a name with a folder leads.
  dir.Write("conf/Quillet.ini", "##PR Conf\r\n");
  // A name with a backslash and a differently cased folder still finds "conf/Quillet.ini", and the
  // reported folder is that subfolder.
  const auto conf = LoadSiteDefinitionsFile(dir.Path(), L"Conf\\quillet.ini", reads);
  ASSERT_TRUE(conf);
  EXPECT_EQ(conf->folder, dir.Path("conf"));
  // A file that does not exist yields an empty result rather than an error.
  EXPECT_FALSE(LoadSiteDefinitionsFile(dir.Path(), L"missing.ini", reads));
}

}  // namespace
}  // namespace quillet
