// How fast the regular-expression layer scans a large page for the block delimiters, the
// engine's hottest pattern: Global and IgnoreCase over a generated 1 MB page.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/regexp/regexp.h"

namespace quillet {
namespace {

constexpr wchar_t kBlockDelimiters[] = L"<%@?|%>|<script\\b|</script>|%>$|<!--|-->|-->$";

// About 1 MB of characters of a typical page: markup, ASP blocks, client scripts and
// comments, with some text outside ASCII.
std::wstring GeneratePage(size_t characters) {
  static const std::wstring kChunk =
      L"<html><head><title>Bestellübersicht</title>\r\n"
      L"<!-- page header -->\r\n"
      L"<SCRIPT language=\"JavaScript\">function check(f) { return f.name.value != \"\"; }"
      L"</script>\r\n"
      L"</head><body>\r\n"
      L"<% Dim rs : Set rs = Server.CreateObject(\"ADODB.Recordset\") %>\r\n"
      L"<form method=post action=\"order.asp\"><input type=text name=\"name\" value=\"<%= "
      L"Request.Form(\"name\") %>\"></form>\r\n"
      L"<p>Preise in € und £ — Überblick über alle Bestellungen des Monats.</p>\r\n"
      L"<table><tr><td>Artikel</td><td>Menge</td></tr></table>\r\n"
      L"<% If Session(\"user\") <> \"\" Then Response.Write \"Hallo\" End If %>\r\n"
      L"</body></html>\r\n";
  std::wstring page;
  page.reserve(characters + kChunk.size());
  while (page.size() < characters)
    page += kChunk;
  page.resize(characters);
  return page;
}

void BM_ExecuteBlockDelimiters(benchmark::State& state) {
  const std::wstring page = GeneratePage(1 << 20);
  RegExp re(kBlockDelimiters, /*global=*/true, /*ignore_case=*/true);
  size_t matches = 0;
  for (auto _ : state) {
    const RegExpMatches found = re.Execute(page);
    matches = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size() * sizeof(wchar_t)));
}
BENCHMARK(BM_ExecuteBlockDelimiters)->Unit(benchmark::kMillisecond);

// A fresh RegExp per use, as the engine creates them: the pattern cache keeps this cheap.
void BM_FreshRegExpTest(benchmark::State& state) {
  const std::wstring text = L"<% x = 1 %>";
  for (auto _ : state) {
    RegExp re;
    re.SetPattern(kBlockDelimiters);
    re.SetIgnoreCase(true);
    benchmark::DoNotOptimize(re.Test(text));
  }
}
BENCHMARK(BM_FreshRegExpTest);

}  // namespace
}  // namespace quillet
