// What one page's site flow picture costs: the description of a page with eight pages
// leading to it and twelve it leads to (one side over the node limit), laid out and drawn
// as a PNG with its image map (DrawGraph); and the overview of a folder of fifty pages that
// link to each other and to three other folders.
#include <benchmark/benchmark.h>

#include <string>

#include <vector>

#include "engine/output/flow_overview.h"
#include "engine/output/flow_picture.h"
#include "engine/output/site_flow.h"
#include "platform/memory/large_blocks.h"

namespace quillet {
namespace {

SiteFlow OrderPageFlow() {
  SiteFlow flow;
  const std::wstring page = L"shop!order.asp";
  for (int i = 0; i < 8; ++i) {
    flow.Add({L"shop!step_" + std::to_wstring(i) + L".asp", page,
              i % 2 == 0 ? FlowKind::kLink : FlowKind::kForm, i % 2 == 0 ? L"" : L"POST", true,
              L""});
  }
  for (int i = 0; i < 12; ++i) {
    flow.Add({page, L"account!receipt_for_customer_" + std::to_wstring(i) + L".asp",
              i % 3 == 0 ? FlowKind::kRedirect : FlowKind::kLink, L"", true, L""});
  }
  flow.Add(
      {page, L"__inc__shop_library.inc", FlowKind::kInclude, L"", true, L"/inc/shop_library.inc"});
  return flow;
}

void DrawRepeatedly(benchmark::State& state, const FlowPicture& picture) {
  KeepLargeBlocksInHeap();  // as a run sets the heap up
  size_t bytes = 0;
  for (auto _ : state) {
    const GraphPicture drawn = DrawGraph(picture.graph);
    bytes = drawn.png.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_DrawPagePicture(benchmark::State& state) {
  const FlowPicture picture = PageFlowPicture(OrderPageFlow(), L"shop!order.asp");
  DrawRepeatedly(state, picture);
}
BENCHMARK(BM_DrawPagePicture)->Unit(benchmark::kMillisecond);

// A page as the generated large site has them (bench/make_large_site.py): three pages lead
// to it; it leads to seven pages, posts to itself, and takes in six includes and a script
// file and names a page outside; the right side shows three includes in one box and "and 4
// more".
SiteFlow GeneratedSitePageFlow() {
  SiteFlow flow;
  const std::wstring page = L"sec011!page00590.asp";
  for (const wchar_t* from :
       {L"sec011!page00564.asp", L"sec011!page00583.asp", L"sec017!page00861.asp"})
    flow.Add({from, page, FlowKind::kLink, L"", true, L""});
  flow.Add({page, page, FlowKind::kForm, L"POST", true, L""});
  for (const wchar_t* to :
       {L"default.asp", L"sec000!page00000.asp", L"sec011!page00597.asp", L"sec003!page00187.asp",
        L"sec015!page00777.asp", L"sec007!page00367.asp", L"sec019!page00957.asp"})
    flow.Add({page, to, FlowKind::kLink, L"", true, L""});
  for (const wchar_t* include : {L"../inc/lib/lib01.asp", L"../inc/header.inc", L"/inc/db.inc",
                                 L"../inc/util.inc", L"../inc/footer.inc", L"/js/vendor.min.js"})
    flow.Add({page, L"__inc__" + std::wstring(include), FlowKind::kInclude, L"", true, include});
  flow.Add({page, L"/logout.asp", FlowKind::kLink, L"", false, L""});
  return flow;
}

void BM_DrawGeneratedSitePage(benchmark::State& state) {
  const FlowPicture picture = PageFlowPicture(GeneratedSitePageFlow(), L"sec011!page00590.asp");
  DrawRepeatedly(state, picture);
}
BENCHMARK(BM_DrawGeneratedSitePage)->Unit(benchmark::kMillisecond);

void BM_DrawFolderOverview(benchmark::State& state) {
  SiteFlow flow;
  std::vector<std::wstring> pages;
  const auto name = [](const wchar_t* folder, int i) {
    return std::wstring(folder) + L"!page" + std::to_wstring(i) + L".asp";
  };
  for (int i = 0; i < 50; ++i) {
    pages.push_back(name(L"shop", i));
    pages.push_back(name(L"account", i));
    for (int step : {1, 7, 13})
      flow.Add({name(L"shop", i), name(L"shop", (i + step) % 50), FlowKind::kLink, L"", true, L""});
    flow.Add({name(L"shop", i), name(L"shop", (i + 1) % 50), FlowKind::kForm, L"POST", true, L""});
    flow.Add({name(L"shop", i), name(L"account", i), FlowKind::kLink, L"", true, L""});
    flow.Add({name(L"account", i), name(L"shop", i), FlowKind::kRedirect, L"", true, L""});
    flow.Add({name(L"shop", i), L"help!page" + std::to_wstring(i % 5) + L".asp", FlowKind::kWindow,
              L"", true, L""});
  }
  const FlowPicture picture = FolderFlowPicture(flow, pages, L"shop");
  DrawRepeatedly(state, picture);
}
BENCHMARK(BM_DrawFolderOverview)->Unit(benchmark::kMillisecond);

// An overview at the drawing bounds (40 nodes, 120 edges): 38 pages of one folder, each
// linking to the next and the seventh after it and posting to the thirteenth after it, six
// of them linking to another folder and one to a third. The second variant is laid out
// left to right only, as without the width limit.
FlowPicture LargestOverview() {
  SiteFlow flow;
  std::vector<std::wstring> pages;
  const auto name = [](int i) { return L"shop!page" + std::to_wstring(i) + L".asp"; };
  for (int i = 0; i < 38; ++i) {
    pages.push_back(name(i));
    flow.Add({name(i), name((i + 1) % 38), FlowKind::kLink, L"", true, L""});
    flow.Add({name(i), name((i + 7) % 38), FlowKind::kLink, L"", true, L""});
    flow.Add({name(i), name((i + 13) % 38), FlowKind::kForm, L"POST", true, L""});
  }
  for (int i = 0; i < 6; ++i)
    flow.Add({name(i * 6), L"account!page" + std::to_wstring(i) + L".asp", FlowKind::kLink, L"",
              true, L""});
  pages.push_back(L"help!index.asp");
  pages.push_back(L"account!page0.asp");
  return FolderFlowPicture(flow, pages, L"shop");
}

void BM_DrawLargestOverview(benchmark::State& state) {
  DrawRepeatedly(state, LargestOverview());
}
BENCHMARK(BM_DrawLargestOverview)->Unit(benchmark::kMillisecond);

void BM_DrawLargestOverviewLeftToRightOnly(benchmark::State& state) {
  FlowPicture picture = LargestOverview();
  picture.graph.widest = 0;
  DrawRepeatedly(state, picture);
}
BENCHMARK(BM_DrawLargestOverviewLeftToRightOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
