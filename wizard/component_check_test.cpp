// The component check: its query items, rows and remedies, and the form's buttons, with the
// registry of the test's own and stand-ins for the programs on the PATH and the engine.
#include "wizard/component_check.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "engine/common/registry_access.h"
#include "tests/support/log_capture.h"
#include "wizard/component_check_form.h"
#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

using testing::Q;
using testing::TempDir;

// Registry keys the fake machine writes: the help compiler's install folder, the open command of
// project files, and the open command of ".chm" files.
const wchar_t kWorkshop[] = L"Software\\Microsoft\\HTML Help Workshop";
const wchar_t kProjectCommand[] = L"Software\\Classes\\hhp.file\\shell\\open\\command";
const wchar_t kViewer[] = L"Software\\Classes\\chm.file\\shell\\open\\command";

// The defaults describe a machine where everything is present. compiler picks how, or whether, the
// help compiler is registered.
struct Machine {
  bool browser = true;
  bool viewer = true;
  enum { kNone, kInstallDir, kProjectShell, kProjectShellWithoutCompiler } compiler = kInstallDir;
  bool engine = true;
};

class ComponentCheckTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::PrivateRegistry> registry_;
  std::unique_ptr<TempDir> tools_;
  Machine machine_;

  // Every PATH lookup succeeds or fails together, depending on machine_.browser. The engine probe
  // fails with a "Class not registered" description when machine_.engine is false.
  ComponentProbes Probes() {
    ComponentProbes probes;
    probes.find_program = [this](const QString& program) {
      return machine_.browser ? QStringLiteral("/usr/bin/") + program : QString();
    };
    probes.create_engine = [this](QString* error) {
      if (!machine_.engine) *error = QStringLiteral("Class not registered");
      return machine_.engine;
    };
    return probes;
  }
  // The old private registry is destroyed before a new one is made. Each case then starts with
  // only the keys written here, plus a fresh temp folder.
  void Set(const Machine& machine) {
    machine_ = machine;
    registry_.reset();
    registry_ = std::make_unique<testing::PrivateRegistry>();
    tools_ = std::make_unique<TempDir>();
    // The tools folder always holds a chmcmd script. kInstallDir and kProjectShell point into this
    // folder, while kProjectShellWithoutCompiler points at its "none" subfolder, which has no
    // chmcmd.
    tools_->Write("chmcmd", "#!/bin/sh\n");
    if (machine.viewer) {
      SetKeyValue(RegistryRoot::kCurrentUser, kViewer, L"", L"xdg-open \"%1\"", kRegSz);
    }
    switch (machine.compiler) {
      case Machine::kInstallDir:
        SetKeyValue(RegistryRoot::kCurrentUser, kWorkshop, L"InstallDir", tools_->Path(), kRegSz);
        break;
      case Machine::kProjectShell:
        SetKeyValue(RegistryRoot::kLocalMachine, kProjectCommand, L"",
                    tools_->Path("hhw.exe") + L" %1", kRegSz);
        break;
      case Machine::kProjectShellWithoutCompiler:
        SetKeyValue(RegistryRoot::kLocalMachine, kProjectCommand, L"",
                    tools_->Path("none/hhw.exe") + L" %1", kRegSz);
        break;
      case Machine::kNone:
        break;
    }
  }

 private Q_SLOTS:
  // Drops the private registry after each test so no keys carry over into the next one.
  void cleanup() { registry_.reset(); }

  // These rows pin the expected query for each case. With no compiler registered the query gets
  // "HHC=1"; with the project shell it has no HHC item at all; with the shell pointing at a folder
  // without chmcmd it gets "HHC=3". The help row is missing only in the first and last of these.
  void QueryItemsAndRows() {
    const QString all_present =
        QStringLiteral("&IE=0&ProgCtrl=0&CommonDialog=0&SSTab=0&RegExp=0&FSO=0&Shell=0&ADO=0&HH=0");
    struct Row {
      Machine machine;
      QString query;
      std::vector<ComponentRow> missing;
    };
    const Row rows[] = {
        {{}, all_present + QStringLiteral("&HHC=0&XML=0&Engine=0"), {}},
        {{.compiler = Machine::kNone},
         all_present + QStringLiteral("&HHC=1&XML=0&Engine=0"),
         {ComponentRow::kHelp}},
        {{.compiler = Machine::kProjectShell}, all_present + QStringLiteral("&XML=0&Engine=0"), {}},
        {{.compiler = Machine::kProjectShellWithoutCompiler},
         all_present + QStringLiteral("&HHC=3&XML=0&Engine=0"),
         {ComponentRow::kHelp}},
        {{.browser = false},
         QStringLiteral("&IE=1&ProgCtrl=0&CommonDialog=0&SSTab=0&RegExp=0&FSO=0&Shell=0&ADO=0&"
                        "HH=0&HHC=0&XML=0&Engine=0"),
         {ComponentRow::kBrowser}},
        {{.viewer = false},
         QStringLiteral("&IE=0&ProgCtrl=0&CommonDialog=0&SSTab=0&RegExp=0&FSO=0&Shell=0&ADO=0&"
                        "HH=1&HHC=0&XML=0&Engine=0"),
         {ComponentRow::kHelp}},
        {{.engine = false},
         all_present + QStringLiteral("&HHC=0&XML=0&Engine=1"),
         {ComponentRow::kEngine}},
    };
    // Each case checks the whole query text and, row by row, that exactly the expected rows are
    // marked missing.
    for (const Row& row : rows) {
      Set(row.machine);
      const ComponentCheckResult result = CheckComponents(Probes(), false);
      QCOMPARE(result.query, row.query);
      for (const ComponentRowInfo& info : ComponentRows()) {
        const bool expected =
            std::find(row.missing.begin(), row.missing.end(), info.row) != row.missing.end();
        QVERIFY2(result.Missing(info.row) == expected, info.label);
      }
      // The XML ProgID is the same in every case, since no case breaks the XML layer.
      QCOMPARE(result.xml_prog_id, QStringLiteral("Msxml2.DOMDocument.3.0"));
    }
    // With the project shell command "<tools>/hhw.exe %1", the compiler folder is the tools folder
    // itself.
    Set({.compiler = Machine::kProjectShell});
    QCOMPARE(CheckComponents(Probes(), false).compiler_folder, Q(tools_->path()));
    // The same check with refresh=true gets "&Refresh=1" placed before the first item.
    QVERIFY(CheckComponents(Probes(), true).query.startsWith(QStringLiteral("&Refresh=1&IE=0")));
  }

  // When nothing is missing, Start returns true, calls the wizard callback exactly once with the
  // compiler folder, never shows the form and shows no message.
  void EverythingPresentOpensTheWizardAtOnce() {
    Set({});
    testing::ScriptedPrompts prompts;
    int opened = 0;
    ComponentCheckForm form(Probes(), &prompts, QStringLiteral("/opt/quillet/Troubleshooting.html"),
                            [&](const ComponentCheckResult& result) {
                              ++opened;
                              QCOMPARE(result.compiler_folder, Q(tools_->path()));
                            });
    QVERIFY(form.Start());
    QCOMPARE(opened, 1);
    QVERIFY(!form.isVisible());
    QVERIFY(form.ComponentsOK());
    QVERIFY(prompts.messages.empty());
  }

  // A missing compiler makes only the help row show Missing and Locate. The XML row stays
  // Installed, and the remedy label carries the help row's remedy.
  void AMissingCompilerShowsTheFormWithWhatToDo() {
    Set({.compiler = Machine::kNone});
    testing::ScriptedPrompts prompts;
    int opened = 0;
    ComponentCheckForm form(Probes(), &prompts, QStringLiteral("/opt/quillet/Troubleshooting.html"),
                            [&](const ComponentCheckResult&) { ++opened; });
    QVERIFY(!form.Start());
    QVERIFY(form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillet Test Installed Components"));
    auto* missing = form.findChild<QLabel*>(QStringLiteral("lblMissingHH"));
    auto* installed = form.findChild<QLabel*>(QStringLiteral("lblInstalledHH"));
    auto* locate = form.findChild<QPushButton*>(QStringLiteral("btnDownloadHH"));
    QVERIFY(missing->isVisible() && !installed->isVisible() && locate->isVisible());
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("lblInstalledXML"))->isVisible());
    QVERIFY(!form.findChild<QPushButton*>(QStringLiteral("btnDownloadXML"))->isVisible());
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("lblRemedy"))
                ->text()
                .contains(QStringLiteral("install chmcmd: apt-get install fp-utils")));

    // Locate opens the project's own troubleshooting page at the component's section.
    locate->click();
    // The "hh" fragment is the help row's locate type, added to the file URL of the page passed to
    // the form.
    QCOMPARE(prompts.opened,
             std::vector<QString>{QStringLiteral("file:///opt/quillet/Troubleshooting.html#hh")});

    // Continue warns, logs, and opens the main window.
    quillet::testing::LogCapture log;
    form.findChild<QPushButton*>(QStringLiteral("btnContinue"))->click();
    QCOMPARE(prompts.Texts(),
             QStringList{QStringLiteral("If you continue without installing these missing "
                                        "components, errors may occur.")});
    QCOMPARE(prompts.messages[0].title, QStringLiteral("Quillet Component Check"));
    QVERIFY(log.Contains(L"User  selected \"continue\" when components are missing."));
    QCOMPARE(opened, 1);
    QVERIFY(!form.isVisible());
  }

  // Registering the compiler after Start and then pressing Refresh sets ComponentsOK, so Continue
  // opens the wizard without the warning.
  void ARefreshThatFindsEverythingContinuesWithoutTheWarning() {
    Set({.compiler = Machine::kNone});
    testing::ScriptedPrompts prompts;
    int opened = 0;
    ComponentCheckForm form(Probes(), &prompts, QStringLiteral("/t.html"),
                            [&](const ComponentCheckResult&) { ++opened; });
    QVERIFY(!form.Start());
    // This writes the same key that kInstallDir writes in Set.
    SetKeyValue(RegistryRoot::kCurrentUser, kWorkshop, L"InstallDir", tools_->Path(), kRegSz);
    form.findChild<QPushButton*>(QStringLiteral("btnRefresh"))->click();
    QVERIFY(form.ComponentsOK());
    QVERIFY(form.Result().query.startsWith(QStringLiteral("&Refresh=1")));
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("lblInstalledHH"))->isVisible());
    form.findChild<QPushButton*>(QStringLiteral("btnContinue"))->click();
    QVERIFY(prompts.messages.empty());
    QCOMPARE(opened, 1);
  }

  // Without a browser, both a direct LocateComponent call and a button click give the browser
  // message, titled with the program name, and no page is opened.
  void LocateWithoutABrowserShowsOnlyTheBrowserMessage() {
    Set({.browser = false});
    testing::ScriptedPrompts prompts;
    ComponentCheckForm form(Probes(), &prompts, QStringLiteral("/t.html"),
                            [](const ComponentCheckResult&) {});
    QVERIFY(!form.Start());
    form.LocateComponent(ComponentRow::kXml);
    form.findChild<QPushButton*>(QStringLiteral("btnDownloadIE"))->click();
    QCOMPARE(prompts.messages.size(), size_t{2});
    QVERIFY(prompts.messages[0].text.startsWith(
        QStringLiteral("You do not appear to have a recent version of Internet Explorer installed "
                       "on this system.\r\n\r\n")));
    QCOMPARE(prompts.messages[0].title, QStringLiteral("Quillet"));
    QVERIFY(prompts.opened.empty());
    // Cancel ends it.
    form.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    QVERIFY(!form.isVisible());
  }
};

// Registers the test class under the name "ComponentCheckTest".
const testing::RegisterTest<ComponentCheckTest> kRegistered("ComponentCheckTest");

}  // namespace
}  // namespace quillet::wizard

#include "component_check_test.moc"
