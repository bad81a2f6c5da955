/*
 * Tests the reading of options. Rows of edge inputs are fed to OptionValue, ParseArguments,
 * DecimalValue and FullPath. The expected absolute paths are built by Cwd from the process's
 * current folder, so they hold wherever the tests run. The usage test joins every usage line and
 * checks the order of the line-ending characters across the whole text.
 */
#include "console/console_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillet::console {
namespace {

// Builds the result FullPath should give for a relative name, in the same way FullPath builds it:
// the current folder joined to the name, then normalised.
std::string Cwd(const std::string& name) {
  return (std::filesystem::current_path() / name).lexically_normal().string();
}

TEST(OptionValueTest, ReadsTheValueAfterTheLetterOrAColon) {
  struct Row {
    std::vector<std::string> arguments;
    char letter;
    std::optional<std::string> expected;
  } rows[] = {
      {{"/Fsite.Quillet"}, 'F', "site.Quillet"},
      {{"/F:site.Quillet"}, 'F', "site.Quillet"},
      {{"/f:site.Quillet"}, 'F', "site.Quillet"},
      {{"-F::x"}, 'F', ":x"},
      {{"xFvalue"}, 'F', "value"},        // the first character is not checked
      {{"/F", "site.Quillet"}, 'F', ""},  // never from the next argument
      {{"/Ffirst", "/Fsecond"}, 'F', "first"},
      {{"/D1"}, 'F', std::nullopt},
      {{"F"}, 'F', std::nullopt},
      {{""}, 'F', std::nullopt},
      {{"/P"}, 'p', ""},
  };
  // Each row is checked on its own, and its first argument is streamed with any failure so that
  // the failing row can be told apart.
  for (const Row& row : rows) {
    EXPECT_EQ(OptionValue(row.arguments, row.letter), row.expected) << row.arguments[0];
  }
}

// Seven arguments exceed the limit of six even though "/X" is no known letter. The empty list
// falls below the minimum of one.
TEST(ParseArgumentsTest, ShowsUsageForTheWrongNumberOfArgumentsOrAQuestionMark) {
  struct Row {
    std::vector<std::string> arguments;
    bool usage;
  } rows[] = {
      {{}, true},
      {{"/F:a", "/D1", "/O:b", "/L:c", "/P", "/E1"}, false},
      {{"/F:a", "/D1", "/O:b", "/L:c", "/P", "/E1", "/X"}, true},
      {{"/?"}, true},
      {{"/F:a", "-?"}, true},
      {{"/F:a?"}, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParseArguments(row.arguments).show_usage, row.usage) << row.arguments.size();
  }
}

// The letters come in mixed case, with both "/" and "-" in front, and with and without a colon, so
// each form is shown to be accepted.
TEST(ParseArgumentsTest, ReadsEveryOption) {
  ConsoleOptions o =
      ParseArguments({"/f:site.Quillet", "/d1", "-O:out", "/L:run.log", "/p", "/E:5"});
  EXPECT_FALSE(o.show_usage);
  EXPECT_EQ(o.project_file, Cwd("site.Quillet"));
  EXPECT_EQ(o.output_path, Cwd("out"));
  EXPECT_EQ(o.log_file, Cwd("run.log"));
  EXPECT_EQ(o.error_level, 5);
  EXPECT_TRUE(o.display_help);
  EXPECT_TRUE(o.pipe_log);
}

TEST(ParseArgumentsTest, AbsentOptionsStayAbsent) {
  // The second argument, "site.Quillet", has 'i' in second place, which is no option letter, so it
  // sets nothing.
  ConsoleOptions o = ParseArguments({"/F", "site.Quillet"});
  EXPECT_EQ(o.project_file, "");  // an empty value cannot be made absolute
  EXPECT_FALSE(o.output_path);
  EXPECT_FALSE(o.log_file);
  EXPECT_FALSE(o.error_level);
  EXPECT_FALSE(o.display_help);
  EXPECT_FALSE(o.pipe_log);
}

TEST(ParseArgumentsTest, OpensTheHelpOnlyForAValueBeginningWithOne) {
  struct Row {
    std::string argument;
    bool display;
  } rows[] = {{"/D1", true}, {"/D:1", true},    {"/D10", true}, {"/D0", false},
              {"/D", false}, {"/D:yes", false}, {"/D 1", false}};
  for (const Row& row : rows) {
    EXPECT_EQ(ParseArguments({"/F:x", row.argument}).display_help, row.display) << row.argument;
  }
}

TEST(DecimalValueTest, ReadsTheLeadingNumber) {
  struct Row {
    std::string text;
    int32_t expected;
  } rows[] = {{"5", 5},
              {"1024", 1024},
              {"  17", 17},
              {"-3", -3},
              {"12abc", 12},
              {"abc", 0},
              {"", 0},
              {"0x10", 0},
              {"99999999999", INT32_MAX},
              {"-99999999999", INT32_MIN}};
  for (const Row& row : rows)
    EXPECT_EQ(DecimalValue(row.text), row.expected) << row.text;
}

TEST(FullPathTest, MakesPathsAbsoluteAgainstTheCurrentFolder) {
  EXPECT_EQ(FullPath("a/./b/../c.Quillet"), Cwd("a/c.Quillet"));
  // An absolute path is only normalised: the ".." takes away "y".
  EXPECT_EQ(FullPath("/x/y/../z"), "/x/z");
  EXPECT_EQ(FullPath(""), "");
  EXPECT_EQ(FullPath("C:\\Sites\\a.Quillet"), "C:\\Sites\\a.Quillet");
  EXPECT_EQ(FullPath("\\\\server\\share\\a"), "\\\\server\\share\\a");
  // 1100 characters are already past the limit of 1024 before the current folder is added, so the
  // text comes back as given.
  const std::string too_long(1100, 'a');
  EXPECT_EQ(FullPath(too_long), too_long);
}

TEST(UsageTest, LinesEndWithLineFeedThenCarriageReturn) {
  std::string text;
  for (const char* line : kUsageLines)
    text += line;
  // The first 32 characters run from the heading, through two line endings and a tab, to the
  // program name and " /F".
  EXPECT_EQ(text.substr(0, 32), "USAGE:\n\r\n\r\tQuilletConsole.exe /F");
  // text[i + 1] stays inside the string because the text ends in "\r", and text[i - 1] stays
  // inside because the text begins with "U".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(text[i + 1], '\r') << i;
    }
    if (text[i] == '\r') {
      EXPECT_EQ(text[i - 1], '\n') << i;
    }
  }
  // The last three entries are each a lone "\n\r".
  EXPECT_EQ(text.substr(text.size() - 6), "\n\r\n\r\n\r");
}

}  // namespace
}  // namespace quillet::console
