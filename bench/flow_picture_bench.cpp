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

}  // namespace
}  // namespace quillet
