/*
 * Checks the file layer in two groups: table-driven tests of the path-text functions, and FsTest
 * cases that work on real files in a scratch folder. The path-text tests touch the disk only
 * through the current folder. Each FsTest case gets its own TempDir and builds names with P(). The
 * cases set up awkward entries with std::filesystem and mkfifo (links, hard links, FIFOs, folders
 * standing in for files), then check the outcome on disk with ReadBytes and directory listings
 * rather than with the functions under test. ResolvesRelativePaths changes the process-wide
 * current folder and sets it back before it ends.
 */
#include "platform/fs/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::ReadBytes;
using testing::TempDir;

TEST(PathTextTest, Normalize) {
  EXPECT_EQ(NormalizePath(L"inc\\sub/Header.asp"), L"inc/sub/Header.asp");
  // Each backslash is replaced on its own, so a network prefix of two backslashes becomes two
  // slashes rather than one.
  EXPECT_EQ(NormalizePath(L"\\\\server\\share"), L"//server/share");
}

TEST(PathTextTest, IsAbsolute) {
  struct Row {
    const wchar_t* path;
    bool absolute;
  } rows[] = {{L"/srv/site", true},   {L"C:\\site", true}, {L"d:", true},     {L"\\\\srv\\x", true},
              {L"site/a.asp", false}, {L"\\site", false},  {L"1:\\x", false}, {L"", false}};
  for (const Row& row : rows)
    EXPECT_EQ(IsAbsolutePath(row.path), row.absolute) << row.path;
}

TEST(PathTextTest, CollapseDots) {
  struct Row {
    const wchar_t* path;
    const wchar_t* expected;
  } rows[] = {{L"/a/b/../c", L"/a/c"},
              {L"/a/./b//c/", L"/a/b/c"},
              {L"/../a", L"/a"},
              {L"../a/../../b", L"../../b"},
              {L"a/..", L"."},
              {L"a\\..\\b", L"b"},
              {L"/", L"/"}};
  for (const Row& row : rows)
    EXPECT_EQ(CollapseDots(row.path), row.expected) << row.path;
}

TEST(PathTextTest, IsPathInside) {
  struct Row {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
  } rows[] = {{L"/out/a.html", L"/out", true},         {L"/out", L"/out/", true},
              {L"/out/../etc/passwd", L"/out", false}, {L"/outside/a", L"/out", false},
              {L"/out/x/../../out/b", L"/out", true},  {L"/etc", L"/", true},
              {L"/out/a/b/c", L"/out/a", true}};
  for (const Row& row : rows) {
    EXPECT_EQ(IsPathInside(row.path, row.folder), row.inside) << row.path << " " << row.folder;
  }
}

TEST(PathTextTest, Splitting) {
  struct Row {
    const wchar_t* path;
    const wchar_t* parent;
    const wchar_t* file;
    const wchar_t* base;
    const wchar_t* extension;
  } rows[] = {
      {L"/site/inc/header.asp", L"/site/inc", L"header.asp", L"header", L"asp"},
      {L"/site/inc/", L"/site", L"inc", L"inc", L""},
      {L"/site", L"/", L"site", L"site", L""},
      {L"/", L"", L"", L"", L""},
      {L"a.tar.gz", L"", L"a.tar.gz", L"a.tar", L"gz"},
      {L"C:\\Web\\default.asp", L"C:\\Web", L"default.asp", L"default", L"asp"},
      {L"x/.htaccess", L"x", L".htaccess", L"", L"htaccess"},
      {L"", L"", L"", L"", L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GetParentFolderName(row.path), row.parent) << row.path;
    EXPECT_EQ(GetFileName(row.path), row.file) << row.path;
    EXPECT_EQ(GetBaseName(row.path), row.base) << row.path;
    EXPECT_EQ(GetExtensionName(row.path), row.extension) << row.path;
  }
}

