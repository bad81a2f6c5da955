/*
 * Runs regular-expression scans over one file's text and adds what they find to a PageObjects
 * collection: Server.CreateObject calls, assigned CreateObject calls, assignments of `new`
 * expressions, object tags and METADATA comments, in that order. ObjectScan uses one
 * case-insensitive RegExp both to list matches and to read tag attributes. Each scan walks its
 * matches in text order, which QuoteCounter relies on, and the number given to a repeated dynamic
 * tag counts every entry added by earlier scans. ReadObjectAttribute and BalancedEnd cut an
 * attribute value out of tag text without ending it inside parentheses.
 */
#include "engine/analysis/page_object_scan.h"

#include <cstddef>
#include <memory>

#include "engine/analysis/forward_search.h"
#include "engine/analysis/marks.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/model/page_objects.h"
#include "engine/model/site_text.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr size_t kNone = std::wstring_view::npos;

constexpr std::wstring_view kServerCreatePattern = LR"(server\.createobject\s*\(\s*)";
constexpr std::wstring_view kCreatePattern = LR"(=\s*((createobject)|(activexobject))\s*\(\s*)";
constexpr std::wstring_view kNewPattern = LR"(=\s*new\s+\b(\w+)\b)";
constexpr std::wstring_view kObjectTagPattern = L"<object";
constexpr std::wstring_view kMetadataPattern = LR"(<!--\s*metadata\s+type\s*=\s*['"]?typelib['"]?)";
constexpr std::wstring_view kObjectHelpPattern = LR"('[ \t]*\*[ \t]*@{1}[ \t]*object[ \t]+)";
constexpr std::wstring_view kNoEndOnObject = L"ParseString: No end on object  File:";

// Plain text of a value read from masked code.
std::wstring Plain(std::wstring_view value) {
  return Trim(RestoreMarks(value));
}

// Counts the double quotes before non-decreasing positions of one text.
class QuoteCounter {
 public:
  explicit QuoteCounter(std::wstring_view text) : text_(text) {}
  // Counting resumes where the last call stopped, so each call costs only the new characters, and
  // a position lower than an earlier one returns the earlier count; in `a"b"c`, Before(2) is 1 and
  // a later Before(4) is 2.
  size_t Before(size_t position) {
    for (; scanned_ < position && scanned_ < text_.size(); ++scanned_) {
      if (text_[scanned_] == L'"') ++count_;
    }
    return count_;
  }

 private:
  std::wstring_view text_;
  size_t scanned_ = 0;
  size_t count_ = 0;
};

class ObjectScan {
 public:
  // server_library_ is true only for a RunAt of "server" in any letter case; any other context,
  // empty included, treats code outside ASP blocks as browser code.
  ObjectScan(PageObjects& objects, std::wstring_view text, std::wstring_view context)
      : objects_(objects), text_(text), server_library_(LCase(context) == L"server") {
    regexp_.SetIgnoreCase(true);
  }

  // Each scan adds to the same collection in turn, so a Dynamic object number counts the entries
  // from all earlier scans.
  void Run() {
    ServerCreates();
    AssignedCreates();
    NewExpressions();
    ObjectTags();
    TypeLibraries();
  }

  void TypeLibraryReferences() { TypeLibraries(); }

 private:
  // Every match of `pattern`, then Global off for the searches inside the scan.
  RegExpMatches Matches(std::wstring_view pattern) {
    regexp_.SetPattern(pattern);
    regexp_.SetGlobal(true);
    RegExpMatches matches = regexp_.Execute(text_);
    // Read uses only the first match, and the list returned here is a local value, so resetting
    // the pattern inside a scan's loop leaves the loop's matches intact.
    regexp_.SetGlobal(false);
    return matches;
  }

  static void Pace(size_t& count) {
    // Long pages give the host a turn at the 25th, 50th and every later 25th match.
    if (++count % 25 == 0) YieldToHost();
  }

  void Found(std::wstring_view message, std::wstring_view key) {
    WriteLog(std::wstring(message) + std::wstring(key) + L"]", kLogFoundItems);
  }

  // The arguments of a create call whose match ends at `from`: up to the first ")" (to the
  // end of the text, after a log line, without one), quotes removed, split at the first comma
  // into the ProgID and the execution server.
  void CallArguments(scan::NextFinder& close, size_t from, std::wstring_view no_end,
                     std::wstring& prog_id, std::wstring& server) {
    // `end` is a 0-based index like `from`; the length end - from stops before the ")", and npos
    // keeps the rest of the text.
    const size_t end = close.From(from);
    if (end == kNone) WriteLog(std::wstring(no_end) + objects_.FileName());
    std::wstring argument(text_.substr(from, end == kNone ? kNone : end - from));
    argument = Trim(Replace(argument, L"\"", L""));
    // InStr is 1-based and gives 0 without a comma: for `Excel.Application, \\ledger` the comma is
    // at 18, Left takes the 17 characters before it and Mid starts just after it.
    if (const size_t comma = InStr(argument, L","); comma != 0) {
      prog_id = Plain(Left(argument, comma - 1));
      server = Plain(Mid(argument, comma + 1));
    } else {
      prog_id = Plain(argument);
      server.clear();
    }
  }

  void ServerCreates() {
    scan::NextFinder close(text_, L")");
    size_t count = 0;
    for (const RegExpMatch& match : Matches(kServerCreatePattern)) {
      Pace(count);
      std::wstring prog_id;
      std::wstring server;
      CallArguments(close, match.FirstIndex + match.Length,
                    L"ParseString: No end on Server.CreateObject  File:", prog_id, server);
      // A call with nothing between its parentheses gives an empty ProgID and records nothing.
      if (prog_id.empty()) continue;
      Found(L"Found server.create object [", prog_id);
      const auto object = objects_.Add(prog_id);
      object->ProgID = prog_id;
      object->ExecutionServer = server;
      object->Execution = eObjectOnServer;
      // StoredScope looks back from the start of this match, so only the assignment target of this
      // call is considered.
      object->Scope = StoredScope(match.FirstIndex);
    }
  }

  // The scope of an object stored where it is made: "Set Session("Cart") =
  // Server.CreateObject(...)" keeps it for the session, an Application item for the
  // application; any other lives with the page.
  int32_t StoredScope(size_t at) const {
    // A match at the very start has nothing before it, and at - 1 would wrap around.
    if (at == 0) return ePageScope;
    // The statement starts after the last line break or VBScript ':' separator, so in `... : Set
    // fso = Server.CreateObject` only `Set fso = ` is tested and the object stays page scoped.
    const size_t stop = text_.find_last_of(L"\r\n:", at - 1);
    const size_t from = stop == std::wstring_view::npos ? 0 : stop + 1;
    // The `$` ties the target to the end of the slice, directly before the create call; `[^()]*`
    // allows a key such as ("Cart") but no nested call.
    const RegExp stored(LR"(\bset\s+(session|application)(\.contents)?\s*\([^()]*\)\s*=\s*$)",
                        false, true);
    const RegExpMatches found = stored.Execute(text_.substr(from, at - from));
    if (found.empty()) return ePageScope;
    return SameText(found[0].SubMatches[0], L"session") ? eSessionScope : eApplicationScope;
  }

  // Whether code at `position` runs in the browser: outside ASP blocks of a file that is not
  // a server library, or after the block the position follows has closed.
  bool ClientSide(scan::ASPState& asp, size_t position) {
    // InsideBefore is called on every path before OpenedBefore is asked, even where its result
    // goes unused.
    const bool inside = asp.InsideBefore(position);
    // With no ASP block opened before the position, RunAt alone decides: a server library's loose
    // code runs on the server.
    if (!asp.OpenedBefore()) return !server_library_;
    return !inside;
  }

  void AssignedCreates() {
    scan::NextFinder close(text_, L")");
    scan::ASPState asp(text_);
    size_t count = 0;
    // kCreatePattern needs `=` directly before the call name, so `= Server.CreateObject(` (taken
    // by ServerCreates) and `= new ActiveXObject(` are not matched here.
    for (const RegExpMatch& match : Matches(kCreatePattern)) {
      Pace(count);
      std::wstring prog_id;
      std::wstring server;
      CallArguments(close, match.FirstIndex + match.Length,
                    L"ParseString: No end on CreateObject  File:", prog_id, server);
      const bool client = ClientSide(asp, match.FirstIndex);
      if (prog_id.empty()) continue;
      Found(
          client ? L"Found client create object [" : L"Found server side unmanaged create object [",
          prog_id);
      const auto object = objects_.Add(prog_id);
      object->ProgID = prog_id;
      object->ExecutionServer = server;
      object->Execution = client ? eObjectOnClient : eObjectOnServer;
      // Server-side CreateObject calls get the unmanaged page scope, unlike Server.CreateObject;
      // browser ones get the page scope.
      object->Scope = client ? ePageScope : eUnmanagedPageScope;
    }
  }

  void NewExpressions() {
    scan::ASPState asp(text_);
    QuoteCounter quotes(text_);
    size_t count = 0;
    for (const RegExpMatch& match : Matches(kNewPattern)) {
      Pace(count);
      // An odd count of double quotes before the match puts it inside a string literal: in `var s
      // = "a = new Fake";` one quote precedes `= new Fake`, so it is skipped.
      if (quotes.Before(match.FirstIndex) % 2 != 0) continue;
      const std::wstring class_name = Plain(match.SubMatches.at(0));
      // ActiveXObject is the wrapper around a ProgID, not a class, and its argument is not read
      // here.
      if (class_name.empty() || LCase(class_name) == L"activexobject") continue;
      const bool client = ClientSide(asp, match.FirstIndex);
      Found(client ? L"Found client new'd object [" : L"Found server side new'd object [",
            class_name);
      const auto object = objects_.Add(class_name);
      object->ClassName = class_name;
      object->Execution = client ? eObjectOnClient : eObjectOnServer;
      object->Scope = ePageScope;
    }
  }

  // The attribute text from `from` to the first `end` (to the end of the text, after the
  // log line, without one).
  std::wstring_view AttributeText(scan::NextFinder& finder, size_t from) {
    // The end is the next `>` for tags or the next `-->` for METADATA comments, depending on the
    // finder passed.
    const size_t end = finder.From(from);
    if (end == kNone) {
      WriteLog(std::wstring(kNoEndOnObject) + objects_.FileName());
      return text_.substr(from);
    }
    return text_.substr(from, end - from);
  }

  std::wstring Read(std::wstring_view pattern, std::wstring_view attributes) {
    return ReadObjectAttribute(regexp_, pattern, attributes);
  }

  static std::wstring AfterColon(std::wstring value) {
    if (const size_t colon = InStr(value, L":"); colon != 0) value = Trim(Mid(value, colon + 1));
    return value;
  }

  void ObjectTags() {
    scan::NextFinder tag_end(text_, L">");
    size_t count = 0;
    for (const RegExpMatch& match : Matches(kObjectTagPattern)) {
      Pace(count);
      const std::wstring_view attributes = AttributeText(tag_end, match.FirstIndex + match.Length);
      // A bare `<object>` has no attribute text and is skipped.
      if (attributes.empty()) continue;
      PageObject tag;
      // Only a runat value of server makes the tag server-side; a missing runat leaves it in the
      // browser.
      tag.Execution = LCase(Read(LR"(\s+runat\s*=\s*)", attributes)) == L"server" ? eObjectOnServer
                                                                                  : eObjectOnClient;
      tag.ObjectID = Read(LR"(\s+id\s*=\s*)", attributes);
      tag.ProgID = Read(LR"(\s+progid\s*=\s*)", attributes);
      tag.ClassID = AfterColon(Read(LR"(\s+classid\s*=\s*)", attributes));
      const std::wstring scope = LCase(Read(LR"(\s+scope\s*=\s*)", attributes));
      tag.Scope = scope == L"session"       ? eSessionScope
                  : scope == L"application" ? eApplicationScope
                                            : ePageScope;
      tag.Name = Read(LR"(\s+name\s*=\s*)", attributes);
      tag.JavaCode = Read(LR"(\s+code\s*=\s*)", attributes);
      tag.CodeBase = Read(LR"(\s+codebase\s*=\s*)", attributes);
      tag.DataType = Read(LR"(\s+type\s*=\s*)", attributes);
      tag.DataLocation = Read(LR"(\s+data\s*=\s*)", attributes);

      tag.Key = !tag.ProgID.empty()         ? tag.ProgID
                : !tag.ClassID.empty()      ? tag.ClassID
                : !tag.DataLocation.empty() ? tag.DataLocation
                                            : L"Dynamic object";
      // A repeated Dynamic object takes the current entry count as its number: the second one in
      // the tests becomes "Dynamic object #1" because one entry exists at that moment.
      if (tag.Key == L"Dynamic object" && objects_.Exists(tag.Key)) {
        tag.Key += L" #" + ToText(static_cast<long long>(objects_.Count()));
      }
      Found(L"Found HTML object [", tag.Key);
      // The whole tag is stored through AddPageObject, while the create calls fill in the entry
      // returned by Add.
      objects_.AddPageObject(tag);
    }
  }

  void TypeLibraries() {
    scan::NextFinder comment_end(text_, L"-->");
    size_t count = 0;
    for (const RegExpMatch& match : Matches(kMetadataPattern)) {
      Pace(count);
      const std::wstring_view attributes =
          AttributeText(comment_end, match.FirstIndex + match.Length);
      if (attributes.empty()) continue;
      PageObject library;
      library.Version = Read(LR"(\s+version\s*=\s*)", attributes);
      // The file attribute goes into ProgID, and its path becomes the key when there is neither a
      // name nor a uuid.
      library.ProgID = Read(LR"(\s+file\s*=\s*)", attributes);
      library.ClassID = AfterColon(Read(LR"(\s+uuid\s*=\s*)", attributes));
      library.Name = Read(LR"(\s+name\s*=\s*)", attributes);
      library.Key = !library.Name.empty()      ? library.Name
                    : !library.ClassID.empty() ? library.ClassID
                                               : library.ProgID;
      // A comment with none of name, uuid or file records nothing.
      if (library.Key.empty()) continue;
      library.Execution = eObjectOnServer;
      library.Scope = eApplicationScope;
      Found(L"Found METADATA object [", library.Key);
      objects_.AddPageObject(library);
    }
  }

  PageObjects& objects_;
  std::wstring_view text_;
  bool server_library_;
  RegExp regexp_;
};

// The 1-based end of a value in `value` at the first `delimiter` from `start` on whose text
// before it holds as many "(" as ")"; where none does, the last delimiter found; 0 when there
// is no delimiter at all.
size_t BalancedEnd(std::wstring_view value, std::wstring_view delimiter, size_t start) {
  // Positions are 1-based, as InStr gives them, with 0 for none; `counted` only grows, so each
  // parenthesis is counted once across all candidates.
  size_t candidate = InStr(value, delimiter, start);
  size_t opened = 0;
  size_t closed = 0;
  size_t counted = 0;  // characters of `value` counted so far
  while (candidate != 0) {
    for (; counted + 1 < candidate; ++counted) {
      if (value[counted] == L'(') ++opened;
      if (value[counted] == L')') ++closed;
    }
    // For `f(a, b) name=x` with a space delimiter, the space at 5 follows one open parenthesis;
    // the next space, at 8, follows a balanced `f(a, b)`, so 8 is returned.
    if (opened == closed) return candidate;
    const size_t next = InStr(value, delimiter, candidate + 2);
    // With no later delimiter, the unbalanced candidate is still used.
    if (next == 0) return candidate;
    candidate = next;
  }
  return 0;
}

}  // namespace

