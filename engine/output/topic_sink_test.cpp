/*
 * Exercises TopicSink against a temporary folder: the bytes each encoding writes, marker handling,
 * unchanged picture bytes, copying, refusing paths outside the folder, writing in pieces and a
 * failed write. A callback collecting paths checks that each file is recorded once, and not at all
 * when it is refused or cannot be written.
 */
#include "engine/output/topic_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::ReadBytes;
using testing::TempDir;

TEST(TopicSinkTest, WritesEachEncodingAndRecordsTheFile) {
  TempDir out;
  std::vector<std::wstring> recorded;
  TopicSink sink(out.Path(), [&](std::wstring_view path) { recorded.emplace_back(path); });
  // Same text for each row; only the encoding and the expected bytes differ.
  const struct {
    const char* name;
    TopicSink::Encoding encoding;
    std::string bytes;
  } rows[] = {
      {"caf\xc3\xa9.html", TopicSink::Encoding::kUtf8, "caf\xc3\xa9 \xd1\x84"},
      {"project.hhc", TopicSink::Encoding::kWindows1252, "caf\xe9 &#1092;"},
  };
  for (const auto& row : rows) {
    const std::wstring path = out.Path(row.name);
    sink.Write(path, L"caf\u00e9 \u0444", row.encoding);
    sink.Write(path, L"caf\u00e9 \u0444", row.encoding);  // recorded once
    EXPECT_EQ(ReadBytes(ToUtf8(path)), row.bytes) << row.name;
  }
  // One entry per file, in writing order, although each was written twice.
  EXPECT_EQ(recorded, (std::vector<std::wstring>{out.Path(rows[0].name), out.Path(rows[1].name)}));
}

TEST(TopicSinkTest, NoPrivateUseCharacterReachesTheFile) {
  TempDir out;
  TopicSink sink(out.Path());
  const std::wstring path = out.Path("search.asp.html");
  const std::wstring text = std::wstring(L"search.asp ") + wchar_t(0xE08D) + L"if x then" +
                            wchar_t(0xE08C) + wchar_t(0xF8FF) + L" &amp;";
  sink.Write(path, text);
  // The two markers come out as escaped text, 0xF8FF leaves nothing, and the "&amp;" already in
  // the text passes unchanged.
  EXPECT_EQ(ReadBytes(ToUtf8(path)), "search.asp &lt;%if x then%&gt; &amp;");
}

TEST(TopicSinkTest, PictureBytesAreWrittenUnchangedAndRecordedOnce) {
  TempDir out;
  std::vector<std::wstring> recorded;
  TopicSink sink(out.Path(), [&](std::wstring_view path) { recorded.emplace_back(path); });
  // The explicit length keeps the NUL and the bytes after it, which WriteBytes must pass through
  // with no marker handling.
  const std::string png("\x89PNG\r\n\x1a\n\0\xee\x80\x8d", 12);
  const std::wstring path = out.Path("default.asp_flow.png");
  sink.WriteBytes(path, png);
  sink.WriteBytes(path, png);
  EXPECT_EQ(ReadBytes(ToUtf8(path)), png);
  EXPECT_EQ(recorded, std::vector<std::wstring>{path});
  // A ".." path is refused before anything is written.
  EXPECT_THROW(sink.WriteBytes(out.Path("../escape.png"), png), EngineError);
}

TEST(TopicSinkTest, TheBuildScriptKeepsItsPathsAsTheyAre) {
  TempDir out;
  TopicSink sink(out.Path());
  const std::wstring path = out.Path("Build.sh");
  const std::wstring folder = std::wstring(L"/srv/help") + wchar_t(0xE08D);
  sink.Write(path, L"cd '" + folder + L"'", TopicSink::Encoding::kUtf8AsIs);
  // kUtf8AsIs writes the private-use character as its UTF-8 bytes instead of turning it into text.
  EXPECT_EQ(ReadBytes(ToUtf8(path)), "cd '/srv/help\xee\x82\x8d'");
}

