// Inputs that once cost the square of their size, or grew without bound, run through the
// generator as in a real run: one ASP block of N request and session lines, a page of N
// procedures, the "Applies to" listings of N request variables, and levels of ten repeated
// includes. Each figure should grow linearly with N (the include levels: stay bounded).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/frame/html_generator.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// A fresh folder holding one generated site (and an output folder), removed afterwards.
class BenchSite {
 public:
  BenchSite() {
    char pattern[] = "/tmp/quillet-bench-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fs::create_directory(root_ / "site");
    fs::create_directory(root_ / "out");
  }
  ~BenchSite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / "site" / name, std::ios::binary) << text;
  }
  std::wstring Site() const { return FromUtf8((root_ / "site").string()); }
  std::wstring Out() const { return FromUtf8((root_ / "out").string()); }

 private:
  fs::path root_;
};

// The engine reads its templates from its install folder: the build's bin folder, which
// holds this program too.
void UseBuildInstallFolder() {
  SetInstallFolder(FromUtf8(fs::read_symlink("/proc/self/exe").parent_path().string()));
  // The level-0 messages of odd pages stay out of the real log.
  ResetLogForTesting(L"/dev/null");
}

void Configure(HTMLGenerator& g, const BenchSite& site) {
  GeneratorOptions& o = g.options();
  o.SilentMode = true;
  o.DestinationPath = site.Out();
  o.ProjectName = L"Bench";
  o.ParseRequestGeneric = true;
  o.ParseRequestForm = true;
  o.ParseRequestQueryString = true;
  o.ParseSession = true;
  o.SessionName = L"session";
  o.SessionDefaultProperty = L"contents";
  o.ParseAnchor = true;
  o.ParseHTMLForm = true;
  g.SetSourcePath(site.Site());
}

// One ASP block of N lines, each reading a request and a session variable.
void BM_RequestLinesInOneBlock(benchmark::State& state) {
  UseBuildInstallFolder();
  BenchSite site;
  std::string page = "<html><body>\r\n<%\r\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::string n = std::to_string(i);
    page += "x" + n + " = Request(\"f" + n + "\") & Session(\"s" + n + "\")\r\n";
  }
  page += "%>\r\n</body></html>\r\n";
  site.Write("page.asp", page);
  for (auto _ : state) {
    HTMLGenerator g;
    Configure(g, site);
    g.options().FileName = L"page.asp";
    g.ProcessFile(L"");
    benchmark::DoNotOptimize(g.GetWebPages().Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RequestLinesInOneBlock)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A page of N procedures that write HTML, each called once, with the procedure options on.
void BM_Procedures(benchmark::State& state) {
  UseBuildInstallFolder();
  BenchSite site;
  std::string page = "<html><body>\r\n<%\r\n";
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::string n = std::to_string(i);
    page += "Sub Show" + n + "(strName)\r\n  Response.Write \"<a href='p" + n +
            ".asp'>\" & strName & \"</a>\"\r\nEnd Sub\r\n";
  }
  page += "Show0 \"first\"\r\n%>\r\n</body></html>\r\n";
  site.Write("page.asp", page);
  for (auto _ : state) {
    HTMLGenerator g;
    Configure(g, site);
    g.options().OutputMethods = true;
    g.options().ExpandProcs = true;
    g.options().FileName = L"page.asp";
    g.ProcessFile(L"");
    benchmark::DoNotOptimize(g.GetWebPages().Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Procedures)
    ->RangeMultiplier(2)
    ->Range(2000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The page topics and the contents, with the "Applies to" topics of N request variables.
void BM_AppliesToListings(benchmark::State& state) {
  UseBuildInstallFolder();
  BenchSite site;
  std::string page = "<html><body>\r\n";
  for (int64_t i = 0; i < state.range(0); ++i)
    page += "<% x = Request(\"v" + std::to_string(i) + "\") %>\r\n";
  page += "</body></html>\r\n";
  site.Write("page.asp", page);
  for (auto _ : state) {
    state.PauseTiming();
    HTMLGenerator g;
    Configure(g, site);
    g.options().FileName = L"page.asp";
    g.ProcessFile(L"");
    state.ResumeTiming();
    g.WriteOutput();
    g.WriteHHC();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppliesToListings)
    ->RangeMultiplier(2)
    ->Range(500, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Levels of ten repeated includes under one page: each level multiplies the text by ten
// until the expansion limit stops it.
void BM_RepeatedIncludeLevels(benchmark::State& state) {
  UseBuildInstallFolder();
  BenchSite site;
  site.Write("l0.inc", "<% x = Request(\"q\") ' note %><a href=\"a.asp\">a</a>\r\n");
  for (int64_t level = 1; level <= state.range(0); ++level) {
    std::string text;
    for (int i = 0; i < 10; ++i)
      text += "<!--#include file=\"l" + std::to_string(level - 1) + ".inc\"-->\r\n";
    site.Write("l" + std::to_string(level) + ".inc", text);
  }
  site.Write("page.asp", "<!--#include file=\"l" + std::to_string(state.range(0)) + ".inc\"-->");
  size_t processed = 0;
  for (auto _ : state) {
    HTMLGenerator g;
    Configure(g, site);
    g.options().RecurseIncludes = true;
    g.GetIncludes(L"page.asp");
    g.options().FileName = L"page.asp";
    g.ProcessFile(L"");
    processed = g.CurrentFile()->ProcessedText().size();
  }
  state.counters["page_chars"] = static_cast<double>(processed);
}
BENCHMARK(BM_RepeatedIncludeLevels)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
