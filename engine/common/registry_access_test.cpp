/*
 * Tests the registry layer against hive files kept in a per-test temporary folder. Every value is
 * stored and read back as text, and malformed key paths are refused before anything is touched.
 * Each failure writes one log line in a fixed shape: number, context, key, system error text and
 * the source modRegistry. Reads and enumerations only log their failures, while deletes also raise
 * EngineError.
 */
#include "engine/common/registry_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::LogCapture;
using testing::TempDir;

constexpr RegistryRoot kHKLM = RegistryRoot::kLocalMachine;
constexpr RegistryRoot kHKCU = RegistryRoot::kCurrentUser;
constexpr RegistryRoot kHKCR = RegistryRoot::kClassesRoot;
// A well-formed three-part key path, shared by the read, write and missing-key tests.
const std::wstring kQuillet = L"SOFTWARE\\Morvane\\Quillet";

class RegistryAccessTest : public ::testing::Test {
 protected:
  // Points QUILLET_REGISTRY_DIR at this test's own TempDir and keeps any earlier value, so that
  // the hive files (user.reg, machine.reg) start out absent in every test.
  void SetUp() override {
    if (const char* old = std::getenv("QUILLET_REGISTRY_DIR")) saved_ = old;
    ::setenv("QUILLET_REGISTRY_DIR", dir_.path().c_str(), 1);
  }
  // Restores the earlier value, or removes the variable if there was none, so that no test's
  // folder leaks into the next.
  void TearDown() override {
    if (saved_) {
      ::setenv("QUILLET_REGISTRY_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("QUILLET_REGISTRY_DIR");
    }
  }
  TempDir dir_;
  std::optional<std::string> saved_;
};

// A valid path is one or more non-empty parts joined by single backslashes; a doubled, leading or
// trailing separator, or an empty path, is refused.
TEST_F(RegistryAccessTest, IsValidKeyPath) {
  struct Row {
    const wchar_t* path;
    bool valid;
  } rows[] = {{L"SOFTWARE\\Morvane\\Quillet", true},
              {L"Software", true},
              {L"SOFTWARE\\\\Morvane", false},
              {L"SOFTWARE\\Morvane\\", false},
              {L"\\SOFTWARE", false},
              {L"", false},
              {L"\\", false}};
  for (const Row& row : rows)
    EXPECT_EQ(IsValidKeyPath(row.path), row.valid) << row.path;
}

// Both types are given and returned as text: kRegDword values "255", "-1" and "1" read back
// exactly as written, and the empty name stands for the key's default value.
TEST_F(RegistryAccessTest, ReadsBackWhatItWrites) {
  LogCapture log;
  SetKeyValue(kHKCU, kQuillet, L"LoadDirectory", L"/srv/www", kRegSz);
  SetKeyValue(kHKCU, kQuillet, L"ErrorLevel", L"255", kRegDword);
  SetKeyValue(kHKCU, kQuillet, L"AllFiles", L"-1", kRegDword);
  SetKeyValue(kHKCU, kQuillet, L"Recurse", L"1", kRegDword);
  SetKeyValue(kHKCU, kQuillet, L"Binary", L"01", 3);  // other types write nothing
  SetKeyValue(kHKCU, kQuillet, L"", L"default", kRegSz);
  struct Row {
    const wchar_t* name;
    const wchar_t* expected;
  } rows[] = {{L"LoadDirectory", L"/srv/www"},
              {L"errorlevel", L"255"},
              {L"AllFiles", L"-1"},
              {L"Recurse", L"1"},
              {L"", L"default"}};
  // The lookup of "errorlevel" finds "ErrorLevel", so value names match without regard to case.
  for (const Row& row : rows)
    EXPECT_EQ(GetKeyValue(kHKCU, kQuillet, row.name), row.expected);
  // This is checked before the Binary lookup, which reads a value that was never written.
  EXPECT_TRUE(log.lines().empty());
  // Names come in the order they were first written, and the Binary call left no entry.
  EXPECT_EQ(EnumValues(kHKCU, kQuillet), (std::vector<std::wstring>{L"LoadDirectory", L"ErrorLevel",
                                                                    L"AllFiles", L"Recurse", L""}));
  EXPECT_EQ(GetKeyValue(kHKCU, kQuillet, L"Binary"), L"");
}

// A key that cannot be opened logs "GetKeyValue::Open"; an existing key without the value logs
// "GetKeyValue::Query". Both give empty text, and the line joins key and name with a backslash.
TEST_F(RegistryAccessTest, MissingKeyOrValueLogsOneLineAndGivesEmptyText) {
  SetKeyValue(kHKLM, kQuillet, L"ACL", L"1", kRegDword);
  struct Row {
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* line;
  } rows[] = {
      {L"SOFTWARE\\Morvane\\Missing", L"ACL",
       L" Error #2, GetKeyValue::Open Key: SOFTWARE\\Morvane\\Missing\\ACL Error Text: The system "
       L"cannot find the file specified., Source = modRegistry"},
      {L"SOFTWARE\\Morvane\\Quillet", L"ErrorLevel",
       L" Error #2, GetKeyValue::Query Key: SOFTWARE\\Morvane\\Quillet\\ErrorLevel Error Text: "
       L"The system cannot find the file specified., Source = modRegistry"},
  };
  for (const Row& row : rows) {
    // One capture per row, so each row's expected list holds just that call's line.
    LogCapture log;
    EXPECT_EQ(GetKeyValue(kHKLM, row.key, row.name), L"");
    EXPECT_EQ(log.texts(), std::vector<std::wstring>{row.line});
  }
}

// For each malformed path, every operation must give empty results, log nothing and leave the user
// hive file uncreated.
TEST_F(RegistryAccessTest, InvalidPathsTouchNothing) {
  LogCapture log;
  for (const wchar_t* path : {L"SOFTWARE\\\\Morvane", L"SOFTWARE\\Morvane\\", L""}) {
    EXPECT_EQ(GetKeyValue(kHKCU, path, L"x"), L"");
    SetKeyValue(kHKCU, path, L"x", L"y", kRegSz);
    CreateKey(kHKCU, path);
    DeleteKey(kHKCU, path);
    DeleteValue(kHKCU, path, L"x");
    EXPECT_TRUE(EnumSubKeys(kHKCU, path).empty());
    EXPECT_TRUE(EnumValues(kHKCU, path).empty());
  }
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "user.reg"));
}

