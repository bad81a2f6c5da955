#include "engine/elements/state_variable_parser.h"

#include <algorithm>
#include <string>

#include "engine/analysis/jscript_strings.h"
#include "engine/analysis/position_tests.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Each pattern finds the object's call at a word boundary, directly after "(" or after "=".
// The dot in the object names is left unescaped: it matches any character.
constexpr std::wstring_view kRequestPattern =
    L"\\brequest\\s*\\(|\\(\\s*request\\s*\\(|=\\s*request\\s*\\(";
constexpr std::wstring_view kRequestItemPattern =
    L"\\brequest.item\\s*\\(|\\(\\s*request.item\\s*\\(|=\\s*request.item\\s*\\(";
constexpr std::wstring_view kRequestParamsPattern =
    L"\\brequest.params\\s*\\(|\\(\\s*request.params\\s*\\(|=\\s*request.params\\s*\\(";
constexpr std::wstring_view kRequestFormPattern =
    L"\\brequest.form\\s*\\(|\\(\\s*request.form\\s*\\(|=\\s*request.form\\s*\\(";
constexpr std::wstring_view kRequestQueryStringPattern =
    L"\\brequest.querystring\\s*\\(|\\(\\s*request.querystring\\s*\\(|"
    L"=\\s*request.querystring\\s*\\(";
constexpr std::wstring_view kRequestCookiesPattern =
    L"\\brequest.cookies\\s*\\(|\\(\\s*request.cookies\\s*\\(|=\\s*request.cookies\\s*\\(";
constexpr std::wstring_view kResponseCookiesPattern =
    L"\\bresponse.cookies\\s*\\(|\\(\\s*response.cookies\\s*\\(|=\\s*response.cookies\\s*\\(";
constexpr std::wstring_view kApplicationPattern =
    L"\\bapplication\\s*\\(|\\(\\s*application\\s*\\(|=\\s*application\\s*\\(";
constexpr std::wstring_view kApplicationContentsPattern =
    L"\\bapplication.contents\\s*\\(|\\(\\s*application.contents\\s*\\(|"
    L"=\\s*application.contents\\s*\\(";

// The built-in session object, looked for when no session object is named.
constexpr std::wstring_view kBuiltInSessionName = L"session";
constexpr std::wstring_view kBuiltInSessionProperty = L"contents";

std::wstring SessionPattern(std::wstring_view object) {
  std::wstring pattern;
  pattern.reserve(object.size() * 3 + 32);
  pattern += L"\\b";
  pattern += object;
  pattern += L"\\s*\\(|\\(\\s*";
  pattern += object;
  pattern += L"\\s*\\(|=\\s*";
  pattern += object;
  pattern += L"\\s*\\(";
  return pattern;
}

bool IsLineBreak(wchar_t c) {
  return c == L'\r' || c == L'\n';
}

// The code up to its first line break. Sites edited on other systems end lines with a lone
// line feed (or carriage return), so each of them ends a line, not only CR LF. When the code
// starts with a line break (the call's "(" ends its line), the name is read from the next
// line that holds anything.
std::wstring_view FirstLine(std::wstring_view code) {
  if (!code.empty() && IsLineBreak(code.front())) {
    const size_t start = code.find_first_not_of(L"\r\n\t ");
    code = start == std::wstring_view::npos ? std::wstring_view{} : code.substr(start);
  }
  const size_t line_break = code.find_first_of(L"\r\n");
  return line_break == std::wstring_view::npos ? code : code.substr(0, line_break);
}

// True when "//" outside a JScript string starts a comment in `line` (a line up to a match).
bool HasJScriptLineComment(std::wstring_view line) {
  return FindOutsideJScriptStrings(line, [](std::wstring_view text, size_t i) {
           return text[i] == L'/' && i + 1 < text.size() && text[i + 1] == L'/';
         }) != std::wstring_view::npos;
}

// True when a comment of the code covers the match at the 0-based `first`: an apostrophe
// comment, or with `jscript` a "//" comment or an unclosed "/*" of its ASP block.
// IsASP's comment test stops two characters short of the position it is given, so a call
// commented out as "' Request.Form(...)" would pass it. Only the code from the start of the
// match's line (any line break) or ASP block is looked at, which keeps the test short on
// pages whose lines end with a line feed alone.
bool IsCommentedOut(std::wstring_view text, size_t first, bool jscript) {
  const std::wstring_view before = text.substr(0, first);
  size_t start = before.find_last_of(L"\r\n");
  start = start == std::wstring_view::npos ? 0 : start + 1;
  const size_t open = before.substr(start).rfind(L"<%");
  if (open != std::wstring_view::npos) start += open + 2;
  if (!jscript) {
    return IsVBScriptComment(text.substr(start), static_cast<std::ptrdiff_t>(first - start + 1));
  }
  if (HasJScriptLineComment(before.substr(start))) return true;
  const size_t block = before.rfind(L"<%");
  const std::wstring_view code = before.substr(block == std::wstring_view::npos ? 0 : block + 2);
  const size_t comment = code.rfind(L"/*");
  return comment != std::wstring_view::npos &&
         code.find(L"*/", comment + 2) == std::wstring_view::npos;
}

}  // namespace