std::wstring ReadObjectAttribute(RegExp& regexp, std::wstring_view pattern,
                                 std::wstring_view attributes) {
  return WithErrorContext(L"PageObjects::GetDetailName::", [&]() -> std::wstring {
    regexp.SetPattern(pattern);
    const RegExpMatches matches = regexp.Execute(attributes);
    if (matches.empty()) return {};
    std::wstring_view value =
        attributes.substr(matches.front().FirstIndex + matches.front().Length);
    // A doubled quote right after the match is an empty value.
    if (StartsWith(value, L"\"\"")) return {};
    if (!value.empty() && (value.front() == L'"' || value.front() == L'\'')) {
      // The delimiter is the opening quote itself, so a value opened with ' ends only at a '.
      const wchar_t quote[] = {value.front(), L'\0'};
      const size_t end = BalancedEnd(value, quote, 2);
      // `end` is the 1-based closing quote, and substr(1, end - 2) drops both quotes: `"a b"
      // name=x` ends at 5 and gives a b. Without a closing quote, everything after the opening
      // quote is kept.
      value = end == 0 ? value.substr(1) : value.substr(1, end - 2);
    } else {
      // An unquoted value ends at the first balanced space and then at the first balanced `>`, so
      // `f(a, b)` keeps its inner space.
      if (const size_t end = BalancedEnd(value, L" ", 2); end != 0)
        value = value.substr(0, end - 1);
      if (const size_t end = BalancedEnd(value, L">", 2); end != 0)
        value = value.substr(0, end - 1);
    }
    return Plain(value);
  });
}

