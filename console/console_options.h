// The command line of the console runner: its options, how they are read, and its usage
// text.
//
// Each option is one argument whose second character is the option letter (either case; the
// first character is not checked, so "-f" works as well as "/F"). The value follows the
// letter directly or after one ":"; it never comes from the next argument. Only the first
// argument of each letter counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::console {

// The usage text, line by line as printed. Lines end in "\n\r" (line feed, carriage return).
extern const char* const kUsageLines[12];

struct ConsoleOptions {
  // Show the usage text and do nothing else: fewer than one or more than six arguments, or
  // an argument whose second character is "?".
  bool show_usage = false;
  std::optional<std::string> project_file;  // /F, made absolute
  std::optional<std::string> output_path;   // /O, made absolute
  std::optional<std::string> log_file;      // /L, made absolute
  std::optional<int32_t> error_level;       // /E
  bool display_help = false;                // /D with a value that begins with "1"
  bool pipe_log = false;                    // /P
};

// Reads the arguments (without the program name). Paths are made absolute with FullPath.
ConsoleOptions ParseArguments(const std::vector<std::string>& arguments);

// The value of the first argument whose second character is `letter` (either case): the rest
// after the letter, less one leading ":". Nothing when no argument has that letter.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, char letter);

// `path` made absolute against the current folder and normalised ("." and ".." resolved), as
// the system's full-path function does; the text as given when that fails: an empty text, a
// result of 1024 characters or more, or a current folder that cannot be read. A path in the
// Windows form (drive letter and colon, or "\\") is already absolute and stays as given.
std::string FullPath(const std::string& path);

// The decimal number at the start of `text` after blanks, with an optional sign, as the C
// library reads it; 0 when there is none. Values beyond 32 bits are held at the nearest end.
int32_t DecimalValue(const std::string& text);

}  // namespace quillet::console
