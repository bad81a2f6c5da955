/*
 * Finds each "<script" in a page's text, reads its runat and language attributes from the start
 * tag, and appends a block holding its 1-based Start and End, its execution and its language to
 * the keyed collection. GetClientLanguageByPosition then scans those blocks in order for the first
 * one that strictly holds a position. Keys come from the count before each Add, so repeated
 * ParseString calls add to the blocks already stored.
 */
#include "engine/elements/script_blocks.h"

#include "engine/analysis/attribute_reader.h"
#include "engine/analysis/forward_search.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kScriptOpen = L"<script";
constexpr std::wstring_view kScriptClose = L"</script>";

// Maps a lower-cased language value. An empty value (no language attribute, as in "<script
// type=...>") gives JScript, a value starting "vbs" gives VBScript, and values starting "java" or
// "ecma" or exactly "jscript" give JScript, so "jscript.encode" falls to other.
int32_t LanguageOf(std::wstring_view value) {
  const std::wstring language = LCase(value);
  if (language.empty()) return eClientJScript;
  if (StartsWith(language, L"vbs")) return eClientVBScript;
  if (StartsWith(language, L"java") || StartsWith(language, L"ecma") || language == L"jscript")
    return eClientJScript;
  return eClientOtherLanguage;
}

}  // namespace

std::shared_ptr<ScriptBlock> ScriptBlocks::Add(std::wstring_view key) {
  auto block = std::make_shared<ScriptBlock>();
  block->Key = Trim(key);
  return blocks_.Add(key, std::move(block));
}

void ScriptBlocks::ParseString(std::wstring_view text) {
  WithErrorContext(L"ScriptBlocks::ParseString::", [&] {
    RegExp regexp(L"<script", true, true);
    const RegExpMatches matches = regexp.Execute(text);
    if (matches.empty()) return;
    // The tag matches are already collected; the object is reused to read attributes, and since it
    // is no longer global a later Execute on it yields at most the first match.
    regexp.SetGlobal(false);

    scan::NextFinder tag_end(text, L">");
    scan::NextFinder element_end(text, kScriptClose);
    size_t count = 0;
    for (const RegExpMatch& match : matches) {
      // Hands control to the host once every 25 tags (at the 25th, 50th, and so on) on long pages.
      if (++count % 25 == 0) YieldToHost();
      const size_t start = match.FirstIndex;  // 0-based
      const size_t attributes_from = start + kScriptOpen.size();
      // The attributes run from just after "<script" to the next ">". For "<script language=vbs>"
      // that is " language=vbs", whose leading blank meets the \s+ the attribute patterns require.
      const size_t gt = tag_end.From(attributes_from);
      std::wstring_view attributes;
      if (gt == std::wstring_view::npos) {
        WriteLog(L"ParseString: No end on object  File:" + file_name_);
        attributes = text.substr(attributes_from);
      } else {
        attributes = text.substr(attributes_from, gt - attributes_from);
      }
      // A bare "<script>" is a client block too: a browser runs it as JavaScript.

      const std::wstring run_at = ExtractItemFromObject(regexp, L"\\s+runat\\s*=\\s*", attributes);
      const std::wstring language =
          ExtractItemFromObject(regexp, L"\\s+language\\s*=\\s*", attributes);
      // Searched from this tag's start, so the element ends at the first "</script>" after its own
      // tag.
      const size_t close = element_end.From(start);

      // Count is read before Add, so after three stored blocks the next key is "Block #4".
      const std::shared_ptr<ScriptBlock> block = Add(L"Block #" + ToText(Count() + 1));
      // Stored positions are 1-based: a tag at index 0 gets Start 1, and End is the 1-based
      // position of the "<" of "</script>".
      block->Start = static_cast<int32_t>(start + 1);
      block->End =
          static_cast<int32_t>(close == std::wstring_view::npos ? text.size() + 1 : close + 1);
      block->Execution = LCase(run_at) == L"server" ? eScriptOnServer : eScriptOnClient;
      block->Language = LanguageOf(language);
    }
  });
}

int32_t ScriptBlocks::GetClientLanguageByPosition(int32_t position) const {
  return WithErrorContext(L"ScriptBlocks::GetClientLanguageByPosition::", [&]() -> int32_t {
    for (const auto& entry : blocks_) {
      const ScriptBlock& block = *entry.item;
      // The bounds are strict, so the "<" of "<script" and the "<" of "</script>" lie outside the
      // block. The first block that holds the position decides, even when it is a server block.
      if (block.Start < position && position < block.End) {
        return block.Execution == eScriptOnClient ? block.Language : eNotClientScript;
      }
    }
    return eNotClientScript;
  });
}

}  // namespace quillet
