#include "engine/elements/client_script_parser.h"

#include "engine/analysis/jscript_strings.h"
#include "engine/analysis/position_tests.h"
#include "engine/analysis/tag_patterns.h"
#include "engine/analysis/tag_text.h"
#include "engine/analysis/text_cleanup.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/client_location.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kDialogPattern =
    LR"(window\.showmodelessdialog|self\.showmodelessdialog|window\.showmodaldialog|)"
    LR"(self\.showmodaldialog|[ \t]+showmodaldialog\s*\(*|[ \t]+showmodelessdialog\s*\(*)";
// A page that reads its dialog arguments or sets a return value is itself a dialog.
constexpr std::wstring_view kDialogPagePattern =
    LR"(window\.dialogarguments|self\.dialogarguments|window\.returnvalue|self\.returnvalue)";
// Besides the calls and assignments of the browser's own object model, a location is changed
// by assigning to a window's location (window.location = "a.asp", top.location = ..., not a
// comparison "==") and by location.replace() and location.assign().
constexpr std::wstring_view kNavigatePattern =
    LR"(\.back\b|\.home\b|location\.href[ \t]*=[ \t]*|document\.location[ \t]*=[ \t]*|)"
    LR"(\.url[ \t]*=[ \t]*|\.navigate\b|\blocation[ \t]*=(?!=)[ \t]*|)"
    LR"(\blocation\.replace\b|\blocation\.assign\b)";
// A window opening: open on the window, self, top or parent object, with or without blanks
// before its "(" (or, in VBScript, with blanks and no parentheses). document.open() and the
// open of other objects (a request's open("GET", ...)) are no window openings.
constexpr std::wstring_view kOpenPattern =
    LR"(\b(?:window|self|top|parent)\.open(?:[ \t]*\(|[ \t]+))";

// The text after `from` up to its CR LF; false (nothing read) when the line has no end.
bool RestOfLine(std::wstring_view text, size_t from, std::wstring& line) {
  const size_t end = text.find(L"\r\n", from);
  if (end == std::wstring_view::npos) return false;
  line.assign(text.substr(from, end - from));
  return true;
}

// Walks `text` outside its string literals (FindOutsideJScriptStrings), counting the
// parentheses opened there: calls `stop`(position, character, depth before the character)
// for each character outside a string and returns the first position it accepts, or the
// text's size.
template <typename Stop>
size_t ScanOutsideStrings(std::wstring_view text, Stop stop) {
  size_t depth = 0;
  const size_t found = FindOutsideJScriptStrings(text, [&](std::wstring_view, size_t i) {
    const wchar_t c = text[i];
    if (stop(i, c, depth)) return true;
    if (c == L'(') {
      ++depth;
    } else if (c == L')' && depth > 0) {
      --depth;
    }
    return false;
  });
  return found == std::wstring_view::npos ? text.size() : found;
}

// The end of a call's argument list in `rest` (the rest of its line from the call's name
// on): just after the ")" that closes the "(" it starts with, or, without one, at the first
// ";" outside strings and parentheses or a ")" that closes what was opened before the call;
// the line's end when neither comes. Code after the call on the same line
// ("window.open('a.asp', 'w'); }") is not part of it.
size_t ArgumentListEnd(std::wstring_view rest, bool parenthesised) {
  const size_t closing_depth = parenthesised ? 1 : 0;
  const size_t end = ScanOutsideStrings(rest, [&](size_t, wchar_t c, size_t depth) {
    return (c == L')' && depth == closing_depth) || (c == L';' && depth == 0);
  });
  return parenthesised && end < rest.size() && rest[end] == L')' ? end + 1 : end;
}

// The argument list of a call from the rest of its line: trimmed, up to its end
// (ArgumentListEnd), without the parentheses around it.
std::wstring CallArguments(std::wstring_view line) {
  const std::wstring_view rest = TrimView(line);
  const bool parenthesised = !rest.empty() && rest.front() == L'(';
  std::wstring arguments = Trim(rest.substr(0, ArgumentListEnd(rest, parenthesised)));
  if (StartsWith(arguments, L"(")) arguments.erase(0, 1);
  if (EndsWith(arguments, L")")) arguments.pop_back();
  return arguments;
}

// The arguments of an argument list, split at the commas outside strings and parentheses.
std::vector<std::wstring> SplitArguments(std::wstring_view arguments) {
  std::vector<std::wstring> parts;
  size_t from = 0;
  ScanOutsideStrings(arguments, [&](size_t i, wchar_t c, size_t depth) {
    if (c == L',' && depth == 0) {
      parts.emplace_back(arguments.substr(from, i - from));
      from = i + 1;
    }
    return false;
  });
  parts.emplace_back(arguments.substr(from));
  return parts;
}