TEST(PathTextTest, BuildPath) {
  struct Row {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* expected;
  } rows[] = {{L"/out", L"a.html", L"/out/a.html"},
              {L"/out/", L"a.html", L"/out/a.html"},
              {L"/out/", L"/a.html", L"/out/a.html"},
              {L"", L"a.html", L"a.html"},
              {L"/out", L"", L"/out"}};
  for (const Row& row : rows)
    EXPECT_EQ(BuildPath(row.folder, row.name), row.expected);
}

TEST(PathTextTest, AbsolutePath) {
  // The expected prefix is built the way AbsolutePath builds it, from the process's current folder
  // as UTF-8, so the rows hold wherever the test runs.
  const std::wstring current = FromUtf8(std::filesystem::current_path().string());
  struct Row {
    std::wstring path, expected;
  } rows[] = {{L"/srv/./site/../out/", L"/srv/out"},
              {L"out", current + L"/out"},
              {L"./out/../help", current + L"/help"},
              {L"", L""},
              {L"D:\\Help", L"D:\\Help"},
              {L"\\\\server\\share", L"\\\\server\\share"}};
  for (const Row& row : rows)
    EXPECT_EQ(AbsolutePath(row.path), row.expected) << ToUtf8(row.path);
}

TEST(PathTextTest, PlainFileNames) {
  // Only the exact names "." and ".." are refused, so names that merely contain dots, such as
  // "..chm", pass. Newline and tab fail as control characters.
  for (const wchar_t* name : {L"Site.chm", L"a..b.chm", L"..chm", L"Hand Book (2).chm"})
    EXPECT_TRUE(IsPlainFileName(name)) << ToUtf8(name);
  for (const wchar_t* name : {L"", L".", L"..", L"../victim.txt", L"a/b.chm", L"a\\b.chm",
                              L"x\nCompiled file=y.chm", L"tab\there"})
    EXPECT_FALSE(IsPlainFileName(name)) << ToUtf8(name);
}

class FsTest : public ::testing::Test {
 protected:
  // With no argument this gives the scratch folder itself, which several cases use as a folder
  // that is not a regular file.
  std::wstring P(std::string_view name = {}) const { return dir_.Path(name); }
  TempDir dir_;
};

TEST_F(FsTest, ExistsTellsFilesFromFolders) {
  dir_.Write("sub/a.txt", "x");
  EXPECT_TRUE(FileExists(P("sub/a.txt")));
  EXPECT_FALSE(FolderExists(P("sub/a.txt")));
  EXPECT_TRUE(FolderExists(P("sub")));
  EXPECT_FALSE(FileExists(P("sub")));
  EXPECT_FALSE(FileExists(P("missing")));
}

TEST_F(FsTest, WriteAppendAndReadWhole) {
  // The bytes include a NUL, CR LF and 0xFF, so whole reads and writes must be byte-exact, with no
  // text or line-end handling.
  const std::string bytes("a\0b\r\n\xff", 6);
  ASSERT_TRUE(WriteFileBytes(P("f.bin"), bytes));
  EXPECT_EQ(ReadFileBytes(P("f.bin")), bytes);
  ASSERT_TRUE(AppendFileBytes(P("f.bin"), "tail"));
  EXPECT_EQ(ReadFileBytes(P("f.bin")), bytes + "tail");
  // Writing after an append truncates: the file holds only "new", which FileSize confirms as 3
  // bytes.
  ASSERT_TRUE(WriteFileBytes(P("f.bin"), "new"));
  EXPECT_EQ(ReadFileBytes(P("f.bin")), "new");
  ASSERT_TRUE(AppendFileBytes(P("created.txt"), "one"));
  EXPECT_EQ(ReadFileBytes(P("created.txt")), "one");
  EXPECT_EQ(ReadFileBytes(P("missing")), std::nullopt);
  EXPECT_EQ(ReadFileBytes(P()), std::nullopt);
  EXPECT_FALSE(WriteFileBytes(P("no/folder/f.txt"), "x"));
  EXPECT_EQ(FileSize(P("f.bin")), 3u);
}

