// Feeds arbitrary comment text through every documentation tag pass: the page description,
// the variable and database object tags, the item tags of the element parser (on found items
// and in annotate-only mode), the site-wide tag text and the configuration sections. No text
// may crash, hang or make a pass raise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/analysis/annotate_mode.h"
#include "engine/analysis/global_help_text.h"
#include "engine/analysis/morvane_tag.h"
#include "engine/analysis/page_help.h"
#include "engine/analysis/tag_patterns.h"
#include "engine/common/attributes.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/output/found_items_html.h"
#include "fuzz/fuzz_page.h"
#include "fuzz/quiet_log.h"
#include "platform/error/error.h"

namespace quillet {
namespace {

void ItemTags(const std::wstring& text, bool annotate_only) {
  InlineHTMLParser parser;
  parser.SetParseAnchor(true);
  parser.SetParseHTMLForm(true);
  parser.SetParseFrames(true);
  parser.SetParseImageMaps(true);
  parser.SetParseRedirect(true);
  parser.SetAnnotateOnly(annotate_only);
  if (!annotate_only) {
    parser.Anchors().Add(L"a")->Elements().Add(L"b", L"");
    parser.Forms().Add(L"a")->Elements().Add(L"b", L"");
    parser.ImageMaps().Add(L"a")->SubItems().Add(L"b");
    parser.Redirects().Add(L"a");
    parser.Frames().Add(L"a");
  }
  parser.AddHelp(text);
  (void)ItemsSectionHTML(parser.Anchors(), L"", nullptr);
  (void)ItemsSectionHTML(parser.Forms(), L"", nullptr);
  (void)ImageMapsSectionHTML(parser.ImageMaps(), L"", nullptr);
}

void Run(const std::wstring& text) {
  const bool annotate_only = CheckOverride(text, false);
  (void)PageDescriptionTags(text);
  PageVariables variables = PageVariables::New();
  variables.SessionVariables->Add(L"a", L"");
  Attributes objects;
  AddVariableTags(text, variables, objects,
                  VariableTagOptions{true, true, true, true, true, true, true}, annotate_only);
  ItemTags(text, false);
  ItemTags(text, true);
  const std::wstring global = LoadGlobalHelpData(text);
  (void)PageDescriptionTags(global);
  (void)FindKeyedTags(text, L"##SV_BEGIN", 1);
  (void)FindKeyedTags(text, L"##QIM_BEGIN", 3);
  std::wstring section = text;
  ProcessMorvaneTag(section, L"SQL");
}

}  // namespace
}  // namespace quillet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillet;
  QuietLog();
  try {
    Run(PageOf(data, size));
  } catch (const EngineError& e) {
    fprintf(stderr, "a tag pass raised: %s\n", e.what());
    abort();
  }
  return 0;
}
