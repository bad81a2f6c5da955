/*
 * Turns the runner's argument list into ConsoleOptions. ParseArguments first checks the argument
 * count and looks for any "?" argument. It then asks OptionValue for each letter, passing path
 * values through FullPath and the /E value through DecimalValue. Each lookup rescans the whole
 * list, so the order of the arguments does not matter, except that the first argument with a given
 * letter wins.
 */
#include "console/console_options.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quillet::console {

// The first entry holds the heading, an empty line and the command summary, made of two string
// literals that the compiler joins. The entries are printed one after another with nothing added
// between them.
const char* const kUsageLines[12] = {
    "USAGE:\n\r\n\r\tQuilletConsole.exe /F[:]ProjectName [/D[:]1/0] [/O[:]OutputPath]\t\t\t\t\t"
    "[/L[:]LogPath] [/P] [/E[:]ErrorLevel\n\r",
    "\n\r",
    "/F\tA fully specified location to the project file to run.\n\r",
    "/D\tSet the value to 1 to launch the output documentation, default is 0.\n\r",
    "/O\tA fully specified location to the output file for the project.\n\r",
    "/L\tA fully specified location for the log file.\n\r",
    "/P\tIndicates that the log file is automatically pipe to stdout.\n\r",
    "/E\tA decimal value corresponding to error level to output.\n\r\tSee manual for details.\n\r",
    "\n\r",
    "Success is indicated via ErrorLevel return values (see manual)\n\r",
    "\n\r",
    "\n\r",
};

namespace {

// A full path of this length or more is refused and the given text is kept. For example, a
// relative name of 1100 characters is already past the limit before the current folder is put in
// front of it.
constexpr size_t kFullPathLimit = 1024;
// The bounds do not count the program name: an empty list or a list of seven arguments shows the
// usage.
constexpr size_t kMinArguments = 1;
constexpr size_t kMaxArguments = 6;

// These forms are returned before absolute() is asked, so a drive path or a share path never gets
// the current folder put in front of it.
bool IsWindowsAbsolute(const std::string& path) {
  const bool drive =
      path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive || path.rfind("\\\\", 0) == 0;
}

}  // namespace

std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, char letter) {
  // Both sides are lowered, so 'p' finds "/P" and 'F' finds "/f". The unsigned char cast keeps
  // tolower defined for bytes above 127.
  const int wanted = std::tolower(static_cast<unsigned char>(letter));
  for (const std::string& argument : arguments) {
    if (argument.size() < 2 || std::tolower(static_cast<unsigned char>(argument[1])) != wanted) {
      continue;
    }
    std::string value = argument.substr(2);
    // Only one colon is removed, so "-F::x" gives ":x". An argument of "/F" alone gives an empty
    // value, not the next argument.
    if (!value.empty() && value.front() == ':') value.erase(0, 1);
    return value;
  }
  return std::nullopt;
}

std::string FullPath(const std::string& path) {
  if (path.empty() || IsWindowsAbsolute(path)) return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string full = absolute.lexically_normal().string();
  return full.size() >= kFullPathLimit ? path : full;
}

int32_t DecimalValue(const std::string& text) {
  // strtoll skips leading blanks and stops at the first character that is not a digit. "0x10"
  // gives 0 because base 10 reads only the "0".
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

ConsoleOptions ParseArguments(const std::vector<std::string>& arguments) {
  ConsoleOptions options;
  if (arguments.size() < kMinArguments || arguments.size() > kMaxArguments) {
    options.show_usage = true;
    return options;
  }
  for (const std::string& argument : arguments) {
    // A "?" in second place anywhere in the list wins over every other option. "/F:a?" does not
    // count because its "?" is not second.
    if (argument.size() >= 2 && argument[1] == '?') {
      options.show_usage = true;
      return options;
    }
  }
  if (auto value = OptionValue(arguments, 'F')) options.project_file = FullPath(*value);
  if (auto value = OptionValue(arguments, 'O')) options.output_path = FullPath(*value);
  if (auto value = OptionValue(arguments, 'L')) options.log_file = FullPath(*value);
  if (auto value = OptionValue(arguments, 'E')) options.error_level = DecimalValue(*value);
  // Only the first character of the value is tested: "1", "10" and ":1" (once the colon is
  // dropped) turn the help on, while "0", "yes" and " 1" do not.
  if (auto value = OptionValue(arguments, 'D')) options.display_help = value->rfind('1', 0) == 0;
  // /P takes no value. Its presence alone sets the flag, so "/Pxyz" counts as well.
  options.pipe_log = OptionValue(arguments, 'P').has_value();
  return options;
}

}  // namespace quillet::console