// A FIFO without a writer would block an open for reading forever, and /dev/zero never ends:
// only regular files are read, links to them included.
TEST_F(FsTest, OnlyRegularFilesAreRead) {
  dir_.Write("page.asp", "<p>x</p>");
  // A FIFO with no writer: the loop checks that both Open and ReadFileBytes refuse it instead of
  // blocking.
  ASSERT_EQ(::mkfifo(ToUtf8(P("pipe.asp")).c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_.path() / "zero.asp");
  std::filesystem::create_symlink(dir_.path() / "page.asp", dir_.path() / "link.asp");
  EXPECT_TRUE(IsRegularFile(P("page.asp")));
  EXPECT_TRUE(IsRegularFile(P("link.asp")));
  // The empty name is the scratch folder itself; a refused Open leaves the reader reporting end of
  // file.
  for (const char* name : {"pipe.asp", "zero.asp", "", "missing.asp"}) {
    EXPECT_FALSE(IsRegularFile(P(name))) << name;
    EXPECT_EQ(ReadFileBytes(P(name)), std::nullopt) << name;
    FileReader reader;
    EXPECT_FALSE(reader.Open(P(name))) << name;
    EXPECT_TRUE(reader.AtEnd());
  }
  EXPECT_EQ(ReadFileBytes(P("link.asp")), "<p>x</p>");
}

TEST_F(FsTest, RealPathResolvesLinksAndDots) {
  dir_.Write("site/inc/a.inc", "a");
  std::filesystem::create_directory_symlink(dir_.path() / "site/inc", dir_.path() / "site/lnk");
  // The scratch folder may itself be reached through a link, so the expected paths are based on
  // its real path, not on P().
  const std::wstring real_dir = *RealPath(P());
  EXPECT_EQ(RealPath(P("site/lnk/a.inc")), real_dir + L"/site/inc/a.inc");
  EXPECT_EQ(RealPath(P("site/inc/../lnk/./a.inc")), real_dir + L"/site/inc/a.inc");
  EXPECT_EQ(RealPath(P("site/missing.inc")), std::nullopt);
  EXPECT_EQ(RealPath(L""), std::nullopt);
}

TEST_F(FsTest, ReadsInPieces) {
  dir_.Write("log.txt", "abcdefghij");
  FileReader reader;
  ASSERT_TRUE(reader.Open(P("log.txt")));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.Read(4), "abcd");
  EXPECT_EQ(reader.Read(4), "efgh");
  EXPECT_FALSE(reader.AtEnd());
  // 10 bytes in reads of 4 give 4, 4 and 2; the short third read is the one that sets AtEnd.
  EXPECT_EQ(reader.Read(4), "ij");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Read(4), "");

  // The same reader is opened again without Close, so Open must take over from the previous file.
  dir_.Write("exact.txt", "abcd");
  ASSERT_TRUE(reader.Open(P("exact.txt")));
  // The file is exactly one read long, yet AtEnd is expected right after it, with no extra empty
  // read.
  EXPECT_EQ(reader.Read(4), "abcd");
  EXPECT_TRUE(reader.AtEnd());

  dir_.Write("empty.txt", "");
  ASSERT_TRUE(reader.Open(P("empty.txt")));
  EXPECT_EQ(reader.Read(4), "");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Open(P("missing.txt")));
}

TEST_F(FsTest, WriterWritesInSteps) {
  FileWriter writer;
  ASSERT_TRUE(writer.Create(P("w.txt")));
  EXPECT_TRUE(writer.Write("ab"));
  EXPECT_TRUE(writer.Write("cd"));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(ReadBytes(dir_.path() / "w.txt"), "abcd");
  // A Write after Close fails instead of reopening the file.
  EXPECT_FALSE(writer.Write("late"));
}

