// Feeds arbitrary pages through the element parser: the text preparation, every scan (with
// identification by name and by id) and the rendering of what was found. No page may crash,
// hang or make a scan raise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/elements/inline_html_parser.h"
#include "engine/elements/state_variable_parser.h"
#include "engine/output/found_items_html.h"
#include "fuzz/fuzz_page.h"
#include "fuzz/quiet_log.h"
#include "platform/error/error.h"
#include "platform/text/markers.h"

namespace quillet {
namespace {

void Scan(const std::wstring& page, bool by_id) {
  InlineHTMLParser parser;
  parser.SetParseAnchor(true);
  parser.SetParseHTMLForm(true);
  parser.SetParseFrames(true);
  parser.SetParseImageMaps(true);
  parser.SetParseRedirect(true);
  parser.SetIdentifyById(by_id);
  parser.SetStatusCallback([](const std::wstring&) {});
  const std::wstring masked = parser.PrepareText(L"page.asp", L"/site", page);
  parser.ParseRedirects(kRedirectPattern, page);
  parser.ParseAnchors(masked);
  parser.ParseImageMaps(masked);
  parser.ParseFrames(masked);
  parser.ParseForms(masked);
  (void)parser.Title(masked);
  parser.SetGuessHyperLinks(true);
  (void)ItemsSectionHTML(parser.Anchors(), L"", nullptr);
  (void)ItemsSectionHTML(parser.Forms(), L"", nullptr);
  (void)ItemsSectionHTML(parser.Redirects(), L"", nullptr);
  (void)ItemsSectionHTML(parser.Frames(), L"", nullptr);
  (void)ImageMapsSectionHTML(parser.ImageMaps(), L"", nullptr);
}

}  // namespace
}  // namespace quillet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillet;
  QuietLog();
  const std::wstring page = PageOf(data, size);
  try {
    Scan(page, false);
    Scan(page, true);
  } catch (const EngineError& e) {
    fprintf(stderr, "a scan raised: %s\n", e.what());
    abort();
  }
  return 0;
}
