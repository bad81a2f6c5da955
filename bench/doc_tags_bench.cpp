// The documentation tag passes over comment text of N tags: ordinary tags of every family,
// tags whose keys never close, unterminated blocks, and one line of N "^^". Each figure
// should grow linearly with N.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/analysis/page_help.h"
#include "engine/common/attributes.h"
#include "engine/elements/inline_html_parser.h"

namespace quillet {
namespace {

// Builds n back-to-back copies of piece, reserving the full length first so the appends never
// reallocate; n of zero gives an empty string.
std::wstring Repeated(std::wstring_view piece, int64_t n) {
  std::wstring text;
  text.reserve(piece.size() * static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i)
    text += piece;
  return text;
}

// Each iteration runs three passes over the same text: the page description tags (result dropped),
// the variable tags into a new PageVariables and Attributes, and an annotate-only InlineHTMLParser
// with anchors, forms, image maps, redirects and frames turned on.
void RunPasses(benchmark::State& state, const std::wstring& text) {
  for (auto _ : state) {
    (void)PageDescriptionTags(text);
    // New collections each iteration keep entries from accumulating across iterations, which would
    // skew the timing fit.
    PageVariables variables = PageVariables::New();
    Attributes objects;
    AddVariableTags(text, variables, objects,
                    VariableTagOptions{true, true, true, true, true, true, true}, true);
    InlineHTMLParser parser;
    parser.SetParseAnchor(true);
    parser.SetParseHTMLForm(true);
    parser.SetParseImageMaps(true);
    parser.SetParseRedirect(true);
    parser.SetParseFrames(true);
    parser.SetAnnotateOnly(true);
    parser.AddHelp(text);
    // Reading the anchor count keeps the parser's work from being optimized away.
    benchmark::DoNotOptimize(parser.Anchors().Count());
  }
  // N is the repetition count, not the character count, so the fit is per repeated piece.
  state.SetComplexityN(state.range(0));
}

void BM_OrdinaryTags(benchmark::State& state) {
  RunPasses(state, Repeated(L"' ##SV UserID ^^ The clerk.\r\n' ##AN Home ^^ Start.\r\n"
                            L"' ##ANLD Home ^^ /default.asp\r\n' ##QI Home ^^ id ^^ x\r\n"
                            L"' ##RQ_BEGIN page ^^\r\n' The page.\r\n' ##RQ_END\r\n",
                            state.range(0)));
}

// Each piece opens three blocks whose keys never close; the final "/ ^^" is appended once, after
// all N pieces.
void BM_UnclosedKeysAndBlocks(benchmark::State& state) {
  RunPasses(state, Repeated(L"' ##SV_BEGIN a.b c.d ##AN_BEGIN x ##BD_BEGIN y\r\n", state.range(0)) +
                       L"/ ^^");
}

// Everything sits on one line with no line break: for N of 256 the text holds 256 "^^" separators
// after the opening tag.
void BM_OneLineOfCarets(benchmark::State& state) {
  RunPasses(state, L"' ##QIM_BEGIN a " + Repeated(L"^^ b ", state.range(0)));
}

// A multiplier of 4 from 256 to 16384 gives four sizes: 256, 1024, 4096 and 16384.
BENCHMARK(BM_OrdinaryTags)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
BENCHMARK(BM_UnclosedKeysAndBlocks)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
BENCHMARK(BM_OneLineOfCarets)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
}  // namespace quillet