TEST_F(FsTest, ReadOnlyFilesAreProtectedUntilForced) {
  dir_.Write("Build.bat", "old");
  ASSERT_TRUE(SetReadOnly(P("Build.bat")));
  EXPECT_TRUE(IsReadOnly(P("Build.bat")));
  // Writing, appending and deleting without force are all refused while no write bit is set, and
  // the content stays "old".
  EXPECT_FALSE(WriteFileBytes(P("Build.bat"), "new"));
  EXPECT_FALSE(AppendFileBytes(P("Build.bat"), "new"));
  EXPECT_FALSE(DeleteFile(P("Build.bat")));
  EXPECT_EQ(ReadBytes(dir_.path() / "Build.bat"), "old");

  ASSERT_TRUE(ClearReadOnly(P("Build.bat")));
  EXPECT_FALSE(IsReadOnly(P("Build.bat")));
  EXPECT_TRUE(WriteFileBytes(P("Build.bat"), "new"));

  ASSERT_TRUE(SetReadOnly(P("Build.bat")));
  EXPECT_TRUE(DeleteFile(P("Build.bat"), true));
  EXPECT_FALSE(FileExists(P("Build.bat")));
  // The file is already gone, so both the forced delete and the clearing of read-only report
  // failure.
  EXPECT_FALSE(DeleteFile(P("Build.bat"), true));
  EXPECT_FALSE(ClearReadOnly(P("Build.bat")));
}

TEST_F(FsTest, CopyHonoursOverwriteAndReadOnlyTargets) {
  dir_.Write("a.txt", "source");
  dir_.Write("b.txt", "target");
  EXPECT_FALSE(CopyFile(P("a.txt"), P("b.txt"), false));
  EXPECT_EQ(ReadBytes(dir_.path() / "b.txt"), "target");
  EXPECT_TRUE(CopyFile(P("a.txt"), P("b.txt"), true));
  EXPECT_EQ(ReadBytes(dir_.path() / "b.txt"), "source");
  EXPECT_TRUE(CopyFile(P("a.txt"), P("c.txt"), false));
  EXPECT_EQ(ReadBytes(dir_.path() / "c.txt"), "source");

  SetReadOnly(P("c.txt"));
  // An overwrite is refused when the target is read-only, even with overwrite set. Copying a file
  // onto itself fails and leaves the source intact.
  EXPECT_FALSE(CopyFile(P("b.txt"), P("c.txt"), true));
  EXPECT_FALSE(CopyFile(P("a.txt"), P("a.txt"), true));
  EXPECT_EQ(ReadBytes(dir_.path() / "a.txt"), "source");
  EXPECT_FALSE(CopyFile(P("missing"), P("d.txt"), true));
  EXPECT_FALSE(FileExists(P("d.txt")));
}

