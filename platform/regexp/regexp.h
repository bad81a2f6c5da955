// The regular-expression component: the engine's stand-in for "VBScript.RegExp", on PCRE2.
//
// Semantics the engine relies on: ECMAScript-like syntax; greedy quantifiers; alternatives
// tried left to right; "^" and "$" match only at the very start and end of the whole text
// unless MultiLine is set; with Global, matches are found left to right and never overlap,
// and an empty match advances the search by one character. FirstIndex counts characters.
//
// Compiled patterns are cached per thread by pattern and flags, so creating a RegExp and
// setting its pattern is cheap. A match limit keeps a pathological text from hanging a
// run: a search that hits it ends as "no (further) match". Character values that are not
// Unicode scalar values (lone surrogates, values above U+10FFFF) are matched as U+FFFD,
// in patterns and texts alike; matched texts and positions are those of the original.
// IgnoreCase folds letters of every script; "\w", "\d", "\s" and "\b" are ASCII classes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct RegExpMatch {
  size_t FirstIndex = 0;  // 0-based
  size_t Length = 0;
  std::wstring Value;
  // Captured groups in order; a group that did not take part is empty text.
  std::vector<std::wstring> SubMatches;
};

using RegExpMatches = std::vector<RegExpMatch>;

// The error number of an invalid pattern.
constexpr int kRegExpSyntaxError = 5017;

// `literal` written as a pattern that matches exactly that text: a backslash and each of
// "^$.|?*+()[]{}/" is preceded by a backslash.
std::wstring EscapeRegExp(std::wstring_view literal);

class CompiledPattern;

class RegExp {
 public:
  RegExp() = default;
  explicit RegExp(std::wstring_view pattern, bool global = false, bool ignore_case = false);

  const std::wstring& Pattern() const { return pattern_; }
  void SetPattern(std::wstring_view pattern);
  bool Global() const { return global_; }
  void SetGlobal(bool global) { global_ = global; }
  bool IgnoreCase() const { return ignore_case_; }
  void SetIgnoreCase(bool ignore_case) { ignore_case_ = ignore_case; }
  bool MultiLine() const { return multi_line_; }
  void SetMultiLine(bool multi_line) { multi_line_ = multi_line; }

  // The first match, or with Global every match, in text order. An invalid pattern raises
  // an EngineError (number 5017) whose description names the pattern.
  RegExpMatches Execute(std::wstring_view text) const;
  // The text with the first (with Global every) match replaced; "$1" to "$9" in the
  // replacement stand for the captured groups, "$$" for a dollar sign.
  std::wstring Replace(std::wstring_view text, std::wstring_view replacement) const;
  // True when the pattern matches anywhere.
  bool Test(std::wstring_view text) const;

 private:
  std::wstring pattern_;
  bool global_ = false;
  bool ignore_case_ = false;
  bool multi_line_ = false;
  // The compiled form of the pattern for the flags it was compiled with; looked up again
  // only when the pattern or a compile flag changes.
  mutable std::shared_ptr<const CompiledPattern> compiled_;

  const CompiledPattern& Compiled() const;
};

}  // namespace quillet
