// Program start-up on posix_spawnp and the command-line splitter.
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/text/text.h"

// Starts outside programs with posix_spawnp and splits stored command lines into argument vectors.
// RunProgram converts the wide arguments to UTF-8 and records the file actions: standard input
// from /dev/null, an optional output file for both streams and an optional working folder. It then
// spawns with this process's environment and either waits or hands the child to a detached reaper
// thread. When a program runs in its own group and is waited for, a GroupGuard holds a
// process-wide mutex and installs EndRunningGroup for the three ending signals. The handler reads
// running_group, which RunProgram sets to the child's pid; the guard clears it and restores the
// earlier handlers when destroyed.
extern char** environ;

namespace quillet {
namespace {

// Retries waitpid when a signal interrupts it. Returns the exit status, 128 plus the signal for a
// signal death (SIGTERM, 15, gives 143), or -1 on another wait error.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The process group being waited for, and the handlers that were in place before ours.
std::atomic<pid_t> running_group{0};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Filled by GroupGuard's constructor and read by the handler. The guard's mutex keeps two runs
// from overwriting them at once.
struct sigaction previous_actions[std::size(kEndingSignals)];

// Signal handler. The child was put in a group whose id is its own pid, so kill with the negated
// pid sends SIGTERM to it and everything it started.
void EndRunningGroup(int signal_number) {
  const int saved_errno = errno;
  const pid_t group = running_group.load();
  if (group > 0) ::kill(-group, SIGTERM);
  // Then the signal does what it did before: the previous handler, or the default action.
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    // The previous disposition goes back before raise. Without SA_NODEFER the signal is blocked
    // while this handler runs, so the raised signal is delivered when the handler returns, with
    // that restored disposition.
    if (kEndingSignals[i] == signal_number)
      ::sigaction(signal_number, &previous_actions[i], nullptr);
  }
  ::raise(signal_number);
  // errno is restored because the interrupted code may be checking it, for example WaitFor testing
  // for EINTR.
  errno = saved_errno;
}

// Ends the running group when this process is ended, from construction to destruction.
// One group at a time: programs run in their own group wait one after the other.
class GroupGuard {
 public:
  // The lock is taken in the member initializer, before any handler is touched, and is held until
  // destruction, so programs run this way are waited for one at a time.
  GroupGuard() : lock_(Mutex()) {
    struct sigaction action {};
    action.sa_handler = EndRunningGroup;
    ::sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      // A signal this process ignores (a run started with nohup) does not end it, nor the
      // group.
      ::sigaction(kEndingSignals[i], nullptr, &previous_actions[i]);
      // installed_ records which signals were taken over, so the destructor restores only those
      // and leaves ignored signals ignored.
      installed_[i] = previous_actions[i].sa_handler != SIG_IGN;
      if (installed_[i]) ::sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
  ~GroupGuard() {
    // Cleared before the handlers are put back, so a late signal no longer targets a group that
    // has already been waited for.
    running_group.store(0);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (installed_[i]) ::sigaction(kEndingSignals[i], &previous_actions[i], nullptr);
    }
  }
  GroupGuard(const GroupGuard&) = delete;
  GroupGuard& operator=(const GroupGuard&) = delete;

 private:
  // A function-local static gives one mutex for the whole process, built on first use.
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  std::lock_guard<std::mutex> lock_;
  bool installed_[std::size(kEndingSignals)] = {};
};

// Owns a posix_spawnattr_t and destroys it on every return path; not copyable because the C object
// must be destroyed exactly once. FileActions below does the same for the file actions.
class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

// Each setup step runs only while rc is still 0, so the first failure skips the rest and its code
// becomes the error text.
RunResult RunProgram(const std::vector<std::wstring>& arguments, const RunOptions& options) {
  RunResult result;
  if (arguments.empty() || arguments[0].empty()) {
    // An empty argument vector, or an empty program name, is reported as ENOENT's text without
    // trying to spawn.
    result.error = FromUtf8(std::strerror(ENOENT));
    return result;
  }
  std::vector<std::string> narrow;
  narrow.reserve(arguments.size());
  for (const std::wstring& argument : arguments)
    narrow.push_back(ToUtf8(argument));
  // argv is built only after narrow is complete, since growing narrow could move the buffers of
  // short strings. narrow must outlive the spawn.
  std::vector<char*> argv;
  for (std::string& argument : narrow)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  FileActions actions;
  int rc =
      ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string output;
  if (rc == 0 && !options.output_file.empty()) {
    output = ToUtf8(options.output_file);
    // The actions run in order: standard output is opened on the file first, then duplicated onto
    // standard error, so both share one open file and offset.
    rc = ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, output.c_str(),
                                            O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (rc == 0)
      rc = ::posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
  }
  std::string folder;
  if (rc == 0 && !options.working_folder.empty()) {
    folder = ToUtf8(options.working_folder);
    // The _np call is a platform extension; the folder change happens in the child only.
    rc = ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
  }
  SpawnAttributes attributes;
  std::optional<GroupGuard> guard;
  if (rc == 0 && options.own_process_group) {
    rc = ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
    // Process group 0 means a new group whose id is the child's pid, which is why running_group
    // can be set to pid later.
    if (rc == 0) rc = ::posix_spawnattr_setpgroup(attributes.get(), 0);
    // The guard exists only when the program is both in its own group and waited for; a program
    // not waited for is never ended by this process's signals.
    if (options.wait) guard.emplace();
  }
  pid_t pid = 0;
  if (rc == 0) {
    rc = ::posix_spawnp(&pid, argv[0], actions.get(), attributes.get(), argv.data(), environ);
  }
  if (rc != 0) {
    result.error = FromUtf8(std::strerror(rc));
    return result;
  }
  result.started = true;
  if (options.wait) {
    // Set only after the spawn returns, since the pid is not known before. From here the handler
    // can end the group.
    if (guard) running_group.store(pid);
    result.exit_code = WaitFor(pid);
  } else {
    // Reap it when it ends, so that no zombie is left behind in a long-running host.
    std::thread([pid] { WaitFor(pid); }).detach();
  }
  return result;
}

// Example: `xdg-open "%1"` gives {"xdg-open", "%1"}. Inside quotes, `a""b` gives a"b. Outside
// quotes, `""` opens and closes a quote, yielding an empty piece. An unclosed quote runs to the
// end of the line.
std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line) {
  std::vector<std::wstring> pieces;
  std::wstring current;
  bool in_piece = false;
  bool quoted = false;
  for (size_t i = 0; i < command_line.size(); ++i) {
    const wchar_t c = command_line[i];
    if (c == L'"') {
      if (quoted && i + 1 < command_line.size() && command_line[i + 1] == L'"') {
        current.push_back(L'"');
        ++i;
      } else {
        quoted = !quoted;
      }
      // A quote marks a piece as started even when it adds no character, which is how `""` yields
      // an empty argument.
      in_piece = true;
    } else if (!quoted && (c == L' ' || c == L'\t')) {
      // Runs of blanks produce no empty pieces, because in_piece is false after the first one.
      if (in_piece) pieces.push_back(std::move(current));
      current.clear();
      in_piece = false;
    } else {
      current.push_back(c);
      in_piece = true;
    }
  }
  if (in_piece) pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace quillet
