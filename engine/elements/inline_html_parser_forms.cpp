// The form scan of the element parser: every form with its action, method and the named
// elements of its body.
#include <algorithm>

#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"

#include "engine/analysis/attribute_reader.h"
#include "engine/elements/inline_html_parser_scan.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr size_t kNone = std::wstring_view::npos;

constexpr std::wstring_view kNoClosingBeforeNextForm =
    L"Quillet was not able to locate a closing FORM tag before the start of the next form.";
constexpr std::wstring_view kNoClosingForm = L"Quillet was not able to locate a closing FORM tag.";

std::wstring Number(size_t n) {
  return ToText(static_cast<long long>(n));
}

}  // namespace

void InlineHTMLParser::ParseForms(std::wstring_view text) {
  WithErrorContext(L"InlineHTMLParser::ParseForms::", [&] {
    if (!parse_html_form_) return;
    const RegExpMatches found = AllMatches(text, L"<form\\s+|<form>");
    scan::NextFinder next_close(text, L"</form>");
    scan::NextFinder next_open(text, L"<form ");
    for (size_t n = 1; n <= found.size(); ++n) {
      YieldToHost();
      RaiseStatus(L"Parsing HTML Forms...", n, found.size());
      const size_t p = found[n - 1].FirstIndex;
      const std::wstring_view rest = text.substr(p);
      // A tag without its ">" ends at the next form at the latest.
      const size_t bound = n < found.size() ? found[n].FirstIndex - p : rest.size();
      const std::wstring tag = GetXMLElement(rest.substr(0, bound), 1);
      if (!scan::TagEnds(rest.substr(0, bound), tag.size())) {
        WriteLog(L"ParseForms: no end brace for form. File: " + file_name_);
      }

      std::wstring action;
      if (const auto match = FirstMatch(tag, L"\\s+action\\s*=\\s*")) {
        // GetDetailName reads the whole value and takes its quotes away: a space left in it is
        // part of the address ("phone book.asp"), so only a value still quoted is cut at its
        // quote.
        const std::wstring value = GetDetailName(tag, *match, true);
        action = StartsWith(value, L"\"") || StartsWith(value, L"'")
                     ? ReadLinkValue(value, true).location
                     : SplitHref(L"", value, 1).location;
        if (EndsWith(action, L"?")) action.pop_back();
        action = StripASPMarks(action);
      }

      bool dynamic = false;
      std::wstring name = scan::TakeDynamicName(AttributeValue(tag, name_pattern_), dynamic);
      if (name.empty()) {
        name = L"Form #" + Number(n);
      } else if (dynamic) {
        name = L"Dynamically named form: " + name;
      }

      std::wstring method(kNoFormMethod);
      if (const auto match = FirstMatch(tag, L"\\s+method\\s*=\\s*")) {
        method = UCase(GetDetailName(tag, *match, true, true));
      }

      // The body: after the tag's ">" up to the closing tag, or up to the next form.
      const size_t body_start = std::min(p + tag.size() + 1, text.size());  // 0-based
      const size_t close_at = next_close.From(body_start);
      const size_t open_at = next_open.From(body_start);
      std::wstring warning;
      size_t body_end = text.size();
      if (open_at != kNone && (close_at == kNone || open_at < close_at)) {
        if (close_at != kNone) {
          WriteLog(L"ParseForms: Unbounded form tag with additional forms. File: " + file_name_);
          warning = kNoClosingBeforeNextForm;
        } else {
          WriteLog(L"ParseForms: Unbounded form tag with at least one more form. File: " +
                   file_name_);
          warning = kNoClosingForm;
        }
        body_end = open_at;
      } else if (close_at != kNone) {
        body_end = close_at;
      } else {
        WriteLog(L"ParseForms: Unbounded form tag with no additional forms. File: " + file_name_);
        warning = kNoClosingForm;
      }
      // Nor does a body run past the next form tag written another way ("<form>").
      if (n < found.size())
        body_end = std::min(body_end, std::max(found[n].FirstIndex, body_start));
      const std::wstring body = Trim(text.substr(body_start, body_end - body_start));

      WriteLog(L"Found HTML form [" + name + L"] in file [" + file_name_ + L"]", kLogFoundItems);
      const auto item = forms_.Add(name);
      item->SetTitle(name);
      item->SetName(name);
      item->SetAction(action.empty() ? kNoFormAction : std::wstring_view(action));
      item->SetMethod(method);
      item->SetWarning(warning);
      if (!body.empty()) {
        AddFormElements(body, *item, L"<input\\s+", L"");
        AddFormElements(body, *item, L"<textarea\\s+", L"textarea");
        AddFormElements(body, *item, L"<select\\s+", L"select");
      }
    }
  });
}

void InlineHTMLParser::AddFormElements(std::wstring_view body, HTMLItem& form,
                                       std::wstring_view pattern, std::wstring_view type_name) {
  WithErrorContext(L"InlineHTMLParser::AddFormElements::", [&] {
    const RegExpMatches found = AllMatches(body, pattern);
    scan::ASPState asp(body);
    for (size_t i = 1; i <= found.size(); ++i) {
      YieldToHost();
      const size_t at = found[i - 1].FirstIndex;
      // A tag without its ">" ends at the next element of its kind at the latest.
      const size_t bound = i < found.size() ? found[i].FirstIndex : body.size();
      const std::wstring tag = GetXMLElementAt(body.substr(0, bound), at + 1, asp.InsideBefore(at));

      const auto name_match = FirstMatch(tag, name_pattern_);
      if (!name_match) continue;
      const std::wstring name = GetDetailName(tag, *name_match);
      // An element without a name is not sent to the server.
      if (name.empty()) continue;

      const std::wstring value = AttributeValue(tag, L"\\s+value\\s*=\\s*");
      ValueKind default_kind = ValueKind::kNone;
      std::wstring default_text;
      if (value.empty()) {
      } else if (value.front() == ASPExprMark.front()) {
        default_kind = ValueKind::kAspDefault;
        default_text = StripASPMarks(value);
      } else {
        default_kind = ValueKind::kFormDefault;
        default_text = value;
      }

      std::wstring type(type_name);
      if (type.empty()) {
        if (const auto match = FirstMatch(tag, L"\\s+type\\s*=\\s*")) {
          type = GetDetailName(tag, *match, true, true);
        } else {
          type = L"TEXT";
        }
      }

      WriteLog(L"Found form element [" + name + L"] of form [" + form.Name() + L"] in file [" +
                   file_name_ + L"]",
               kLogFoundSubItems);
      std::wstring key = name;
      if (form.Elements().Exists(name)) {
        key += kDuplicateElementMark;
        key += Number(i);
      }
      const auto element = form.Elements().Add(key, L"");
      element->SetDescription(default_kind, default_text);
      element->SetType(type);
    }
  });
}

}  // namespace quillet
