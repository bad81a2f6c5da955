// The preprocessing steps of a page in the order the file loader runs them (comments out,
// With blocks, Response.Write, With blocks again, client script out), without the loader's
// progress events: for tests, benchmarks and fuzzers of the preprocessing as a whole.
#pragma once

#include <string>
#include <string_view>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/text_blocks.h"

namespace quillet::testing {

// The processed text of `text`; inline client script is appended to `client_script`. Raises
// what the steps raise (a script start tag with neither ">" nor a later "<%").
inline std::wstring PreprocessPage(const ASPParser& parser, std::wstring_view text,
                                   std::wstring& client_script) {
  TextBlocks blocks;
  blocks.SectionByType(text, false, 0, true);
  std::wstring comments;
  std::wstring code;
  blocks.TakeComments(comments, code);
  std::wstring work = parser.PrepareWithBlocks(code);
  work = parser.ExpandResponseWrites(work);
  work = parser.PrepareWithBlocks(work);
  return parser.ExtractClientScript(work, client_script);
}

}  // namespace quillet::testing