void StateVariableParser::ParseFile(std::wstring_view text) {
  WithErrorContext(L"HTMLGenerator::ParseFile::", [&] {
    // The collections of this page, held here in case a callback renews them meanwhile.
    const PageVariables v = variables_;
    const StateVariableOptions& o = options_;

    if (o.ParseRequestGeneric) {
      ParseCode(kRequestPattern, text, *v.RequestVariables, kRequestKind);
      ParseCode(kRequestItemPattern, text, *v.RequestVariables, kRequestKind);
      ParseCode(kRequestParamsPattern, text, *v.RequestVariables, kRequestKind);
    }
    Progress(53);

    if (o.ParseRequestForm) {
      ParseCode(kRequestFormPattern, text, *v.FormVariables, kRequestFormKind);
    }
    Progress(54);

    if (o.ParseRequestQueryString) {
      ParseCode(kRequestQueryStringPattern, text, *v.QueryStringVariables, kRequestQueryStringKind);
    }
    Progress(55);

    if (o.ParseCookies) {
      ParseCode(kRequestCookiesPattern, text, *v.CookieKeys, kRequestCookieKind);
      ParseCode(kResponseCookiesPattern, text, *v.CookieKeys, kResponseCookieKind);
    }
    Progress(56);

    if (o.ParseRedirect && redirect_) redirect_(kRedirectPattern, text);
    Progress(57);

    if (o.ParseApplication) {
      ParseCode(kApplicationPattern, text, *v.ApplicationVariables, kApplicationKind);
      ParseCode(kApplicationContentsPattern, text, *v.ApplicationVariables, kApplicationKind);
    }
    Progress(58);

    if (o.ParseSession) {
      // Without a name the patterns would match every call of the page ("." and "" match
      // anything), so the built-in object stands in, as the settings readers do.
      const bool built_in = Trim(o.SessionName).empty();
      const std::wstring name(built_in ? kBuiltInSessionName : std::wstring_view(o.SessionName));
      std::wstring with_property = name;
      with_property += L'.';
      with_property += built_in ? kBuiltInSessionProperty : o.SessionDefaultProperty;
      ParseCode(SessionPattern(with_property), text, *v.SessionVariables, kSessionKind);
      ParseCode(SessionPattern(name), text, *v.SessionVariables, kSessionKind);
    }
    Progress(59);
  });
}

void StateVariableParser::ParseCode(std::wstring_view pattern, std::wstring_view text,
                                    Attributes& collection, std::wstring_view kind) {
  std::wstring detail = L" Tag: [";
  detail += pattern;
  detail += L"] 1";
  const auto stage = [&detail](wchar_t number) { detail.back() = number; };

  WithErrorContextDetail(L"HTMLGenerator::ParseCode::", detail, [&] {
    regexp_.SetPattern(pattern);
    regexp_.SetGlobal(true);
    regexp_.SetIgnoreCase(true);
    const RegExpMatches matches = regexp_.Execute(text);
    if (matches.empty()) return;
    const ASPPositions asp(text, server_language_ != eJScript);
    for (const RegExpMatch& match : matches) {
      stage(L'2');
      YieldToHost();
      // The character just before the match (the first one when the match starts the text)
      // tells whether the call is server code.
      if (!asp.IsASP(static_cast<std::ptrdiff_t>(match.FirstIndex))) continue;
      if (IsCommentedOut(text, match.FirstIndex, server_language_ == eJScript)) continue;
      stage(L'3');
      const size_t after = match.FirstIndex + match.Length;
      ExtractVariable(TrimView(after < text.size() ? text.substr(after) : std::wstring_view{}),
                      collection, kind);
    }
  });
}

void StateVariableParser::ExtractVariable(std::wstring_view code, Attributes& collection,
                                          std::wstring_view kind) {
  WithErrorContext(L"HTMLGenerator::ExtractVariable::", [&] {
    std::wstring_view n = FirstLine(TrimView(code));

    const bool jscript = server_language_ == eJScript;
    // In VBScript an apostrophe after the first character starts a comment; a leading one is
    // kept as part of the name.
    if (!jscript) {
      const size_t tick = n.find(L'\'');
      if (tick != std::wstring_view::npos && tick > 0) n = TrimView(n.substr(0, tick));
    }
    const auto is_quote = [jscript](wchar_t c) { return c == L'"' || (jscript && c == L'\''); };

    bool complete = false;
    const size_t close = n.find(L')');
    if (close != std::wstring_view::npos) {
      n = TrimView(n.substr(0, close));
      // A function around the name: the name is its argument.
      const size_t open = n.find(L'(');
      if (open != std::wstring_view::npos) n = TrimView(n.substr(open + 1));
      complete = true;
    } else {
      // No ")" on the line: a quoted name followed by more code ends at its closing quote.
      const auto quote = std::find_if(n.begin() + (n.empty() ? 0 : 1), n.end(), is_quote);
      if (quote != n.end()) n = TrimView(n.substr(0, quote - n.begin()));
    }

    const bool has_quote = std::any_of(n.begin(), n.end(), is_quote);
    std::wstring name;
    name.reserve(n.size() + 1);
    for (const wchar_t c : n) {
      if (c == L'(' || c == L')' || (has_quote && is_quote(c))) continue;
      name += c;
    }
    name = Trim(name);
    if (name.empty()) return;

    std::wstring line = L"Found ";
    line += kind;
    line += L" variable [";
    line += name;
    line += L"] in file [";
    line += file_name_;
    line += L"]";
    WriteLog(line, kLogFoundItems);

    if (complete) name.insert(name.begin(), L'\t');
    collection.Add(name, L"");
  });
}

}  // namespace quillet
