// Pictures of every step for a person to look at: run with QUILLET_SCREENSHOTS=folder on a
// real display (xvfb-run), e.g. xvfb-run build/bin/wizard_tests ScreenshotTour. Skipped
// otherwise.
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "platform/text/text.h"
#include "wizard/component_check_form.h"
#include "wizard/file_tree.h"
#include "wizard/wizard_test_support.h"
#include "wizard/wizard_window.h"

namespace quillet::wizard {
namespace {

namespace fs = std::filesystem;
using testing::Q;
using testing::TempDir;

// init skips every slot unless QUILLET_SCREENSHOTS names a folder, and Shot saves each picture
// there as name.png.
class ScreenshotTour : public QObject {
  Q_OBJECT

 private:
  QString folder_;
  void Shot(QWidget* widget, const QString& name) {
    // Pending events are handled and 50 ms are allowed to pass, so the latest repaint lands before
    // the grab.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    widget->grab().save(folder_ + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

 private Q_SLOTS:
  void init() {
    folder_ = qEnvironmentVariable("QUILLET_SCREENSHOTS");
    if (folder_.isEmpty()) QSKIP("QUILLET_SCREENSHOTS names no folder");
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder_);
  }

  void EveryStep() {
    testing::WizardHarness h;
    h.registry.RegisterEngine();
    h.registry.RegisterCompiler();
    h.compiler_folder = h.registry.CompilerFolder();
    TempDir site, out;
    fs::copy(quillet::testing::SourceDir() / "examples/demo/site", site.path(),
             fs::copy_options::recursive);
    // A non-ASCII name in a subfolder and an entry under _vti_cnf are added, so the file pictures
    // show how the wizard lists them.
    site.Write("Shop/Ünïcode page.asp", "<html></html>");
    site.Write("_vti_cnf/page.asp", "");

    h.Start();
    Shot(h.wizard.get(), QStringLiteral("step1"));
    h.Click("btnNew");
    h.Type("edtDirectory", Q(site.path()));
    h.Type("edtOutputDirectory", Q(out.path()));
    h.Type("edtFileName", QStringLiteral("Demo.chm"));
    for (const char* box : {"chkASP", "chkInc", "chkHTM", "chkRecurse", "chkAnchor", "chkSource"})
      h.W<QCheckBox>(box)->setChecked(true);
    auto* tabs = h.W<QTabWidget>("ctlTabs");
    // One picture is taken for each tab of step 2, and then the first tab is restored before
    // moving on.
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      Shot(h.wizard.get(), QStringLiteral("step2-tab%1").arg(tab));
    }
    tabs->setCurrentIndex(0);
    h.Click("btnNext");
    Shot(h.wizard.get(), QStringLiteral("step3"));
    h.wizard->fileTree()->CheckAll();
    Shot(h.wizard.get(), QStringLiteral("step3-all"));
    // The hook takes a picture in the middle of the run, when the fourth file of phase 1 starts.
    h.wizard->on_run_file = [&](int phase, int index) {
      if (phase == 1 && index == 3) Shot(h.wizard.get(), QStringLiteral("step4-running"));
    };
    h.Click("btnFinish");
    Shot(h.wizard.get(), QStringLiteral("step5"));
    // Restart raises the project's save question, and this answers No.
    h.prompts.answers = {kIdNo};
    h.Click("btnRestart");
    h.Click("btnFinish");
    Shot(h.wizard.get(), QStringLiteral("step1-recent"));
    h.Close();

    testing::ScriptedPrompts prompts;
    ComponentProbes probes = SystemProbes();
    // A failing engine probe makes the check form show its error state for the last picture.
    probes.create_engine = [](QString* error) {
      *error = QStringLiteral("Class not registered");
      return false;
    };
    testing::PrivateRegistry empty_registry;
    ComponentCheckForm form(probes, &prompts, QStringLiteral("/t.html"),
                            [](const ComponentCheckResult&) {});
    form.Start();
    Shot(&form, QStringLiteral("component-check"));
  }
};

const testing::RegisterTest<ScreenshotTour> kRegistered("ScreenshotTour");

}  // namespace
}  // namespace quillet::wizard

#include "screenshot_tour_test.moc"
