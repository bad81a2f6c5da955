/*
 * Exercises the registry functions against real hive files in a temporary folder. The fixture
 * points QUILLET_REGISTRY_DIR at that folder before each test, and afterwards restores the
 * variable and clears the warning handler. Most tests do one of two things: write through the API
 * and compare the hive file's exact bytes, or write bytes by hand and read them back through the
 * API. Together these check the export format and the promise that a write touches only its own
 * lines. ParseHive is also tested on its own for a byte-exact round trip, forked processes check
 * concurrent writes, and SystemErrorText is checked for known and unknown codes.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry/hive.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Short names for the three roots, after the hive names the export format uses in its section
// headers.
constexpr RegistryRoot kHKLM = RegistryRoot::kLocalMachine;
constexpr RegistryRoot kHKCU = RegistryRoot::kCurrentUser;
constexpr RegistryRoot kHKCR = RegistryRoot::kClassesRoot;

// Builds a value holding only the field its type uses; Dword below does the same for the number.
RegistryValue Text(std::wstring text) {
  return {RegistryType::kString, std::move(text), 0};
}
RegistryValue Dword(uint32_t number) {
  return {RegistryType::kDword, {}, number};
}

// Each test gets a fresh TempDir. dir_ is built before SetUp runs, so its path already exists when
// the variable is pointed at it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier value is copied here because the pointer getenv returns may not survive the
    // setenv that follows; TearDown puts back exactly what was there, or unsets it.
    if (const char* old = std::getenv("QUILLET_REGISTRY_DIR")) saved_ = old;
    ::setenv("QUILLET_REGISTRY_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    // The handler is process-wide and test handlers capture locals by reference, so it must be
    // dropped before those locals go away.
    SetRegistryWarningHandler(nullptr);
    if (saved_) {
      ::setenv("QUILLET_REGISTRY_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("QUILLET_REGISTRY_DIR");
    }
  }
  // Raw bytes of each hive file, so that tests can compare line ends, byte order marks and
  // encodings exactly.
  std::string Machine() const { return ReadBytes(dir_.path() / "machine.reg"); }
  std::string User() const { return ReadBytes(dir_.path() / "user.reg"); }
  // Folds a result into one string, "dword N" for a dword and the text otherwise, so a single
  // comparison checks both type and data. A failed query still returns the untouched default
  // value's empty text.
  std::wstring Query(RegistryRoot root, std::wstring_view key, std::wstring_view name,
                     int32_t expected = kRegistrySuccess) {
    RegistryValue value;
    EXPECT_EQ(RegistryQueryValue(root, key, name, &value), expected) << ToUtf8(key);
    return value.type == RegistryType::kDword ? L"dword " + ToText(value.number) : value.text;
  }

  TempDir dir_;
  std::optional<std::string> saved_;
};

// Both paths are recomputed on every call, so changing the environment between calls is enough to
// change the result.
TEST_F(RegistryTest, HivePathsFollowTheEnvironment) {
  EXPECT_EQ(MachineHivePath(), dir_.Path("machine.reg"));
  EXPECT_EQ(UserHivePath(), dir_.Path("user.reg"));
  ::unsetenv("QUILLET_REGISTRY_DIR");
  EXPECT_EQ(MachineHivePath(), L"/etc/quillet/machine.reg");
  // saved_xdg holds a copy; only the null test of the old pointer is used after setenv.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved_xdg = xdg ? xdg : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(UserHivePath(), L"/cfg/quillet/user.reg");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  // A relative XDG_CONFIG_HOME falls back to $HOME/.config, just as an unset one does.
  EXPECT_EQ(UserHivePath(), FromUtf8(std::getenv("HOME")) + L"/.config/quillet/user.reg");
  if (xdg) {
    ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// The three writes use different casings of the same keys, so the expected bytes show how names
// are stored and matched.
TEST_F(RegistryTest, WritesTheExportFormat) {
  ASSERT_EQ(RegistrySetValue(kHKLM, L"SOFTWARE\\Morvane\\Quillet", L"ErrorLevel", Dword(10)), 0);
  ASSERT_EQ(RegistrySetValue(kHKLM, L"Software\\morvane\\Quillet", L"InstallDir",
                             Text(L"C:\\Program Files \"x\"")),
            0);
  ASSERT_EQ(RegistrySetValue(kHKLM, L"Software\\Classes\\chm.file\\shell\\open\\command", L"",
                             Text(L"xdg-open \"%1\"")),
            0);
  // Each missing parent gets its own section, in the order the keys were created. The casing is
  // the one first written ("SOFTWARE"); the later "Software\\morvane" matches case-insensitively
  // and reuses it. Dword 10 becomes eight lowercase hex digits (0000000a), backslash and quote in
  // the data are escaped, the default value is written as "@", and lines end in CRLF.
  EXPECT_EQ(Machine(),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Morvane]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Morvane\\Quillet]\r\n"
            "\"ErrorLevel\"=dword:0000000a\r\n"
            "\"InstallDir\"=\"C:\\\\Program Files \\\"x\\\"\"\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\chm.file]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\chm.file\\shell]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\chm.file\\shell\\open]\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\chm.file\\shell\\open\\command]\r\n"
            "@=\"xdg-open \\\"%1\\\"\"\r\n");
  // Writes to the machine hive leave the user hive without content.
  EXPECT_EQ(User(), "");
  // Key path and value name are both matched without regard to case.
  EXPECT_EQ(Query(kHKLM, L"software\\MORVANE\\quillet", L"installdir"), L"C:\\Program Files \"x\"");
  EXPECT_EQ(Query(kHKLM, L"Software\\Morvane\\Quillet", L"ErrorLevel"), L"dword 10");
}

// The file mixes LF and CRLF line ends, starts with a byte order mark and holds a comment line.
// Uppercase hex is accepted in a dword. The line with spaces around "=" is skipped silently, since
// no warning handler is set.
TEST_F(RegistryTest, ReadsHandWrittenFilesWithEitherLineEnd) {
  dir_.Write("user.reg",
             "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n"
             "; a comment\n"
             "[HKEY_CURRENT_USER\\Software\\Morvane\\Quillet]\n"
             "\"LoadDirectory\"=\"/srv/www/site\"\r\n"
             "\"AllFiles\"=dword:FFFFFFFF\n"
             "  \"Ünïcode\" = \"x\"\n"  // spaces around "=" are not allowed
             "\"Name\"=\"Grüße\"\n"
             "@=\"default\"\n");
  EXPECT_EQ(Query(kHKCU, L"Software\\Morvane\\Quillet", L"LoadDirectory"), L"/srv/www/site");
  EXPECT_EQ(Query(kHKCU, L"Software\\Morvane\\Quillet", L"AllFiles"), L"dword 4294967295");
  EXPECT_EQ(Query(kHKCU, L"Software\\Morvane\\Quillet", L"Name"), L"Grüße");
  EXPECT_EQ(Query(kHKCU, L"Software\\Morvane\\Quillet", L""), L"default");
  // "Software\\Morvane" has no section of its own but is opened as the parent of a section that
  // exists, while the machine hive, never written, reports it missing.
  EXPECT_EQ(RegistryOpenKey(kHKCU, L"Software\\Morvane"), 0);
  EXPECT_EQ(RegistryOpenKey(kHKLM, L"Software\\Morvane"), kRegistryNotFound);
}

// Each row is one query with its expected code.
TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
  ASSERT_EQ(RegistrySetValue(kHKCU, L"A\\B", L"v", Text(L"1")), 0);
  struct Row {
    const wchar_t* key;
    const wchar_t* name;
    int32_t result;
  } rows[] = {{L"A\\B", L"v", 0},
              {L"A\\B", L"w", kRegistryNotFound},
              {L"A\\B", L"", kRegistryNotFound},
              {L"A\\C", L"v", kRegistryNotFound},
              {L"A\\\\B", L"v", kRegistryInvalidParameter},
              {L"A\\B\\", L"v", kRegistryInvalidParameter},
              {L"\\A", L"v", kRegistryInvalidParameter}};
  for (const Row& row : rows)
    Query(kHKCU, row.key, row.name, row.result);
  EXPECT_EQ(RegistryOpenKey(kHKCU, L"A\\C"), kRegistryNotFound);
  // The empty path is the hive's root and exists even without any section for it.
  EXPECT_EQ(RegistryOpenKey(kHKCU, L""), 0);
}

// Keys are created out of alphabetical order to show that enumeration keeps creation order rather
// than sorting.
TEST_F(RegistryTest, EnumeratesInStoredOrder) {
  for (const wchar_t* key : {L"R\\zeta", L"R\\Alpha\\deep", L"R\\mid"}) {
    ASSERT_EQ(RegistryCreateKey(kHKCU, key), 0);
  }
  ASSERT_EQ(RegistrySetValue(kHKCU, L"R", L"z", Text(L"")), 0);
  ASSERT_EQ(RegistrySetValue(kHKCU, L"R", L"a", Dword(1)), 0);
  // "Z" matches the existing "z", so the value is replaced in place: the name keeps its first
  // casing and its position, and no third name appears.
  ASSERT_EQ(RegistrySetValue(kHKCU, L"R", L"Z", Text(L"again")), 0);  // same value, in place
  std::vector<std::wstring> names;
  EXPECT_EQ(RegistryEnumKeys(kHKCU, L"r", &names), 0);
  // "Alpha" was created implicitly as the parent of "deep", between zeta and mid, and is listed
  // there.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"zeta", L"Alpha", L"mid"}));
  EXPECT_EQ(RegistryEnumValues(kHKCU, L"R", &names), 0);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"z", L"a"}));
  EXPECT_EQ(Query(kHKCU, L"R", L"z"), L"again");
  EXPECT_EQ(RegistryEnumKeys(kHKCU, L"", &names), 0);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"R"}));
  // The vector still held {"R"} from the call before, so this also checks that a failed
  // enumeration empties it.
  EXPECT_EQ(RegistryEnumKeys(kHKCU, L"Missing", &names), kRegistryNotFound);
  EXPECT_TRUE(names.empty());
}

// A key with a subkey cannot be deleted (5). Deleting the child afterwards leaves its parent in
// place.
TEST_F(RegistryTest, DeletesKeysWithoutSubkeysAndValues) {
  ASSERT_EQ(RegistrySetValue(kHKCU, L"P\\Child", L"v", Text(L"x")), 0);
  EXPECT_EQ(RegistryDeleteKey(kHKCU, L"P"), kRegistryAccessDenied);
  // Value names match without regard to case, so "V" deletes "v"; deleting it again, or from a
  // missing key, gives 2.
  EXPECT_EQ(RegistryDeleteValue(kHKCU, L"P\\Child", L"V"), 0);
  EXPECT_EQ(RegistryDeleteValue(kHKCU, L"P\\Child", L"v"), kRegistryNotFound);
  EXPECT_EQ(RegistryDeleteValue(kHKCU, L"P\\None", L"v"), kRegistryNotFound);
  EXPECT_EQ(RegistryDeleteKey(kHKCU, L"p\\child"), 0);
  EXPECT_EQ(RegistryOpenKey(kHKCU, L"P"), 0);  // the parent stays
  EXPECT_EQ(RegistryDeleteKey(kHKCU, L"P\\Child"), kRegistryNotFound);
  // The root itself can never be deleted: access denied.
  EXPECT_EQ(RegistryDeleteKey(kHKCU, L""), kRegistryAccessDenied);
}

// CR or LF in the data or in the name, a value of type kNone, and a doubled separator are each
// refused with 87.
TEST_F(RegistryTest, RefusesWhatTheFileCannotHold) {
  EXPECT_EQ(RegistrySetValue(kHKCU, L"K", L"v", Text(L"two\r\nlines")), kRegistryInvalidParameter);
  EXPECT_EQ(RegistrySetValue(kHKCU, L"K", L"v\n", Text(L"x")), kRegistryInvalidParameter);
  EXPECT_EQ(RegistrySetValue(kHKCU, L"K", L"v", RegistryValue{}), kRegistryInvalidParameter);
  EXPECT_EQ(RegistryCreateKey(kHKCU, L"K\\\\L"), kRegistryInvalidParameter);
  // None of the refused calls created K, so checks come before any key is made.
  EXPECT_EQ(RegistryOpenKey(kHKCU, L"K"), kRegistryNotFound);
}

// The machine hive is written first and the user hive second, to show the merged view switching to
// the user's entry once it exists.
TEST_F(RegistryTest, ClassesRootMergesBothHivesUserFirst) {
  ASSERT_EQ(RegistrySetValue(kHKLM, L"Software\\Classes\\chm.file\\shell\\open\\command", L"",
                             Text(L"machine \"%1\"")),
            0);
  ASSERT_EQ(RegistrySetValue(kHKLM, L"Software\\Classes\\Only.Machine", L"", Text(L"m")), 0);
  EXPECT_EQ(Query(kHKCR, L"chm.file\\shell\\open\\command", L""), L"machine \"%1\"");
  ASSERT_EQ(RegistrySetValue(kHKCU, L"Software\\Classes\\chm.file\\shell\\open\\command", L"",
                             Text(L"user \"%1\"")),
            0);
  ASSERT_EQ(RegistryCreateKey(kHKCU, L"Software\\Classes\\Only.User"), 0);
  // The merged lookup is case-insensitive too, and now returns the user's value.
  EXPECT_EQ(Query(kHKCR, L"CHM.FILE\\shell\\open\\command", L""), L"user \"%1\"");
  std::vector<std::wstring> names;
  EXPECT_EQ(RegistryEnumKeys(kHKCR, L"", &names), 0);
  // The user's keys come first. chm.file, present in both hives, is listed once, and the
  // machine-only key follows.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"chm.file", L"Only.User", L"Only.Machine"}));

  // Writes through the merged view land where the key is, the machine by default.
  ASSERT_EQ(RegistrySetValue(kHKCR, L"Only.User", L"x", Text(L"u")), 0);
  // New.Class exists in neither hive, so the write falls to the machine hive; Only.User exists in
  // the user's, so its write went there.
  ASSERT_EQ(RegistrySetValue(kHKCR, L"New.Class", L"x", Text(L"n")), 0);
  EXPECT_EQ(Query(kHKCU, L"Software\\Classes\\Only.User", L"x"), L"u");
  EXPECT_EQ(Query(kHKLM, L"Software\\Classes\\New.Class", L"x"), L"n");
}

// Each kind of unreadable line appears once, with the warnings collected in order, to fix both the
// message format and the line numbering.
TEST_F(RegistryTest, SkipsBadLinesOnceAndKeepsThemOnWrite) {
  std::vector<std::wstring> warnings;
  SetRegistryWarningHandler([&](std::wstring_view text) { warnings.emplace_back(text); });
  const std::string original =
      "Windows Registry Editor Version 5.00\r\n"
      "\"orphan\"=\"x\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Good]\r\n"
      "\"a\"=\"1\"\r\n"
      "\"b\"=hex:01,02\r\n"
      "\"c\"=\"bad \\escape\"\r\n"
      "\"d\"=dword:123456789\r\n"
      "\"e\"=dword:ff\r\n"
      "[HKEY_CURRENT_USER\\Wrong]\r\n"
      "\"f\"=\"lost\"\r\n"
      "[HKEY_LOCAL_MACHINE\\Broken\r\n"
      "[HKEY_CLASSES_ROOT\\txtfile]\r\n"
      "@=\"Text\"\r\n";
  dir_.Write("machine.reg", original);
  // Readable values around the bad lines still load. The hex line is a value of another type, not
  // a bad line, so it raises no warning.
  EXPECT_EQ(Query(kHKLM, L"Good", L"a"), L"1");
  EXPECT_EQ(Query(kHKLM, L"Good", L"e"), L"dword 255");
  // A HKEY_CLASSES_ROOT section in the machine file is readable and is seen through the classes
  // root.
  EXPECT_EQ(Query(kHKCR, L"txtfile", L""), L"Text");
  const std::wstring file = dir_.Path("machine.reg");
  EXPECT_EQ(
      warnings,
      (std::vector<std::wstring>{
          L"Skipped line 2 of " + file + L" (value outside a readable section): \"orphan\"=\"x\"",
          L"Skipped line 6 of " + file + L" (unreadable value): \"c\"=\"bad \\escape\"",
          L"Skipped line 7 of " + file + L" (unreadable value): \"d\"=dword:123456789",
          L"Skipped line 9 of " + file +
              L" (section outside this hive): [HKEY_CURRENT_USER\\Wrong]",
          L"Skipped line 10 of " + file + L" (value outside a readable section): \"f\"=\"lost\"",
          L"Skipped line 11 of " + file + L" (unreadable section): [HKEY_LOCAL_MACHINE\\Broken"}));

  // The new value goes after the key's last entry; every other line stays as it was.
  ASSERT_EQ(RegistrySetValue(kHKLM, L"Good", L"new", Dword(0)), 0);
  // The expected file is the original with one line inserted after "e", the last entry of Good.
  // The skipped lines c and d above it stay as they were.
  std::string expected = original;
  const std::string after = "\"e\"=dword:ff\r\n";
  expected.insert(expected.find(after) + after.size(), "\"new\"=dword:00000000\r\n");
  EXPECT_EQ(Machine(), expected);
}

// Hand-written lines that the code never writes itself must survive every kind of change.
TEST_F(RegistryTest, WritesChangeOnlyTheirOwnLines) {
  // A hand-kept hive: a byte order mark, comments, values of the types this layer does not
  // write (one continued over two lines), a section of the other hive, LF-only lines, an
  // unreadable line.
  const std::string original =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; kept by hand: do not reorder\r\n"
      "[HKEY_CURRENT_USER\\Software\\Morvane\\Quillet]\r\n"
      "\"LoadDirectory\"=\"/srv/www\"\r\n"
      "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
      "\"List\"=hex(7):61,00,00,00,\\\r\n"
      "  62,00,00,00,00,00\r\n"
      "\"Blob\"=hex:de,ad,be,ef\r\n"
      "\"Big\"=qword:0000000100000000\r\n"
      "\r\n"
      "; the machine's part, kept here too\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
      "\"x\"=\"y\"\r\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}]\n"
      "@=hex(2):00,00\n"
      "  \"odd\" = 1\n"
      "\"Ünïcode\"=\"Grüße\"\n";
  dir_.Write("user.reg", original);
  const std::wstring key = L"Software\\Morvane\\Quillet";
  std::vector<std::wstring> names;
  ASSERT_EQ(RegistryEnumValues(kHKCU, key, &names), 0);
  // Values of types other than string and dword are still listed by name, in file order.
  EXPECT_EQ(names,
            (std::vector<std::wstring>{L"LoadDirectory", L"Path", L"List", L"Blob", L"Big"}));
  struct Row {
    const wchar_t* name;
    RegistryType type;
  } rows[] = {{L"Path", RegistryType::kExpandString},
              {L"List", RegistryType::kMultiString},
              {L"Blob", RegistryType::kBinary},
              {L"Big", RegistryType::kQword}};
  // Their types are read even though their data is not.
  for (const Row& row : rows) {
    RegistryValue value;
    ASSERT_EQ(RegistryQueryValue(kHKCU, key, row.name, &value), 0) << ToUtf8(row.name);
    EXPECT_EQ(value.type, row.type) << ToUtf8(row.name);
  }

  // A key made and deleted again leaves the file as it was.
  ASSERT_EQ(RegistryCreateKey(kHKCU, L"Software\\Temp\\Deeper"), 0);
  ASSERT_EQ(RegistryDeleteKey(kHKCU, L"Software\\Temp\\Deeper"), 0);
  ASSERT_EQ(RegistryDeleteKey(kHKCU, L"Software\\Temp"), 0);
  EXPECT_EQ(User(), original);

  // The lowercase name replaces LoadDirectory's data in place, keeping the stored casing.
  ASSERT_EQ(RegistrySetValue(kHKCU, key, L"loaddirectory", Text(L"/srv/new")), 0);
  ASSERT_EQ(RegistrySetValue(kHKCU, key, L"Added", Dword(7)), 0);
  ASSERT_EQ(RegistryDeleteValue(kHKCU, key, L"Blob"), 0);
  ASSERT_EQ(
      RegistrySetValue(kHKCU, L"Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}",
                       L"Last", Text(L"z")),
      0);
  // The continued hex(7) line survives intact. "Added" lands after the section's last entry with
  // CRLF, while "Last" takes LF like the lines of its own section and lands after the unreadable
  // "odd" line. Blob's line alone is gone.
  EXPECT_EQ(
      User(),
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; kept by hand: do not reorder\r\n"
      "[HKEY_CURRENT_USER\\Software\\Morvane\\Quillet]\r\n"
      "\"LoadDirectory\"=\"/srv/new\"\r\n"
      "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
      "\"List\"=hex(7):61,00,00,00,\\\r\n"
      "  62,00,00,00,00,00\r\n"
      "\"Big\"=qword:0000000100000000\r\n"
      "\"Added\"=dword:00000007\r\n"
      "\r\n"
      "; the machine's part, kept here too\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
      "\"x\"=\"y\"\r\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}]\n"
      "@=hex(2):00,00\n"
      "  \"odd\" = 1\n"
      "\"Ünïcode\"=\"Grüße\"\n"
      "\"Last\"=\"z\"\n");
}

// Checks that a write keeps the file's encoding and line ends instead of converting them.
TEST_F(RegistryTest, KeepsTheFilesEncoding) {
  // UTF-16 with its byte order mark, as the system's own export writes it.
  auto utf16 = [](std::wstring_view text) {
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  };
  const std::wstring head =
      L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"ä\"\r\n";
  dir_.Write("user.reg", utf16(head));
  EXPECT_EQ(Query(kHKCU, L"K", L"a"), L"ä");
  ASSERT_EQ(RegistrySetValue(kHKCU, L"K", L"b", Text(L"€")), 0);
  // The new line is written in UTF-16 as well, after the existing bytes.
  EXPECT_EQ(User(), utf16(head + L"\"b\"=\"€\"\r\n"));

  // Windows-1252 (not valid UTF-8) and no line end at the end: new text in that code page
  // after a line end of its own, text the code page lacks refused.
  const std::string cp1252 = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"\xE4\"";
  dir_.Write("user.reg", cp1252);
  EXPECT_EQ(Query(kHKCU, L"K", L"a"), L"ä");
  ASSERT_EQ(RegistrySetValue(kHKCU, L"K", L"b", Text(L"€")), 0);
  // The last line had no line end, so one is added before the new line, and LF is used because the
  // file uses LF.
  EXPECT_EQ(User(), cp1252 + "\n\"b\"=\"\x80\"\n");
  // A character the code page cannot hold is refused with 87, and the file stays as the previous
  // write left it.
  EXPECT_EQ(RegistrySetValue(kHKCU, L"K", L"c", Text(L"ф")), kRegistryInvalidParameter);
  EXPECT_EQ(User(), cp1252 + "\n\"b\"=\"\x80\"\n");
}

// Parsing and writing back with no change must give the input bytes exactly, even for empty input,
// a missing version line, a dangling continuation, a last line without its end, and unreadable
// bytes.
TEST(HiveTest, ReadingAndWritingBackChangesNoByte) {
  const std::string cases[] = {
      "",
      "no version line\r\n[HKEY_CURRENT_USER\\A]",
      "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=hex:01,\\\r\n",
      "REGEDIT4\n[HKEY_CURRENT_USER]\n@=\"root\"\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"\xE4\"",
      std::string("\xFF\xFEW\0\n\0[\0\n", 9),
      std::string("\0\r\n\x01\xFF[\x80]\r\n\"\"=\"\"", 15),
  };
  for (const std::string& bytes : cases) {
    std::vector<std::wstring> warnings;
    EXPECT_EQ(ParseHive(bytes, L"HKEY_CURRENT_USER", L"t", &warnings).Text(), bytes);
  }
}

// The second enumeration reads the same unchanged file, so it adds no warnings.
TEST_F(RegistryTest, ReportsWarningsOncePerFileVersion) {
  int count = 0;
  SetRegistryWarningHandler([&](std::wstring_view) { ++count; });
  dir_.Write("user.reg", "no version line\r\n");
  std::vector<std::wstring> names;
  RegistryEnumKeys(kHKCU, L"", &names);
  RegistryEnumKeys(kHKCU, L"", &names);
  // Two warnings: one for the first line not being a version line, one for that same line being
  // unreadable.
  EXPECT_EQ(count, 2);  // the missing version line, and the line itself
}

// A folder where the hive file should be makes both reading and writing fail with 5, and the
// failed write leaves it in place.
TEST_F(RegistryTest, UnreadableHiveIsAccessDenied) {
  std::filesystem::create_directory(dir_.path() / "machine.reg");
  RegistryValue value;
  EXPECT_EQ(RegistryQueryValue(kHKLM, L"A", L"b", &value), kRegistryAccessDenied);
  EXPECT_EQ(RegistrySetValue(kHKLM, L"A", L"b", Text(L"c")), kRegistryAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "machine.reg"));
}

// Uses processes rather than threads so that each writer opens, locks and replaces the file
// independently.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  // Several processes each add their own values; the lock and the atomic rename keep
  // every one of them and the file whole.
  constexpr int kWriters = 4;
  constexpr int kValues = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports its number of failed writes as its exit status and leaves with _exit, so
    // that no test-framework teardown runs in the copy.
    if (pid == 0) {
      int failures = 0;
      for (int v = 0; v < kValues; ++v) {
        const std::wstring name = L"w" + ToText(w) + L"v" + ToText(v);
        failures += RegistrySetValue(kHKCU, L"Shared", name, Dword(v)) != 0;
      }
      ::_exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::wstring> names;
  EXPECT_EQ(RegistryEnumValues(kHKCU, L"Shared", &names), 0);
  // 4 writers times 15 values gives 60 distinct names; any lost update would leave fewer.
  EXPECT_EQ(names.size(), static_cast<size_t>(kWriters * kValues));
  // No entry whose name holds ".user.reg." remains, so no temporary copy is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".user.reg."), std::string::npos);
  }
}

TEST(RegistryErrorTextTest, KnownCodes) {
  EXPECT_EQ(SystemErrorText(2), L"The system cannot find the file specified.");
  EXPECT_EQ(SystemErrorText(5), L"Access is denied.");
  // Codes without a known text give this fallback with the number in parentheses.
  EXPECT_EQ(SystemErrorText(12345), L"Unknown error (12345).");
}

}  // namespace
}  // namespace quillet
