// Feeds arbitrary pages through the ASP preprocessing, step by step and as a whole. No page
// may crash, hang or make a step raise, except the one error the block model defines (a
// script start tag with neither ">" nor a later "<%"); the measured and the one-by-one
// operand reading of Response.Write arguments must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/analysis/asp_parser.h"
#include "fuzz/fuzz_page.h"
#include "fuzz/quiet_log.h"
#include "platform/error/error.h"
#include "platform/text/markers.h"
#include "platform/text/text.h"
#include "tests/support/preprocess_steps.h"

namespace quillet {

class ASPParserTestPeer {
 public:
  static std::wstring AdjustResponseMeasuredOneByOne(const ASPParser& parser,
                                                     std::wstring_view argument) {
    return parser.AdjustResponseWith(argument, false);
  }
};

namespace {

[[noreturn]] void Fail(const char* step, const EngineError& e) {
  fprintf(stderr, "%s raised: %s\n", step, e.what());
  abort();
}

}  // namespace
}  // namespace quillet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillet;
  QuietLog();
  const std::wstring page = PageOf(data, size);
  ASPParser parser;
  parser.SetSourceFile(L"/site/fuzz.asp");
  std::wstring client;
  try {
    parser.PrepareWithBlocks(page);
  } catch (const EngineError& e) {
    Fail("PrepareWithBlocks", e);
  }
  try {
    parser.ExpandResponseWrites(page);
  } catch (const EngineError& e) {
    Fail("ExpandResponseWrites", e);
  }
  try {
    parser.ExtractClientScript(page, client);
  } catch (const EngineError& e) {
    Fail("ExtractClientScript", e);
  }
  if (page.size() < 256) {
    try {
      const std::wstring measured = parser.AdjustResponse(page);
      const std::wstring one_by_one =
          ASPParserTestPeer::AdjustResponseMeasuredOneByOne(parser, page);
      if (measured != one_by_one) {
        fprintf(stderr, "AdjustResponse readings differ\n");
        abort();
      }
    } catch (const EngineError& e) {
      Fail("AdjustResponse", e);
    }
  }
  try {
    testing::PreprocessPage(parser, page, client);
  } catch (const EngineError& e) {
    if (!StartsWith(e.Description(), L"TextBlocks::SectionByType::")) Fail("PreprocessPage", e);
  }
  return 0;
}
