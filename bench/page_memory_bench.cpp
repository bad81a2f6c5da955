// Memory per input byte: the peak of the engine's own allocations while the generator
// documents one large page (1 to 8 MB, as many lines or as one single line), divided by the
// page's size in bytes, with every analysis option on and the source listing coloured. Every C++
// allocation of the program is counted through the global operator new, so the figure is exact and
// needs no sampling.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/frame/html_generator.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace {

// g_current is the bytes held through the replaced operators, counted by malloc_usable_size and so
// possibly above the requested sizes; g_peak is the highest g_current seen since the last reset.
std::atomic<size_t> g_current{0};
std::atomic<size_t> g_peak{0};

// A zero-size request becomes one byte, so a distinct non-null pointer comes back. A null from
// malloc throws bad_alloc, as operator new requires. On failure compare_exchange_weak reloads
// peak, so the loop ends once the stored peak is at least now, even if another thread raised it.
void* Allocate(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const size_t now = g_current += malloc_usable_size(p);
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

// The usable size is read before free, since the block can't be queried afterwards; this subtracts
// the same amount Allocate added.
void Release(void* p) {
  if (p == nullptr) return;
  g_current -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
// The sized forms ignore the given size and go through Release, so the count stays in step with
// what Allocate recorded.
void operator delete(void* p, size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  Release(p);
}

namespace quillet {
namespace {

namespace fs = std::filesystem;

// A typical server page, as in the preprocessing benchmark.
const std::string kChunk =
    "<html><head><title>Orders</title>\r\n"
    "<script language=\"JavaScript\">function check(f) { return f.name.value != \"\"; }"
    "</script>\r\n"
    "</head><body>\r\n"
    "<%\r\n"
    "' read the posted order\r\n"
    "With Request\r\n"
    "  strName = .Form(\"name\")\r\n"
    "  lngId = CLng(.QueryString(\"id\"))\r\n"
    "End With\r\n"
    "Response.Write \"<a href=\"\"order.asp?id=\" & lngId & \"\"\">\" & "
    "Server.HTMLEncode(strName) & \"</a>\"\r\n"
    "If Session(\"user\") <> \"\" Then Response.Write \"Hello \" + Session(\"user\")\r\n"
    "%>\r\n"
    "<form method=post action=\"save.asp\"><input type=text name=\"qty\" value=\"1\">\r\n"
    "<table><tr><td><%= rs(\"name\") %></td><td>Quantity</td></tr></table>\r\n"
    "</form></body></html>\r\n";

void DocumentPage(benchmark::State& state, bool one_line) {
  SetInstallFolder(FromUtf8(fs::read_symlink("/proc/self/exe").parent_path().string()));
  ResetLogForTesting(L"/dev/null");
  char pattern[] = "/tmp/quillet-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  fs::create_directory(root / "out");
  std::string chunk = kChunk;
  // Newlines turn into spaces rather than being removed, so the page size is the same for both
  // shapes.
  if (one_line) {
    for (char& c : chunk) {
      if (c == '\r' || c == '\n') c = ' ';
    }
  }
  std::string page;
  // range(0) is in MiB: an Arg of 4 asks for 4 << 20 = 4194304 bytes, and the loop below
  // overshoots that by less than one chunk.
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  while (page.size() < size)
    page += chunk;
  std::ofstream(root / "page.asp", std::ios::binary) << page;

  for (auto _ : state) {
    // The page string and anything else already alive are part of before. Resetting the peak to it
    // means the difference counts only what the generator adds during this iteration.
    const size_t before = g_current.load();
    g_peak = before;
    {
      HTMLGenerator g;
      GeneratorOptions& o = g.options();
      o.SilentMode = true;
      o.DestinationPath = FromUtf8((root / "out").string());
      o.ParseRequestGeneric = o.ParseRequestForm = o.ParseRequestQueryString = true;
      o.ParseSession = o.ParseAnchor = o.ParseHTMLForm = true;
      o.ParseCookies = o.ParseApplication = o.ParseRedirect = o.ParseFrames = true;
      o.ParseImageMaps = o.ParseClientScript = o.OutputMethods = o.OutputObjects = true;
      o.ExpandProcs = o.GuessHyperLinks = true;
      o.SessionName = L"session";
      o.SessionDefaultProperty = L"contents";
      o.IncludeSource = true;
      g.SetColorize(true);
      g.SetSourcePath(FromUtf8(root.string()));
      o.FileName = L"page.asp";
      g.ProcessFile(L"");
      g.WriteOutput();
    }
    // If the peak rose 40 MiB over a 1 MiB page, peak_MB is 40 and bytes_per_input_byte is about
    // 40.
    state.counters["peak_MB"] = static_cast<double>(g_peak.load() - before) / (1 << 20);
    state.counters["bytes_per_input_byte"] =
        static_cast<double>(g_peak.load() - before) / static_cast<double>(page.size());
  }
  // The error_code overload keeps a failed cleanup from throwing.
  std::error_code ec;
  fs::remove_all(root, ec);
}

void BM_PageOfLines(benchmark::State& state) {
  DocumentPage(state, false);
}
// One iteration per size, since each pass documents the whole page. The single-line variant stops
// at 4 MiB.
BENCHMARK(BM_PageOfLines)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SingleLinePage(benchmark::State& state) {
  DocumentPage(state, true);
}
BENCHMARK(BM_SingleLinePage)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace quillet
