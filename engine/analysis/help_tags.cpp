/*
 * Reads documentation tags from page text into an attribute list. ParseHelpTag takes single-line
 * tags whose name and description are split at "^^" or the first space. ParseBlockHelpTag takes
 * begin/end blocks, with the name on the begin line and the cleaned body as the description. Both
 * pass each pair to AddTagDescription, which appends to an existing entry, or to the tab-prefixed
 * entry of a dynamic name, or adds a new entry only when `add_new` is set.
 */
#include "engine/analysis/help_tags.h"

#include <string>

#include "engine/analysis/tag_patterns.h"
#include "engine/analysis/tag_text.h"
#include "engine/analysis/text_cleanup.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// A tag's name: tabs as spaces, trimmed, without the carriage return a line without a
// description leaves at its end.
std::wstring TagName(std::wstring_view text) {
  std::wstring name = Trim(Replace(text, L"\t", L" "));
  // Each pass drops one line-break character and then the blanks before it, so "Home \r" ends as
  // "Home".
  while (!name.empty() && (name.back() == L'\r' || name.back() == L'\n')) {
    name.pop_back();
    name = RTrim(name);
  }
  return name;
}

}  // namespace

void AddTagDescription(Attributes& list, std::wstring_view name, std::wstring_view description,
                       bool add_new) {
  // An existing entry wins over a dynamic one. Without either, and without `add_new`, the
  // description is dropped.
  if (list.Exists(name)) {
    list.Item(name)->AppendValue(description);
  } else if (list.Dynamic(name)) {
    list.Item(L"\t" + std::wstring(name))->AppendValue(description);
  } else if (add_new) {
    list.Add(name, description);
  }
}

void ParseHelpTag(std::wstring_view pattern, std::wstring_view text, Attributes& list,
                  bool add_new) {
  WithErrorContext(L"ASPParser::ParseHelpTag::", [&] {
    // The tag is taken to be the pattern text before "\s+", so "##SV\s+" gives 4, and the operand
    // starts right after the tag letters.
    const size_t space = pattern.find(L"\\s+");
    const size_t tag_length = space == std::wstring_view::npos ? pattern.size() : space;
    const RegExpMatches matches = RegExp(pattern, true, true).Execute(text);
    for (size_t k = 0; k < matches.size(); ++k) {
      YieldToHost();
      // Each operand ends at the next match, so two tags on one line stay apart.
      const size_t limit = k + 1 < matches.size() ? matches[k + 1].FirstIndex : text.size();
      const std::wstring_view operand =
          TrimView(TagLine(text, matches[k].FirstIndex + tag_length, limit, /*keep_cr=*/true));
      // For "UserID ^^ The signed-in user", the cut is at 7, giving the name "UserID" and the
      // description "The signed-in user".
      size_t cut = operand.find(L"^^");
      size_t skip = 2;
      if (cut == std::wstring_view::npos) {
        cut = operand.find(L' ');
        skip = 1;
      }
      const std::wstring name = TagName(operand.substr(0, cut));
      if (name.empty()) continue;
      const std::wstring description =
          cut == std::wstring_view::npos ? std::wstring() : Trim(operand.substr(cut + skip));
      AddTagDescription(list, name, description, add_new);
    }
  });
}

void ParseBlockHelpTag(std::wstring_view begin_tag, std::wstring_view end_tag,
                       std::wstring_view text, Attributes& list, bool add_new) {
  WithErrorContext(L"ASPParser::ParseBlockHelpTag::", [&] {
    // One engine serves every cleanup in the loop.
    RegExp cleaner;
    const RegExpMatches begins = FindKeyedTags(text, begin_tag, 1);
    for (size_t k = 0; k < begins.size(); ++k) {
      YieldToHost();
      const RegExpMatch& begin = begins[k];
      std::wstring_view line = begin.Value;
      // An end tag on the begin line cuts the line before it (InStr is 1-based).
      if (const size_t end = InStr(line, end_tag, 1, Case::kInsensitive); end > 0) {
        line = line.substr(0, end - 1);
      }
      const size_t space = line.find(L' ');
      // The key is what follows the first space, without its last two characters; with no space it
      // is empty and the tag is skipped.
      std::wstring_view key =
          space == std::wstring_view::npos ? std::wstring_view() : line.substr(space + 1);
      key = key.substr(0, key.size() >= 2 ? key.size() - 2 : 0);
      const std::wstring name = CleanTicksFromBlockComment(Trim(key), &cleaner);
      if (name.empty()) continue;
      // The body search stops at the next begin tag.
      const size_t limit = k + 1 < begins.size() ? begins[k + 1].FirstIndex : text.size();
      const std::wstring description = CleanTicksFromBlockComment(
          BlockBody(text, begin.FirstIndex + begin.Length, limit, end_tag), &cleaner);
      AddTagDescription(list, name, description, add_new);
    }
  });
}

}  // namespace quillet