void ParsePageObjects(PageObjects& objects, std::wstring_view text,
                      std::wstring_view execution_context) {
  WithErrorContext(L"PageObjects::ParseString::",
                   [&] { ObjectScan(objects, text, execution_context).Run(); });
}

void ParseTypeLibraryReferences(PageObjects& objects, std::wstring_view text) {
  // An empty context is harmless here, because the METADATA scan never asks which side code runs
  // on.
  WithErrorContext(L"PageObjects::ParseString::",
                   [&] { ObjectScan(objects, text, L"").TypeLibraryReferences(); });
}

void AddPageObjectHelp(PageObjects& objects, std::wstring_view comments) {
  WithErrorContext(L"PageObjects::AddHelp::", [&] {
    // With no objects there is nothing to describe, so the comments are not searched.
    if (objects.Count() == 0) return;
    const RegExp tag(kObjectHelpPattern, true, true);
    const RegExpMatches matches = tag.Execute(comments);
    for (const RegExpMatch& match : matches) {
      // A tag's text runs to the next CRLF or to the end of the comments, trimmed, and is appended
      // with a leading space to every object, so two tags give " first second".
      std::wstring_view rest = comments.substr(match.FirstIndex + match.Length);
      const std::wstring text = Trim(rest.substr(0, rest.find(L"\r\n")));
      for (const auto& entry : objects) {
        entry.item->Description += L" ";
        entry.item->Description += text;
      }
    }
  });
}

}  // namespace quillet
