#include "engine/analysis/proc_expansion.h"

#include <vector>

#include "engine/analysis/globals.h"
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

std::wstring CalledProcCode(std::wstring_view code, const Procs& procs) {
  std::vector<const Proc*> waiting;
  for (const auto& entry : procs) {
    const Proc& proc = *entry.item;
    if (proc.Name().empty() || proc.SourceText().empty()) continue;
    if (code.find(proc.SourceText()) != std::wstring_view::npos) continue;
    waiting.push_back(&proc);
  }
  std::wstring taken;
  // Each round looks for calls in what the last round took, until nothing new is called.
  std::wstring searched(code);
  while (!searched.empty() && !waiting.empty()) {
    std::wstring found;
    for (auto it = waiting.begin(); it != waiting.end();) {
      const RegExp call(LR"(\b)" + EscapeRegExp((*it)->Name()) + LR"(\b)", false, true);
      if (!call.Test(searched)) {
        ++it;
        continue;
      }
      found += L"<%\r\n";
      found += (*it)->SourceText();
      found += L"\r\n%>\r\n";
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
    for (const std::shared_ptr<Proc>& proc : procs) {
      ++n;
      if (n % 25 == 0 && hooks.current_status) {
        hooks.current_status(L"Currently processing procedure " +
                             ToText(static_cast<long long>(n)) + L" of " + total);
      }
      YieldToHost();
      if (!proc->HasHTMLItems() && !proc->UsesForms() && !proc->UsesHTML()) continue;
      const size_t expanded = ExpandProcCalls(processed_text, *proc);
      if (expanded == 0) continue;
      if (remove) {
        extracted.Remove(proc->Key());
      } else if (proc->UsesHTML() && !proc->UsesForms() && parse_anchors && hooks.parse_anchors) {
        const std::wstring framed = L"\r\n" + proc->SourceText() + L"\r\n";
        proc->SetHTMLItems(hooks.parse_anchors(RemoveASPTokenGroupOut(L"<%" + framed + L"%>")));
        proc->SetSourceText(MaskAnchors(framed));
      }
    }
  });
}

}  // namespace quillet
