// The redirection scan of the element parser: the target of every Response.Redirect in the
// page's server script.
#include <algorithm>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/masking.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Finds the server-side redirections in a page's script and records each one as a redirect item
// keyed by its target address. For each match of the pattern, ParseRedirects cuts out the argument
// text, lets an ASPParser rewrite it, and splits it into an address and a query. It then adds an
// item whose query parameters come from AddQueryItems. The shared stage string is updated before
// every step, so an error raised inside WithErrorContextDetail names the step that was running.
// Number turns a count into text for keys, titles and stages.
std::wstring Number(size_t n) {
  return ToText(static_cast<long long>(n));
}

}  // namespace

void InlineHTMLParser::ParseRedirects(std::wstring_view pattern, std::wstring_view text) {
  if (!parse_redirect_) return;
  std::wstring stage = L"(Tag: " + std::wstring(pattern) + L")";
  WithErrorContextDetail(L"InlineHTMLParser::ParseRedirects::", stage, [&] {
    const RegExpMatches found = AllMatches(text, pattern);
    ASPParser asp;
    asp.SetSourceFile(file_name_);
    for (size_t i = 1; i <= found.size(); ++i) {
      YieldToHost();
      const RegExpMatch& match = found[i - 1];
      stage = L"(Match: " + Number(i) + L" of  " + Number(found.size()) + L")";
      // The argument: the rest of its line, before the end of its script block ("%>" ends
      // the block wherever it stands) and before an apostrophe comment. It never runs into
      // the next redirection.
      const size_t from = match.FirstIndex + match.Length;
      // Stopping at the next match keeps one argument from swallowing the next redirection; max
      // keeps bound from falling before from when matches overlap, which would make bound - from
      // wrap around.
      const size_t bound = i < found.size() ? std::max(found[i].FirstIndex, from) : text.size();
      std::wstring argument = Trim(text.substr(from, bound - from));
      // The pattern can consume the opening parenthesis of the call form, so it is put back. A
      // bare "Response.Redirect(" then gives "(" and an empty address.
      if (EndsWith(match.Value, L"(")) argument.insert(0, L"(");
      // InStr is 1-based and returns 0 when absent, so Left(argument, n - 1) keeps what comes
      // before the hit.
      if (const size_t line_end = InStr(argument, L"\r\n"); line_end > 1) {
        argument = Trim(Left(argument, line_end - 1));
      }
      if (const size_t block_end = InStr(argument, L"%>"); block_end != 0) {
        argument = Trim(Left(argument, block_end - 1));
      }
      // An apostrophe at position 1 is left in place, so only a later one ends the argument as a
      // comment.
      if (const size_t comment = InStr(argument, L"'"); comment > 1) {
        argument = Trim(Left(argument, comment - 1));
      }

      stage = L"(Adjusting....)";
      std::wstring target = L" " + asp.AdjustResponse(argument);
      stage = L"(Token Processing....)";
      RemoveASPTokenGroup(target);
      target = Trim(target);

      stage = L"(Getting href key: " + target + L"....)";
      HrefParts link;
      if (StartsWith(target, L"\"")) {
        link = SplitHref(L"\"", target, 2);
      } else if (StartsWith(target, L"'")) {
        link = SplitHref(L"'", target, 2);
      } else {
        link = SplitHref(L"", target, 1);
      }

      stage = L"(Testing existence: " + link.location + L")";
      std::wstring key = link.location;
      // A repeated address gets a counted key. For a second "x.asp", the first item's count goes
      // from 1 to 2, and the new item is added as "x.asp #2".
      if (redirects_.Exists(key)) {
        stage = L"(Item: " + link.location + L"  Exists)";
        const auto first = redirects_.Item(key);
        first->SetDuplicateCount(first->DuplicateCount() + 1);
        key += L" #" + Number(static_cast<size_t>(first->DuplicateCount()));
      } else if (key.empty()) {
        // An empty address is numbered by the collection's size plus one, so the first such item
        // in an empty collection becomes "Redirection #1".
        key = L"Redirection #" + Number(redirects_.Count() + 1);
      }

      stage = L"(Adding: " + key + L")";
      WriteLog(L"Found redirection [" + key + L"] in file [" + file_name_ + L"]", kLogFoundItems);
      const auto item = redirects_.Add(key);
      item->SetDuplicateCount(1);
      // The title counts matches (i), not items in the collection.
      item->SetTitle(L"Redirection #" + Number(i));
      item->SetName(L"");
      item->SetAction(link.location);
      item->SetDescription(L"");
      AddQueryItems(link.query, *item);
    }
  });
}

}  // namespace quillet
