// The wizard's test program: QTest classes on the offscreen platform, one QApplication for
// all of them. The first argument names the class to run (all of them without one); the
// rest go to QTest. The registry and the log are private to the run.
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/common/log.h"
#include "tests/support/test_support.h"
#include "wizard/wizard_test_support.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static quillet::testing::TempDir registry;
  static quillet::testing::TempDir log_folder;
  setenv("QUILLET_REGISTRY_DIR", registry.path().c_str(), 1);
  QApplication app(argc, argv);
  quillet::ResetLogForTesting(log_folder.Path("Quillet.log"));

  QString only;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (i == 1 && argv[i][0] != '-') {
      only = QString::fromLocal8Bit(argv[i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  int failures = 0;
  for (auto& [name, make] : quillet::wizard::testing::TestClasses()) {
    if (!only.isEmpty() && only != QLatin1String(name)) continue;
    std::unique_ptr<QObject> test = make();
    failures += QTest::qExec(test.get(), static_cast<int>(rest.size()), rest.data());
  }
  return failures == 0 ? 0 : 1;
}