TEST_F(FsTest, ReplacingNeverWritesThroughALinkOrIntoTheOldFile) {
  namespace fs = std::filesystem;
  dir_.Write("victim.txt", "precious");
  dir_.Write("out/hard.html", "old");
  fs::create_directory(dir_.path() / "out/folder");
  // out/link.html is a symbolic link to victim.txt, and hard-elsewhere.txt shares its data with
  // out/hard.html; replacing must touch neither target.
  fs::create_symlink(dir_.path() / "victim.txt", dir_.path() / "out/link.html");
  fs::create_hard_link(dir_.path() / "out/hard.html", dir_.path() / "hard-elsewhere.txt");
  std::wstring error;
  EXPECT_TRUE(ReplaceFileBytes(P("out/link.html"), "new", &error));
  EXPECT_TRUE(ReplaceFileBytes(P("out/hard.html"), "new", &error));
  EXPECT_EQ(ReadBytes(dir_.path() / "out/link.html"), "new");
  // The link itself was replaced by a regular file, and the file it pointed to still holds its old
  // bytes.
  EXPECT_FALSE(fs::is_symlink(dir_.path() / "out/link.html"));
  EXPECT_EQ(ReadBytes(dir_.path() / "victim.txt"), "precious");
  // The hard-linked twin keeps "old", so the replacement was a new file renamed into place, not a
  // write into the shared data.
  EXPECT_EQ(ReadBytes(dir_.path() / "hard-elsewhere.txt"), "old");

  EXPECT_FALSE(ReplaceFileBytes(P("out/folder"), "x", &error));
  // Error text is the system's message for the failed call, compared word for word.
  EXPECT_EQ(error, L"Is a directory");
  EXPECT_FALSE(ReplaceFileBytes(P("missing/a.html"), "x", &error));
  EXPECT_EQ(error, L"No such file or directory");
  SetReadOnly(P("out/hard.html"));
  // Refused although a rename into the folder would be allowed: the read-only mode of the existing
  // target decides.
  EXPECT_FALSE(ReplaceFileBytes(P("out/hard.html"), "x", &error));
  EXPECT_EQ(ReadBytes(dir_.path() / "out/hard.html"), "new");
  // A copy replaces a link in its place too; a read-only file behind a link keeps its mode.
  SetReadOnly(P("victim.txt"));
  fs::create_symlink(dir_.path() / "victim.txt", dir_.path() / "out/copy.css");
  // ClearReadOnly will not act through a link, so the mode of victim.txt stays unchanged.
  EXPECT_FALSE(ClearReadOnly(P("out/copy.css")));
  EXPECT_TRUE(IsReadOnly(P("victim.txt")));
  EXPECT_TRUE(CopyFile(P("out/link.html"), P("out/copy.css"), true));
  EXPECT_EQ(ReadBytes(dir_.path() / "out/copy.css"), "new");
  EXPECT_EQ(ReadBytes(dir_.path() / "victim.txt"), "precious");
  // Nothing else is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "out"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the four expected names are left, so no temporary file from the replacements, the refused
  // calls or the copy is left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"copy.css", "folder", "hard.html", "link.html"}));
}

TEST_F(FsTest, AFileWrittenInPiecesHoldsThemInOrder) {
  namespace fs = std::filesystem;
  dir_.Write("out/page.html", "old");
  // Small pieces are gathered, one larger than a write goes on its own.
  const std::vector<std::string> pieces = {
      "<html>", std::string(40000, 'a'), "",       std::string(70000, 'b'),
      "c",      std::string(30000, 'd'), "</html>"};
  std::string whole;
  for (const std::string& piece : pieces)
    whole += piece;
  std::wstring error;
  EXPECT_TRUE(ReplaceFileInPieces(
      P("out/page.html"),
      [&](const BytesWriter& write) {
        for (const std::string& piece : pieces)
          write(piece);
      },
      &error));
  EXPECT_EQ(ReadBytes(dir_.path() / "out/page.html"), whole);

  // A failing maker leaves the old file and no new one.
  EXPECT_THROW(ReplaceFileInPieces(P("out/page.html"),
                                   [&](const BytesWriter& write) {
                                     // 100000 bytes exceed one gathered write, so data has likely
                                     // reached the new file before the throw; the old content must
                                     // still survive.
                                     write(std::string(100000, 'x'));
                                     throw std::runtime_error("stopped");
                                   }),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(dir_.path() / "out/page.html"), whole);
  // Only page.html remains, so the partly written new file was removed when the exception passed
  // through.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "out"), fs::directory_iterator()),
            1);
  EXPECT_FALSE(ReplaceFileInPieces(
      P("missing/page.html"), [](const BytesWriter& write) { write("x"); }, &error));
  EXPECT_EQ(error, L"No such file or directory");
  // A copy that fails says why.
  EXPECT_FALSE(CopyFile(P("missing.html"), P("out/copy.html"), true, &error));
  EXPECT_EQ(error, L"No such file or directory");
  EXPECT_FALSE(CopyFile(P("out/page.html"), P("missing/copy.html"), true, &error));
  EXPECT_EQ(error, L"No such file or directory");
}