// The text without its last argument, when the text before that argument ends with a comma:
// a quoted last argument begins at the quote before its closing one, any other just after
// the last comma.
bool SplitOffLastArgument(std::wstring& text) {
  size_t begins = 0;  // 1-based
  if (EndsWith(text, L"\"") || EndsWith(text, L"'")) {
    const wchar_t quote[] = {text.back(), L'\0'};
    begins = text.size() > 1 ? InStrRev(text, quote, text.size() - 1) : 0;
  } else if (const size_t comma = InStrRev(text, L","); comma != 0) {
    begins = comma + 1;
  }
  if (begins == 0) return false;
  const std::wstring before = Trim(Left(text, begins - 1));
  if (!EndsWith(before, L",")) return false;
  text = Trim(Left(before, before.size() - 1));
  return true;
}

std::wstring Number(size_t n) {
  return ToText(static_cast<long long>(n));
}

}  // namespace

void ClientScriptParser::LocateScriptBlocks(std::wstring_view client_text) {
  WithErrorContext(L"ClientScriptParser::LocateScriptBlocks::", [&] {
    script_blocks_.SetFileName(file_name_);
    script_blocks_.ParseString(client_text);
  });
}

std::vector<ClientScriptParser::Call> ClientScriptParser::ClientCalls(std::wstring_view text,
                                                                      std::wstring_view pattern) {
  std::vector<Call> calls;
  const RegExp regexp(pattern, true, true);
  for (const RegExpMatch& match : regexp.Execute(text)) {
    YieldToHost();
    const auto p = static_cast<int32_t>(match.FirstIndex + 1);
    const int32_t language = script_blocks_.GetClientLanguageByPosition(p);
    const bool kept = (language == eClientJScript && !IsJScriptComment(text, p)) ||
                      (language == eClientVBScript && !IsVBScriptComment(text, p));
    if (kept) calls.push_back(Call{match.FirstIndex + match.Length, match.Value, language});
  }
  return calls;
}

void ClientScriptParser::CheckWebDialog(std::wstring_view text, std::wstring_view pattern) {
  if (RegExp(pattern, false, true).Test(text)) is_web_dialog_ = true;
}

void ClientScriptParser::ParseDialog(std::wstring_view client_text, std::wstring_view) {
  WithErrorContext(L"ClientScriptParser::ParseDialog::", [&] {
    if (script_blocks_.Count() == 0) return;
    CheckWebDialog(client_text, kDialogPagePattern);
    for (const Call& call : ClientCalls(client_text, kDialogPattern)) {
      const int32_t type =
          InStr(call.match, L"modal", 1, Case::kInsensitive) != 0 ? eModalDialog : eModelessDialog;
      std::wstring line;
      if (!RestOfLine(client_text, call.end, line)) {
        WriteLog(L"ParseDialog: Unable to locate end of line in file: " + file_name_);
        continue;
      }
      std::wstring location = CallArguments(line);
      for (int split = 0; split < 2 && SplitOffLastArgument(location); ++split) {
      }
      if (call.language == eClientJScript) location = ConvertJScriptToVBScript(location);
      std::wstring query;
      location = SplitURL(location, query);
      const std::wstring key = Number(dialogs_.Count() + 1);
      WriteLog(L"Found dialog box [" + key + L"] in file [" + file_name_ + L"]", kLogFoundItems);
      AddQueryItems(query, *dialogs_.Add(key, location, type), key, file_name_);
    }
  });
}

namespace {

// The window whose location a location change sets, as the script names it: the object
// chain before "location" ("top", "parent.content", "opener"), or empty for the page's own
// window ("location", "window.location", "self.document.location").
std::wstring LocationOwner(std::wstring_view text, size_t match_start, std::wstring_view match) {
  const size_t at = LCase(std::wstring(match)).find(L"location");
  if (at == std::wstring::npos) return std::wstring();
  const auto in_chain = [](wchar_t c) {
    return IsWordChar(c) || c == L'.' || c == L'$' || c == L'[' || c == L']' || c == L'\'' ||
           c == L'"';
  };
  size_t from = match_start;
  while (from > 0 && in_chain(text[from - 1]))
    --from;
  std::wstring chain(text.substr(from, match_start - from));
  chain += match.substr(0, at);
  while (!chain.empty() && chain.back() == L'.')
    chain.pop_back();
  while (!chain.empty() &&
         (chain.front() == L'.' || chain.front() == L'\'' || chain.front() == L'"'))
    chain.erase(0, 1);
  // "x.document" and "x.window" name the window x; "document", "window" and "self" the
  // page's own.
  std::wstring owner = chain;
  for (std::wstring_view part : {L".document", L".window"}) {
    if (EndsWith(owner, part, Case::kInsensitive)) owner.resize(owner.size() - part.size());
  }
  const std::wstring lower = LCase(owner);
  if (lower == L"document" || lower == L"window" || lower == L"self" || lower == L"window.self")
    return std::wstring();
  return owner;
}

}  // namespace

