// Feeds arbitrary bytes, decoded as a source page, through the block cutter in both modes
// (plain and as a script library) and the comment extraction, checking that the blocks
// always join back to the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/analysis/masking.h"
#include "engine/analysis/text_blocks.h"
#include "fuzz/quiet_log.h"
#include "platform/error/error.h"
#include "platform/text/encoding.h"

namespace {

void Run(const std::wstring& text, bool library, bool short_mode) {
  quillet::TextBlocks blocks;
  try {
    blocks.SectionByType(text, library, library ? quillet::eJScript : 0, short_mode);
  } catch (const quillet::EngineError&) {
    // A script start tag with no end fails by design; the blocks made so far stay.
    return;
  }
  if (quillet::UnmaskScriptEscapes(blocks.JoinFromTokens()) != text &&
      text.find_first_of(L"\uE0B5\uE0B6\uE0B7") == std::wstring::npos) {
    std::abort();  // the blocks must give the page back
  }
  // The comments are taken out as the file loader takes them.
  std::wstring comments, code;
  blocks.TakeComments(comments, code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quillet::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text =
      quillet::DecodeSourceText(std::string_view(reinterpret_cast<const char*>(data), size));
  Run(text, false, true);
  Run(text, false, false);
  Run(text, true, true);
  return 0;
}