TEST_F(FsTest, TheProbeNeverOpensAFileThatIsThere) {
  namespace fs = std::filesystem;
  dir_.Write("victim.txt", "precious");
  // A link already carries the probe's prefix as its name; the probe must pick a fresh name and
  // leave both the link and its target alone.
  fs::create_symlink(dir_.path() / "victim.txt", dir_.path() / "Test.morvane");
  std::wstring error;
  EXPECT_TRUE(ProbeFolder(P(), L"Test.morvane", &error));
  EXPECT_EQ(ReadBytes(dir_.path() / "victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "Test.morvane"));
  // Two entries, the victim and the link: the probe file was deleted again.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
  EXPECT_FALSE(ProbeFolder(P("missing"), L"Test.morvane", &error));
  EXPECT_EQ(error, L"No such file or directory");
}

TEST_F(FsTest, Folders) {
  EXPECT_TRUE(CreateFolder(P("one")));
  EXPECT_FALSE(CreateFolder(P("one")));
  EXPECT_FALSE(CreateFolder(P("x/y")));
  EXPECT_TRUE(CreateFolders(P("x/y/z")));
  EXPECT_TRUE(FolderExists(P("x/y/z")));
  // A second CreateFolders on an existing path still succeeds, unlike CreateFolder.
  EXPECT_TRUE(CreateFolders(P("x/y/z")));
  dir_.Write("file", "");
  // A path that leads through a regular file cannot become a folder.
  EXPECT_FALSE(CreateFolders(P("file/sub")));
}

TEST_F(FsTest, ListsSortedWithoutRegardToCase) {
  for (const char* name : {"b.asp", "A.asp", "c.inc", "a.asp", "sub2/x", "Sub1/x"}) {
    dir_.Write(name, "");
  }
  // "A.asp" sorts before "a.asp" because names equal apart from case fall back to code point
  // order. The files inside the subfolders are not listed, and the subfolders are not files.
  EXPECT_EQ(ListFiles(P()), (std::vector<std::wstring>{L"A.asp", L"a.asp", L"b.asp", L"c.inc"}));
  EXPECT_EQ(ListFolders(P()), (std::vector<std::wstring>{L"Sub1", L"sub2"}));
  EXPECT_TRUE(ListFiles(P("missing")).empty());
}

TEST_F(FsTest, ResolvesLetterCaseAgainstTheDisk) {
  dir_.Write("Site/Includes/Header.asp", "x");
  dir_.Write("Site/Straße.asp", "x");
  const std::wstring root = P();
  struct Row {
    std::wstring path;
    std::optional<std::wstring> expected;
  } rows[] = {
      {root + L"/Site/Includes/Header.asp", root + L"/Site/Includes/Header.asp"},
      {root + L"/site/includes/header.ASP", root + L"/Site/Includes/Header.asp"},
      {root + L"/SITE//INCLUDES/", root + L"/Site/Includes"},
      {root + L"/site/STRASSE.asp", std::nullopt},  // simple folding: ß is not "ss"
      {root + L"/site/STRAßE.ASP", root + L"/Site/Straße.asp"},
      {root + L"/site/includes/missing.asp", std::nullopt},
      {root + L"/site/nothere/header.asp", std::nullopt},
      {root + L"/site/includes/header.asp/x", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ResolvePath(row.path), row.expected) << ToUtf8(row.path);
}

TEST_F(FsTest, ResolvesRelativePaths) {
  dir_.Write("Inc/File.inc", "x");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  // A relative input comes back relative, corrected against the current folder.
  EXPECT_EQ(ResolvePath(L"inc/file.INC"), L"Inc/File.inc");
  // "." and ".." parts stay as written; only the real names get their on-disk letter case.
  EXPECT_EQ(ResolvePath(L"./inc/../INC/file.inc"), L"./Inc/../Inc/File.inc");
  // The previous folder is restored even when a check above fails, because EXPECT does not end the
  // test.
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace quillet
