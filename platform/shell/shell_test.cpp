/*
 * Exercises RunProgram and SplitCommandLine against real processes. It covers exit codes, start
 * failures, arguments passed with no shell parsing, and the output and folder options. It also
 * checks that a program in its own process group ends when the process running it is killed,
 * reading liveness from /proc.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Each row pairs an argument list with the expected code. A plain name is looked up on PATH, and a
// shell killed by SIGTERM reports 128 plus 15.
TEST(ShellTest, ReportsExitCodes) {
  struct Row {
    std::vector<std::wstring> arguments;
    int exit_code;
  } rows[] = {{{L"/bin/true"}, 0},
              {{L"/bin/false"}, 1},
              {{L"true"}, 0},  // found on PATH
              {{L"/bin/sh", L"-c", L"exit 217"}, 217},
              {{L"/bin/sh", L"-c", L"kill -TERM $$"}, 128 + 15}};
  for (const Row& row : rows) {
    const RunResult result = RunProgram(row.arguments);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, row.exit_code);
  }
}

// True while the process exists and has not ended (a zombie has ended).
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The command name in parentheses may itself hold blanks or ')', so the state letter is sought
  // one blank after the last ')'. An unreadable file counts as a process that is gone.
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST(ShellTest, AProgramInItsOwnGroupEndsWithTheProcessThatRunsIt) {
  TempDir dir;
  // A build script that starts a long "compiler" and waits for it, noting both ids.
  dir.Write("build.sh",
            "sleep 300 &\n"
            "echo $$ $! > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n"
            "wait\n");
  // The script writes both ids to a temporary name and renames it, so the parent never reads a
  // half-written file.
  const std::string ids = (dir.path() / "ids").string();
  struct Row {
    int signal_number;
    bool hangup_ignored;  // started with nohup: a hangup ends neither the run nor the group
  } rows[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const auto [signal_number, hangup_ignored] : rows) {
    std::filesystem::remove(ids);
    const pid_t runner = ::fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
      if (hangup_ignored) ::signal(SIGHUP, SIG_IGN);
      RunOptions options;
      options.own_process_group = true;
      // RunProgram blocks until the script ends. _exit keeps the forked copy from running the test
      // process's exit handlers and destructors.
      RunProgram({L"/bin/sh", dir.Path("build.sh"), FromUtf8(ids)}, options);
      ::_exit(0);
    }
    // Wait for the script to be running (bounded, so a broken start fails the test).
    for (int i = 0; i < 500 && !std::filesystem::exists(ids); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(ids));
    pid_t script = 0, compiler = 0;
    std::ifstream(ids) >> script >> compiler;
    ASSERT_TRUE(Alive(script) && Alive(compiler));
    EXPECT_EQ(::getpgid(script), script);  // a group of its own, not the runner's

    if (hangup_ignored) ::kill(runner, SIGHUP);
    ::kill(runner, signal_number);
    int status = 0;
    ::waitpid(runner, &status, 0);
    // The runner must end by the very signal sent, not by reaching _exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    // Polls at most 500 times 20 ms, about 10 seconds, for both processes to end.
    for (int i = 0; i < 500 && (Alive(script) || Alive(compiler)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Alive(script)) << signal_number;
    EXPECT_FALSE(Alive(compiler)) << signal_number;
  }
}

// A missing absolute path, a name not on PATH and an empty list must each report "not started"
// with the same error text.
TEST(ShellTest, MissingProgramDoesNotStart) {
  for (const std::vector<std::wstring>& arguments :
       {std::vector<std::wstring>{L"/no/such/program"},
        std::vector<std::wstring>{L"no-such-program-quillet"}, std::vector<std::wstring>{}}) {
    const RunResult result = RunProgram(arguments);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.error, L"No such file or directory");
  }
}

TEST(ShellTest, ArgumentsReachTheProgramUntouchedAndOutputIsRedirected) {
  TempDir dir;
  RunOptions options;
  options.output_file = dir.Path("hhc.log");
  options.working_folder = dir.Path();
  // A name a shell would act on stays one plain argument.
  const RunResult result = RunProgram({L"/bin/sh", L"-c", L"printf '%s|' \"$@\"; pwd; echo err >&2",
                                       L"sh", L"a b", L"$(touch hacked); \"q\" ü"},
                                      options);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  // The script prints each argument after $0 ("sh") with a trailing '|', then the working folder,
  // then a line on standard error. The log therefore shows both streams, the folder change and
  // each argument intact.
  EXPECT_EQ(ReadBytes(dir.path() / "hhc.log"),
            "a b|$(touch hacked); \"q\" \xC3\xBC|" + dir.path().string() + "\nerr\n");
  // The command substitution stayed plain text, so no file named hacked exists.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "hacked"));
}

TEST(ShellTest, StartsWithoutWaiting) {
  TempDir dir;
  RunOptions options;
  options.wait = false;
  const RunResult result = RunProgram({L"/bin/true"}, options);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
}

// Blanks and tabs separate pieces, and double quotes group text and vanish wherever they stand. A
// doubled quote inside quotes is one literal quote, empty quotes give an empty piece, and an
// unclosed quote runs to the end.
TEST(ShellTest, SplitCommandLine) {
  struct Row {
    const wchar_t* line;
    std::vector<std::wstring> pieces;
  } rows[] = {
      {L"xdg-open \"%1\"", {L"xdg-open", L"%1"}},
      {L"\"C:\\Program Files\\HTML Help Workshop\\hhw.exe\" %1",
       {L"C:\\Program Files\\HTML Help Workshop\\hhw.exe", L"%1"}},
      {L"  a\t b  ", {L"a", L"b"}},
      {L"say \"he said \"\"hi\"\"\" x", {L"say", L"he said \"hi\"", L"x"}},
      {L"a \"\" b", {L"a", L"", L"b"}},
      {L"pre\"fix mid\"post", {L"prefix midpost"}},
      {L"\"unclosed arg", {L"unclosed arg"}},
      {L"", {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(SplitCommandLine(row.line), row.pieces) << row.line;
}

}  // namespace
}  // namespace quillet