// The read buffer holds 1023 characters: a value of 1023 'a's reads back whole, while one of 1024
// fails the query with #234 and comes back empty.
TEST_F(RegistryAccessTest, LongDataDoesNotFitTheBuffer) {
  SetKeyValue(kHKCU, L"K", L"fits", std::wstring(1023, L'a'), kRegSz);
  SetKeyValue(kHKCU, L"K", L"long", std::wstring(1024, L'a'), kRegSz);
  EXPECT_EQ(GetKeyValue(kHKCU, L"K", L"fits").size(), 1023u);
  // Capturing starts after the writes and the fitting read, so the single expected line is the
  // failing query's.
  LogCapture log;
  EXPECT_EQ(GetKeyValue(kHKCU, L"K", L"long"), L"");
  EXPECT_EQ(log.texts(), std::vector<std::wstring>{
                             L" Error #234, GetKeyValue::Query Key: K\\long Error Text: More data "
                             L"is available., Source = modRegistry"});
}

// CreateKey makes any missing parents. Enumeration lists only direct children, so
// Software\\Classes gives the two .file keys and not shell.
TEST_F(RegistryAccessTest, EnumerationAndItsFailures) {
  CreateKey(kHKLM, L"Software\\Classes\\hhc.file\\shell\\open\\command");
  CreateKey(kHKLM, L"Software\\Classes\\hhp.file");
  CreateKey(kHKCU, L"Software\\Classes\\chm.file");
  EXPECT_EQ(EnumSubKeys(kHKLM, L"Software\\Classes"),
            (std::vector<std::wstring>{L"hhc.file", L"hhp.file"}));
  // The key made under the machine root's Software\\Classes is reached through kHKCR.
  EXPECT_EQ(EnumSubKeys(kHKCR, L"hhc.file"), std::vector<std::wstring>{L"shell"});
  LogCapture log;
  // Both enumerations of a missing key return empty and log one line each, named after the
  // operation.
  EXPECT_TRUE(EnumSubKeys(kHKLM, L"Software\\Missing").empty());
  EXPECT_TRUE(EnumValues(kHKLM, L"Software\\Missing").empty());
  EXPECT_EQ(log.texts(),
            (std::vector<std::wstring>{
                L" Error #2, EnumSubKeys Key: Software\\Missing Error Text: The system cannot find "
                L"the file specified., Source = modRegistry",
                L" Error #2, EnumValues Key: Software\\Missing Error Text: The system cannot find "
                L"the file specified., Source = modRegistry"}));
}