void ClientScriptParser::ParseNavigate(std::wstring_view client_text, std::wstring_view) {
  WithErrorContext(L"ClientScriptParser::ParseNavigate::", [&] {
    if (script_blocks_.Count() == 0) return;
    for (const Call& call : ClientCalls(client_text, kNavigatePattern)) {
      const std::wstring kind = LCase(call.match);
      std::wstring location;
      std::wstring query;
      std::wstring description;
      std::wstring owner;
      if (EndsWith(kind, L"back")) {
        description = L"Script will cause the window to navigate one entry in the browser cache.";
      } else if (EndsWith(kind, L"home")) {
        description = L"Script will cause the window to navigate to the users defined home page.";
      } else {
        std::wstring line;
        const bool assignment = InStr(kind, L"=") != 0;
        if (!RestOfLine(client_text, call.end, line)) {
          WriteLog((assignment ? L"ParseNavigate: Unable to locate end of line in file: "
                               : L"ParseDialog: Unable to locate end of line in file: ") +
                   file_name_);
          continue;
        }
        if (assignment) {
          location = Trim(line);
          if (call.language == eClientJScript) location = ConvertJScriptToVBScript(location);
        } else {
          location = CallArguments(line);
          // location.replace() and location.assign() are script calls; navigate() keeps its
          // argument as written.
          if (call.language == eClientJScript && !EndsWith(kind, L"navigate"))
            location = ConvertJScriptToVBScript(location);
        }
        location = SplitURL(location, query);
        owner = LocationOwner(client_text, call.end - call.match.size(), call.match);
      }
      const std::wstring key = Number(navigations_.Count() + 1);
      WriteLog(L"Found client navigation [" + key + L"] in file [" + file_name_ + L"]",
               kLogFoundItems);
      const auto window = navigations_.Add(key, location, eWindowNavigated);
      window->SetDescription(description);
      window->SetTarget(owner);
      AddQueryItems(query, *window, key, file_name_);
    }
  });
}

void ClientScriptParser::ParseOpen(std::wstring_view client_text, std::wstring_view) {
  WithErrorContext(L"ClientScriptParser::ParseOpen::", [&] {
    if (script_blocks_.Count() == 0) return;
    CheckWebDialog(client_text, kDialogPagePattern);
    for (const Call& call : ClientCalls(client_text, kOpenPattern)) {
      std::wstring line;
      if (!RestOfLine(client_text, call.end, line)) {
        WriteLog(L"ParseOpen: Unable to locate end of line in file: " + file_name_);
        continue;
      }
      // The pattern takes the call's "(" with it: the argument list starts there.
      if (!call.match.empty() && call.match.back() == L'(') line.insert(0, 1, L'(');
      const std::vector<std::wstring> parts = SplitArguments(CallArguments(line));
      std::wstring location = parts.empty() ? std::wstring() : Trim(parts[0]);
      std::wstring target = parts.size() > 1 ? Trim(parts[1]) : std::wstring();
      if (target == L"''" || target == L"\"\"") target.clear();
      if (call.language == eClientJScript) {
        location = ConvertJScriptToVBScript(location);
        target = ConvertJScriptToVBScript(target);
      }
      std::wstring query;
      location = SplitURL(location, query);
      const std::wstring key = Number(windows_.Count() + 1);
      WriteLog(L"Found client window open [" + key + L"] in file [" + file_name_ + L"]",
               kLogFoundItems);
      const auto window = windows_.Add(key, location, eWindowOpened);
      window->SetTarget(target);
      AddQueryItems(query, *window, key, file_name_);
    }
  });
}

