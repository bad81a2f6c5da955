#include "engine/analysis/page_help.h"

#include "engine/analysis/help_tags.h"
#include "engine/analysis/tag_patterns.h"
#include "engine/analysis/tag_text.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kContext = L"HTMLGenerator::AddHelp::";

// Where the first "'*\s*##BD_END\b" of `body` begins, or npos: the first end tag that a word
// character does not follow, with the white space and then the apostrophes before it.
size_t BlockEnd(std::wstring_view body) {
  constexpr std::wstring_view kEnd = L"##BD_END";
  size_t from = 1;
  while (const size_t found = InStr(body, kEnd, from, Case::kInsensitive)) {
    const size_t after = found - 1 + kEnd.size();
    if (after < body.size() && IsTagWordChar(body[after])) {
      from = found + 1;
      continue;
    }
    size_t start = found - 1;
    while (start > 0 && IsTagSpace(body[start - 1]))
      --start;
    while (start > 0 && body[start - 1] == L'\'')
      --start;
    return start;
  }
  return std::wstring_view::npos;
}

// The bodies of the "##BD_BEGIN" blocks, each after one space. A block ends at its end tag
// (with the apostrophes and blanks before it); one without an end tag before the next block
// begins adds nothing.
std::wstring BlockDescription(std::wstring_view text) {
  const RegExpMatches starts = RegExp(L"##BD_BEGIN\\s+", true, true).Execute(text);
  if (starts.empty()) return {};
  std::wstring description;
  for (size_t k = 0; k < starts.size(); ++k) {
    // From the begin line's last white space on, so a line break there still takes the
    // apostrophe of the next line with it.
    const size_t from = starts[k].FirstIndex + starts[k].Length - 1;
    const size_t limit = k + 1 < starts.size() ? starts[k + 1].FirstIndex : text.size();
    const std::wstring_view body = TrimView(text.substr(from, limit - from));
    const size_t end = BlockEnd(body);
    if (end == std::wstring_view::npos) continue;
    description += L' ';
    description += body.substr(0, end);
  }
  return RegExp(L"[\\n\\r]{1}'", true, true).Replace(description, L" ");
}

}  // namespace

std::wstring PageDescriptionTags(std::wstring_view documentation) {
  return WithErrorContext(kContext, [&]() -> std::wstring {
    if (!MayHoldTags(documentation)) return {};
    const RegExpMatches lines = RegExp(L"##BD\\s+", true, true).Execute(documentation);
    if (lines.empty()) return BlockDescription(documentation);
    std::wstring description;
    for (size_t k = 0; k < lines.size(); ++k) {
      const size_t limit = k + 1 < lines.size() ? lines[k + 1].FirstIndex : documentation.size();
      description += L' ';
      description += TrimView(TagLine(documentation, lines[k].FirstIndex + 4, limit, true));
    }
    return description;
  });
}

void AddVariableTags(std::wstring_view documentation, const PageVariables& variables,
                     Attributes& database_objects, const VariableTagOptions& options,
                     bool annotate_only) {
  WithErrorContext(kContext, [&] {
    if (!MayHoldTags(documentation)) return;
    struct Kind {
      bool on;
      std::wstring_view tag;
      Attributes* list;
      bool add_new;
    };
    const Kind kinds[] = {
        {options.ParseSession, L"##SV", variables.SessionVariables.get(), annotate_only},
        {options.ParseCookies, L"##RC", variables.CookieKeys.get(), annotate_only},
        {options.ParseRequestForm, L"##RF", variables.FormVariables.get(), annotate_only},
        {options.ParseRequestQueryString, L"##RQ", variables.QueryStringVariables.get(),
         annotate_only},
        {options.ParseRequestGeneric, L"##RV", variables.RequestVariables.get(), annotate_only},
        {options.ParseApplication, L"##AV", variables.ApplicationVariables.get(), annotate_only},
        {options.SQLEnabled, L"##SPL", &database_objects, true},
        {options.SQLEnabled, L"##SQL", &database_objects, true},
    };
    for (const Kind& kind : kinds) {
      if (!kind.on || kind.list == nullptr) continue;
      YieldToHost();
      const std::wstring tag(kind.tag);
      ParseHelpTag(tag + L"\\s+", documentation, *kind.list, kind.add_new);
      ParseBlockHelpTag(tag + L"_BEGIN", tag + L"_END", documentation, *kind.list, kind.add_new);
    }
  });
}

}  // namespace quillet