// Deleting a key that still has a subkey fails with #5, and a missing value or key fails with #2.
// The raised number and description match the parts of the log line.
TEST_F(RegistryAccessTest, DeleteFailuresAreLoggedAndRaised) {
  // Creates A with subkey B holding value v, so A cannot be deleted while B exists.
  SetKeyValue(kHKCU, L"A\\B", L"v", L"x", kRegSz);
  LogCapture log;
  struct Row {
    std::function<void()> call;
    int32_t number;
    const wchar_t* description;
  } rows[] = {
      {[] { DeleteKey(kHKCU, L"A"); }, 5, L"DeleteKey Key: A Error Text: Access is denied."},
      {[] { DeleteValue(kHKCU, L"A\\B", L"w"); }, 2,
       L"DeleteValue Key: A\\B\\w Error Text: The system cannot find the file specified."},
      {[] { DeleteKey(kHKCU, L"A\\C"); }, 2,
       L"DeleteKey Key: A\\C Error Text: The system cannot find the file specified."},
  };
  for (const Row& row : rows) {
    // Clears the previous row's line, so that each row is checked against only its own line.
    log.Clear();
    try {
      row.call();
      ADD_FAILURE() << "no error for " << ToUtf8(row.description);
    } catch (const EngineError& error) {
      EXPECT_EQ(error.Number(), row.number);
      EXPECT_EQ(error.Source(), L"modRegistry");
      EXPECT_EQ(error.Description(), row.description);
    }
    EXPECT_EQ(log.texts(), std::vector<std::wstring>{L" Error #" + ToText(row.number) + L", " +
                                                     row.description + L", Source = modRegistry"});
  }
  // Removing the value and then the key itself succeeds, leaving A without subkeys.
  DeleteValue(kHKCU, L"A\\B", L"v");
  DeleteKey(kHKCU, L"A\\B");
  EXPECT_TRUE(EnumSubKeys(kHKCU, L"A").empty());
}

TEST_F(RegistryAccessTest, SkippedHiveLinesReachTheLog) {
  testing::TempDir other;  // a fresh file path, so the warning has not been reported before
  ::setenv("QUILLET_REGISTRY_DIR", other.path().c_str(), 1);
  other.Write("machine.reg",
              "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"1\r\n");
  LogCapture log;
  EXPECT_EQ(GetKeyValue(kHKLM, L"K", L"x"), L"");
  ASSERT_EQ(log.texts().size(), 2u);
  EXPECT_EQ(log.texts()[0],
            L"Skipped line 3 of " + other.Path("machine.reg") + L" (unreadable value): \"v\"=\"1");
}

TEST_F(RegistryAccessTest, ReportRegistryErrorAndErrorTexts) {
  // Number 0 is not an error, so nothing is raised.
  EXPECT_NO_THROW(ReportRegistryError(0, L"X", L"Y"));
  LogCapture log;
  // A non-zero number raises EngineError after logging in the same one-line format as the other
  // operations.
  EXPECT_THROW(ReportRegistryError(5, L"Ctx", L"Key\\Name"), EngineError);
  EXPECT_EQ(log.texts(), std::vector<std::wstring>{
                             L" Error #5, Ctx Key: Key\\Name Error Text: Access is denied., Source "
                             L"= modRegistry"});
  // These are the texts that appear in the log lines above.
  EXPECT_EQ(GetSystemErrorText(2), L"The system cannot find the file specified.");
  EXPECT_EQ(GetSystemErrorText(5), L"Access is denied.");
}

}  // namespace
}  // namespace quillet