TEST(TopicSinkTest, CopiesASupportFileInsideOnlyAndRecordsIt) {
  TempDir root;
  const std::filesystem::path style = root.Write("site/style.css", "body { color: navy }");
  // Writing a file creates the out folder itself.
  root.Write("out/keep.txt", "");
  const std::wstring out = root.Path("out");
  std::vector<std::wstring> recorded;
  TopicSink sink(out, [&](std::wstring_view path) { recorded.emplace_back(path); });
  const std::wstring source = FromUtf8(style.string());

  EXPECT_TRUE(sink.Copy(source, out + L"/style.css"));
  EXPECT_EQ(ReadBytes(root.path() / "out/style.css"), "body { color: navy }");
  // A missing source makes Copy return false and records nothing.
  EXPECT_FALSE(sink.Copy(root.Path("site/missing.css"), out + L"/missing.css"));
  // A target that climbs back out with ".." is refused even though its file name is ordinary.
  EXPECT_THROW(sink.Copy(source, out + L"/../style.css"), EngineError);
  EXPECT_EQ(recorded, std::vector<std::wstring>{out + L"/style.css"});
}

TEST(TopicSinkTest, RefusesAPathOutsideTheOutputFolder) {
  TempDir root;
  root.Write("out/keep.txt", "");
  const std::wstring out = root.Path("out");
  bool recorded = false;
  TopicSink sink(
      out, [&](std::wstring_view) { recorded = true; }, L"WebPage");
  // One path climbs out with "..", the other names a file beside the folder directly.
  for (const std::wstring& path : {out + L"/../escape.html", root.Path("other.hhp")}) {
    try {
      sink.Write(path, L"x");
      FAIL() << "written: " << ToUtf8(path);
    } catch (const EngineError& e) {
      EXPECT_EQ(e.Source(), L"WebPage");
      EXPECT_EQ(e.Description(), L"The topic [" + path + L"] would lie outside the output folder.");
    }
  }
  EXPECT_FALSE(recorded);
  // The refusal came before writing, so no file appeared outside.
  EXPECT_FALSE(std::filesystem::exists(root.Path("escape.html")));
}

TEST(TopicSinkTest, ATopicWrittenInPieces) {
  TempDir out;
  std::vector<std::wstring> recorded;
  TopicSink sink(out.Path(), [&](std::wstring_view path) { recorded.emplace_back(path); });
  const std::wstring path = out.Path("a.asp_src.html");
  // Pieces may be raw bytes or UTF-8 made with AppendUtf8; the file holds them in order.
  sink.WriteInPieces(path, [](const BytesWriter& write) {
    std::string bytes;
    TopicSink::AppendUtf8(bytes, L"caf\u00e9 ");
    write(bytes);
    write("<b>x</b>");
  });
  EXPECT_EQ(ReadBytes(ToUtf8(path)), "caf\xc3\xa9 <b>x</b>");
  EXPECT_EQ(recorded, (std::vector<std::wstring>{path}));
  // A missing subfolder fails at writing, a ".." path at the check; either error is accepted.
  for (const std::wstring& target : {out.Path("missing/b.html"), out.Path("../b.html")}) {
    try {
      sink.WriteInPieces(target, [](const BytesWriter& write) { write("x"); });
      FAIL() << ToUtf8(target);
    } catch (const EngineError& e) {
      EXPECT_TRUE(StartsWith(e.Description(), L"Unable to write the file [" + target + L"]: No ") ||
                  e.Description() ==
                      L"The topic [" + target + L"] would lie outside the output folder.")
          << ToUtf8(e.Description());
    }
  }
  // Neither failure was recorded.
  EXPECT_EQ(recorded.size(), 1u);

  // A text handed on in pieces is encoded as Write encodes it.
  const std::wstring text_path = out.Path("index.html");
  sink.WriteTextInPieces(text_path, [](const TopicSink::TextWriter& write) {
    write(L"caf\u00e9 ");
    // Each piece is encoded on its own: the marker becomes escaped text and 0xF8FF drops out.
    write(std::wstring(1, wchar_t(0xE08D)) + L"x" + wchar_t(0xF8FF));
  });
  EXPECT_EQ(ReadBytes(ToUtf8(text_path)), "caf\xc3\xa9 &lt;%x");
  EXPECT_EQ(recorded.size(), 2u);
}

// A missing folder fails the write itself, and the message begins with the path.
TEST(TopicSinkTest, AFileThatCannotBeWrittenRaises) {
  TempDir out;
  TopicSink sink(out.Path());
  const std::wstring path = out.Path("missing/page.html");
  try {
    sink.Write(path, L"x");
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_TRUE(StartsWith(e.Description(), L"Unable to write the file [" + path + L"]: "))
        << ToUtf8(e.Description());
  }
}

}  // namespace
}  // namespace quillet