namespace {

// One tag found in a page's comments: its keys and its description.
struct WindowTag {
  std::vector<std::wstring> keys;
  std::wstring description;
};

// The single-line tags `tag` with `key_count` keys: each description is the rest of its line.
std::vector<WindowTag> LineTags(std::wstring_view text, const std::wstring& tag, int key_count) {
  std::vector<WindowTag> tags;
  const RegExpMatches matches = FindKeyedTags(text, tag, key_count);
  for (size_t i = 0; i < matches.size(); ++i) {
    YieldToHost();
    const size_t from = matches[i].FirstIndex + matches[i].Length;
    const size_t limit = i + 1 < matches.size() ? matches[i + 1].FirstIndex : text.size();
    WindowTag found{BeginLineKeys(matches[i].Value, key_count),
                    Trim(TagLine(text, from, limit, false))};
    for (std::wstring& key : found.keys)
      key = Trim(CleanTicksFromBlockComment(key));
    tags.push_back(std::move(found));
  }
  return tags;
}

// The block tags `tag` + "_BEGIN" ... `tag` + "_END" with `key_count` keys.
std::vector<WindowTag> BlockTags(std::wstring_view text, const std::wstring& tag, int key_count) {
  std::vector<WindowTag> tags;
  const RegExpMatches matches = FindKeyedTags(text, tag + L"_BEGIN", key_count);
  for (size_t i = 0; i < matches.size(); ++i) {
    YieldToHost();
    const size_t from = matches[i].FirstIndex + matches[i].Length;
    const size_t limit = i + 1 < matches.size() ? matches[i + 1].FirstIndex : text.size();
    WindowTag found{
        BeginLineKeys(matches[i].Value, key_count),
        TrimWhitespace(CleanTicksFromBlockComment(BlockBody(text, from, limit, tag + L"_END")))};
    for (std::wstring& key : found.keys)
      key = Trim(CleanTicksFromBlockComment(key));
    tags.push_back(std::move(found));
  }
  return tags;
}

}  // namespace

void ClientScriptParser::AddHelp(std::wstring_view comments) {
  WithErrorContext(L"ClientScriptParser::AddHelp::", [&] {
    if (!MayHoldTags(comments)) return;
    struct Kind {
      ClientWindows* windows;
      const wchar_t* tag;
      int32_t new_type;  // of a window a tag creates
    };
    for (const Kind& kind :
         {Kind{&dialogs_, L"##DW", eModelessDialog}, Kind{&navigations_, L"##CN", eWindowNavigated},
          Kind{&windows_, L"##WO", eWindowNavigated}}) {
      ClientWindows& windows = *kind.windows;
      if (windows.Count() == 0 && !annotate_only_) continue;
      const std::wstring tag = kind.tag;
      std::vector<WindowTag> window_tags = LineTags(comments, tag, 1);
      for (WindowTag& block : BlockTags(comments, tag, 1))
        window_tags.push_back(std::move(block));
      for (const WindowTag& t : window_tags) {
        const std::wstring& key = t.keys[0];
        if (key.empty() || t.description.empty()) continue;
        if (windows.Exists(key)) {
          const auto window = windows.Item(key);
          window->SetDescription(window->Description() + L" " + t.description);
        } else if (annotate_only_) {
          windows.Add(key, L"", kind.new_type)->SetDescription(t.description);
        }
      }
      std::vector<WindowTag> item_tags = LineTags(comments, tag + L"Q", 2);
      for (WindowTag& block : BlockTags(comments, tag + L"Q", 2))
        item_tags.push_back(std::move(block));
      for (const WindowTag& t : item_tags) {
        const std::wstring& key = t.keys[0];
        const std::wstring& item = t.keys[1];
        if (key.empty() || item.empty() || t.description.empty() || !windows.Exists(key)) continue;
        HTMLElements& elements = windows.Item(key)->Elements();
        if (elements.Exists(item)) {
          const auto element = elements.Item(item);
          element->SetValue(element->Value() + L" " + t.description);
        } else if (annotate_only_) {
          elements.Add(item, t.description);
        }
      }
      if (!annotate_only_) continue;
      for (const WindowTag& t : LineTags(comments, tag + L"L", 1)) {
        if (!t.keys[0].empty() && !t.description.empty() && windows.Exists(t.keys[0])) {
          windows.Item(t.keys[0])->SetLocation(t.description);
        }
      }
    }
  });
}

void ClientScriptParser::SetBasePath(std::wstring_view base_path) {
  for (ClientWindows* windows : {&dialogs_, &navigations_, &windows_}) {
    windows->SetBasePath(base_path);
  }
}

void ClientScriptParser::SetKnownPages(std::shared_ptr<const PageKeys> known_pages) {
  for (ClientWindows* windows : {&dialogs_, &navigations_, &windows_}) {
    windows->SetKnownPages(known_pages);
  }
}

std::vector<std::wstring> ClientScriptParser::LinkedPageKeys() {
  std::vector<std::wstring> keys;
  for (ClientWindows* windows : {&dialogs_, &navigations_, &windows_}) {
    for (const auto& entry : *windows)
      keys.push_back(entry.item->LinkedPageKey());
  }
  return keys;
}

}  // namespace quillet
