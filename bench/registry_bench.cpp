// How the registry copes with a large hive: N keys of class registrations (each with a
// default value and a named one, the shape the component tools write). Reading a value
// again must not parse the file again; parsing and one write must take time linear in the
// file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

std::string HiveText(int keys) {
  std::string text = "Windows Registry Editor Version 5.00\r\n";
  char id[64];
  for (int i = 0; i < keys; ++i) {
    std::snprintf(id, sizeof id, "{%08X-0000-4000-8000-000000000000}", i);
    text += "\r\n[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\";
    text += id;
    text += "]\r\n@=\"Class number ";
    text += std::to_string(i);
    text += "\"\r\n\"ThreadingModel\"=\"Apartment\"\r\n";
  }
  return text;
}

// A registry folder of its own holding a user hive of `keys` keys. With `settled`, waits
// until the file's times are old enough for a read to trust them without comparing bytes.
class LargeHive {
 public:
  explicit LargeHive(int keys, bool settled = false) {
    char pattern[] = "/tmp/quillet-registry-bench-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    std::ofstream(folder_ / "user.reg", std::ios::binary) << HiveText(keys);
    ::setenv("QUILLET_REGISTRY_DIR", folder_.c_str(), 1);
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  ~LargeHive() {
    ::unsetenv("QUILLET_REGISTRY_DIR");
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
};

const std::wstring kLastKey = L"Software\\Classes\\CLSID\\{00000000-0000-4000-8000-000000000000}";

void BM_ParseHive(benchmark::State& state) {
  const std::string text = HiveText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::wstring> warnings;
    Hive hive = ParseHive(text, L"HKEY_CURRENT_USER", L"bench", &warnings);
    benchmark::DoNotOptimize(hive.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseHive)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity();

// A read after the first: the file is not parsed again (its bytes are compared while its
// times are recent, then only its times are looked at).
void QueryValue(benchmark::State& state, bool settled) {
  LargeHive hive(static_cast<int>(state.range(0)), settled);
  const std::wstring key = L"CLSID\\{00000000-0000-4000-8000-000000000000}";
  RegistryValue value;
  RegistryQueryValue(RegistryRoot::kClassesRoot, key, L"ThreadingModel", &value);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        RegistryQueryValue(RegistryRoot::kClassesRoot, key, L"ThreadingModel", &value));
  }
  state.SetComplexityN(state.range(0));
}
void BM_QueryValue(benchmark::State& state) {
  QueryValue(state, false);
}
void BM_QueryValueSettled(benchmark::State& state) {
  QueryValue(state, true);
}
BENCHMARK(BM_QueryValue)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity();
BENCHMARK(BM_QueryValueSettled)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity();

void BM_SetValue(benchmark::State& state) {
  LargeHive hive(static_cast<int>(state.range(0)));
  int round = 0;
  for (auto _ : state) {
    RegistryValue value{RegistryType::kDword, {}, static_cast<uint32_t>(++round)};
    benchmark::DoNotOptimize(
        RegistrySetValue(RegistryRoot::kCurrentUser, kLastKey, L"Round", value));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetValue)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity();

}  // namespace
}  // namespace quillet
