#include "engine/analysis/proc_expansion.h"

#include <unordered_set>
#include <vector>

#include "engine/analysis/masking.h"
#include "engine/analysis/position_tests.h"
#include "engine/analysis/procs.h"
#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "engine/model/html_items.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

size_t ExpandProcCalls(std::wstring& text, const Proc& proc) {
  if (proc.Name().empty()) return 0;
  // The name is meant literally: a name read from broken code may hold pattern characters.
  const std::wstring name = EscapeRegExp(proc.Name());
  const RegExp calls(LR"(\s{1})" + name + LR"(\s{1}|\s{1})" + name + LR"(\s*\(+|<%)" + name +
                         LR"(\s{1}|<%)" + name + LR"(\s*\(+)",
                     true, true);
  const RegExpMatches matches = calls.Execute(text);
  if (matches.empty()) return 0;

  std::wstring framed = L"\r\n";
  framed += proc.SourceText();
  framed += L"\r\n";
  std::wstring result;
  size_t copied = 0;  // 0-based: the text before it is in the result
  size_t expanded = 0;
  const ASPPositions asp(text);
  for (const RegExpMatch& match : matches) {
    const bool asp_open = StartsWith(match.Value, L"<%");
    const std::ptrdiff_t inside =
        static_cast<std::ptrdiff_t>(match.FirstIndex + (asp_open ? 3 : 2));
    if (!asp.IsASP(inside)) continue;
    if (expanded == 0) result.reserve(text.size() + framed.size() * 2);
    const size_t name_start = match.FirstIndex + (asp_open ? 2 : 1);
    // A call with an argument list keeps its last "(".
    const bool with_arguments = EndsWith(match.Value, L"(");
    const size_t replaced_end = match.FirstIndex + match.Length - (with_arguments ? 1 : 0);
    result.append(text, copied, name_start - copied);
    result += framed;
    copied = replaced_end;
    ++expanded;
  }
  if (expanded == 0) return 0;
  result.append(text, copied, std::wstring::npos);
  text = std::move(result);
  return expanded;
}

namespace {

bool IsNameCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'_';
}

wchar_t AsciiLower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The words of a text made of ASCII letters, digits and "_", lower-cased: a call of a
// procedure so named stands between characters outside that set (white space or "<%"
// before, white space or "(" after), so a name that is no word of the text has no call in
// it, and the text need not be searched for it. One procedure search per procedure over the
// whole text would make a page of thousands of procedures quadratic.
class NameWords {
 public:
  explicit NameWords(std::wstring_view text) { Add(text); }

  void Add(std::wstring_view text) {
    std::wstring word;
    for (wchar_t c : text) {
      // Ignoring case, the Kelvin sign matches "k" and the long s "s": with either in the
      // text, no name is ruled out.
      if (c == L'K' || c == L'ſ') complete_ = false;
      if (IsNameCharacter(c)) {
        word += AsciiLower(c);
      } else if (!word.empty()) {
        words_.insert(word);
        word.clear();
      }
    }
    if (!word.empty()) words_.insert(word);
  }

  // False when `name` cannot be called in the text.
  bool MayHold(std::wstring_view name) const {
    if (!complete_) return true;
    std::wstring word;
    for (wchar_t c : name) {
      if (!IsNameCharacter(c)) return true;
      word += AsciiLower(c);
    }
    return words_.contains(word);
  }

 private:
  std::unordered_set<std::wstring> words_;
  bool complete_ = true;
};

}  // namespace

std::wstring CalledProcCode(std::wstring_view code, const Procs& procs) {
  std::vector<const Proc*> waiting;
  for (const auto& entry : procs) {
    const Proc& proc = *entry.item;
    if (!proc.Name().empty() && !proc.SourceText().empty()) waiting.push_back(&proc);
  }
  std::wstring taken;
  // Each round looks for calls in what the last round took, until nothing new is called.
  // Only names that are words of the searched text are looked for, so a page of many
  // procedures is not searched once per procedure.
  std::wstring searched(code);
  while (!searched.empty() && !waiting.empty()) {
    std::wstring found;
    const NameWords words(searched);
    for (auto it = waiting.begin(); it != waiting.end();) {
      const Proc& proc = **it;
      if (!words.MayHold(proc.Name()) ||
          !RegExp(LR"(\b)" + EscapeRegExp(proc.Name()) + LR"(\b)", false, true).Test(searched)) {
        ++it;
        continue;
      }
      // A procedure whose code is still in the page was read with it.
      if (code.find(proc.SourceText()) == std::wstring_view::npos) {
        found += L"<%\r\n";
        found += proc.SourceText();
        found += L"\r\n%>\r\n";
      }
      it = waiting.erase(it);
    }
    taken += found;
    searched = std::move(found);
  }
  return taken;
}

void ExpandProcs(std::wstring& processed_text, Procs& extracted, bool remove, bool parse_anchors,
                 const ProcExpansionHooks& hooks) {
  WithErrorContext(L"File::ExpandProcs::", [&] {
    std::vector<std::shared_ptr<Proc>> procs;
    procs.reserve(extracted.Count());
    for (const auto& entry : extracted)
      procs.push_back(entry.item);
    const std::wstring total = ToText(static_cast<long long>(procs.size()));
    size_t n = 0;
    NameWords words(processed_text);
    for (std::shared_ptr<Proc> proc : procs) {
      ++n;
      if (n % 25 == 0 && hooks.current_status) {
        hooks.current_status(L"Currently processing procedure " +
                             ToText(static_cast<long long>(n)) + L" of " + total);
      }
      YieldToHost();
      if (!proc->HasHTMLItems() && !proc->UsesForms() && !proc->UsesHTML()) continue;
      if (!words.MayHold(proc->Name())) continue;
      const size_t expanded = ExpandProcCalls(processed_text, *proc);
      if (expanded == 0) continue;
      words.Add(proc->SourceText());
      if (remove) {
        extracted.Remove(proc->Key());
      } else if (proc->UsesHTML() && !proc->UsesForms() && parse_anchors && hooks.parse_anchors) {
        proc = extracted.OwnProc(proc);
        const std::wstring framed = L"\r\n" + proc->SourceText() + L"\r\n";
        proc->SetHTMLItems(hooks.parse_anchors(RemoveASPTokenGroupOut(L"<%" + framed + L"%>")));
        proc->SetSourceText(MaskAnchors(framed));
      }
    }
  });
}

}  // namespace quillet
