// The wizard's file tree on large sites: building the tree of 2,500 to 20,000 files (in
// folders of 100) should take time in proportion to the number of files. Needs a Qt platform;
// it runs on the offscreen one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "wizard/file_tree.h"

namespace {

namespace fs = std::filesystem;

// A site of `files` pages in folders of 100, made once per size.
fs::path Site(int files) {
  const fs::path root = fs::temp_directory_path() / ("quillet-tree-bench-" + std::to_string(files));
  if (fs::exists(root / "done")) return root;
  fs::remove_all(root);
  for (int i = 0; i < files; ++i) {
    const fs::path folder = root / ("folder" + std::to_string(i / 100));
    fs::create_directories(folder);
    std::ofstream(folder / ("page" + std::to_string(i) + (i % 3 == 0 ? ".inc" : ".asp")));
  }
  std::ofstream(root / "done");
  return root;
}

void BM_BuildTree(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path root = Site(files);
  const bool types[7] = {true, true, true, true, true, true, true};
  QTreeWidget view;
  quillet::wizard::FileTree tree(&view);
  for (auto _ : state) {
    quillet::wizard::FileTree::BuildRequest request;
    request.folder = QString::fromStdString(root.string());
    request.recurse = true;
    request.types = types;
    request.yield = [] { QCoreApplication::processEvents(); };
    tree.Build(request);
    benchmark::DoNotOptimize(tree.SelectedCount());
  }
  state.SetComplexityN(files);
}
BENCHMARK(BM_BuildTree)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
