// How fast a page goes through the whole ASP preprocessing (comments out, With blocks,
// Response.Write rewriting, With blocks again, client script out) over a generated 1 MB page
// of lines, and over a 1 MB page that is one single line.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/analysis/asp_parser.h"
#include "engine/common/log.h"
#include "tests/support/preprocess_steps.h"

namespace quillet {
namespace {

// A typical server page: markup, a With block, Response.Write statements with
// concatenations and continuation lines, comments, client script and a script library.
const std::wstring kChunk =
    L"<html><head><title>Bestellübersicht</title>\r\n"
    L"<!-- page header -->\r\n"
    L"<script language=\"JavaScript\">function check(f) { return f.name.value != \"\"; }"
    L"</script>\r\n"
    L"<script src=\"lib.js\"></script>\r\n"
    L"</head><body>\r\n"
    L"<%\r\n"
    L"' read the posted order\r\n"
    L"With Request\r\n"
    L"  strName = .Form(\"name\")\r\n"
    L"  lngId = CLng(.QueryString(\"id\"))\r\n"
    L"End With\r\n"
    L"Response.Write \"<a href=\"\"order.asp?id=\" & lngId & \"\"\">\" & "
    L"Server.HTMLEncode(strName) & \"</a>\"\r\n"
    L"Response.Write \"<form method=post action=\"\"save.asp\"\">\" & _\r\n"
    L"  \"<input type=text name=\"\"qty\"\" value=\"\"\" & rs(\"qty\") & \"\"\">\"\r\n"
    L"If Session(\"user\") <> \"\" Then Response.Write \"Hallo \" + Session(\"user\")\r\n"
    L"%>\r\n"
    L"<p>Preise in € und £ — Überblick über alle Bestellungen des Monats.</p>\r\n"
    L"<table><tr><td><%= rs(\"name\") %></td><td>Menge</td></tr></table>\r\n"
    L"</form></body></html>\r\n";

std::wstring GeneratePage(size_t characters, bool one_line) {
  std::wstring chunk = kChunk;
  if (one_line) {
    // Without line breaks every statement runs to the next "%>" or statement.
    for (wchar_t& c : chunk) {
      if (c == L'\r' || c == L'\n') c = L' ';
    }
  }
  std::wstring page;
  page.reserve(characters + chunk.size());
  while (page.size() < characters) page += chunk;
  return page;
}

void RunPreprocess(benchmark::State& state, bool one_line) {
  // The messages of odd statements are written at level 0; keep them out of the real log.
  ResetLogForTesting(L"/dev/null");
  const std::wstring page = GeneratePage(1 << 20, one_line);
  ASPParser parser;
  parser.SetSourceFile(L"/site/order.asp");
  size_t processed_size = 0;
  for (auto _ : state) {
    std::wstring client;
    const std::wstring processed = testing::PreprocessPage(parser, page, client);
    processed_size = processed.size();
    benchmark::DoNotOptimize(processed.data());
  }
  state.counters["processed_chars"] = static_cast<double>(processed_size);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size() * sizeof(wchar_t)));
}

void BM_PreprocessPage(benchmark::State& state) { RunPreprocess(state, false); }
BENCHMARK(BM_PreprocessPage)->Unit(benchmark::kMillisecond);

void BM_PreprocessSingleLinePage(benchmark::State& state) { RunPreprocess(state, true); }
BENCHMARK(BM_PreprocessSingleLinePage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet
