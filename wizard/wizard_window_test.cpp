// The main window driven through its controls: the step table, the enabling rules, the
// validation messages, the output file name rules, the option dependencies, the project file
// and the remembered defaults.
#include "wizard/wizard_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "engine/common/attributes.h"
#include "engine/frame/project_file.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "wizard/wizard_rules.h"
#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

using testing::Q;
using testing::ScriptedPrompts;
using testing::TempDir;

// The title that every validation message of step 2 carries.
constexpr char kValidation[] = "Quillet Validation Error";

// Writes a DWORD under the local machine key, where the window reads its installation defaults.
void SetMachineValue(const wchar_t* name, uint32_t number) {
  RegistrySetValue(RegistryRoot::kLocalMachine, kQuilletKey, name,
                   RegistryValue{RegistryType::kDword, {}, number});
}

class WizardWindowTest : public QObject {
  Q_OBJECT

 private:
  // Recreated by init before each test; every test uses its window, scripted prompts and program
  // folder.
  std::unique_ptr<testing::WizardHarness> h_;
  std::unique_ptr<TempDir> site_;
  std::unique_ptr<TempDir> out_;

  // These helpers forward to the harness, so the tests read as actions on named controls.
  Wizard& Start(const QString& command_line = {}) { return h_->Start(command_line); }
  template <typename T = QWidget>
  T* W(const char* name) {
    return h_->W<T>(name);
  }
  QString Header() { return h_->Header(); }
  void Click(const char* name) { h_->Click(name); }
  void Type(const char* name, const QString& text) { h_->Type(name, text); }
  // Step 2 of a new project with the folders and file name filled in.
  void NewProject(const QString& source, const QString& output, const QString& name) {
    Start();
    Click("btnNew");
    Type("edtDirectory", source);
    Type("edtOutputDirectory", output);
    Type("edtFileName", name);
  }

 private Q_SLOTS:
  // The old harness is destroyed before the new one is made, so two windows never exist at once.
  // The site has two pages, one in a subfolder and linked from the other.
  void init() {
    h_.reset();
    h_ = std::make_unique<testing::WizardHarness>();
    site_ = std::make_unique<TempDir>();
    out_ = std::make_unique<TempDir>();
    testing::WriteSite(*site_, {{"default.asp", "<html><a href=\"shop/cart.asp\">cart</a></html>"},
                                {"shop/cart.asp", "<% Response.Write \"cart\" %>"}});
  }
  void cleanup() { h_.reset(); }

  // Step 1 has Back off, New shown and Next hidden. Step 2 swaps New for Next, and each tab sets
  // its own header and help context.
  void TheStepTable() {
    Start();
    QCOMPARE(h_->wizard->CurrentStep(), 1);
    QCOMPARE(h_->wizard->windowTitle(), WindowCaption(1));
    QCOMPARE(Header(), QStringLiteral("Welcome to Quillet.  Quillet produces HTML help files "
                                      "describing the interfaces in your ASP web."));
    QVERIFY(!W("btnBack")->isEnabled());
    QVERIFY(W("btnNew")->isVisible());
    QVERIFY(!W("btnNext")->isVisible());
    QVERIFY(!W("btnFinish")->isEnabled());
    QCOMPARE(h_->wizard->HelpContext(), 1000);
    QVERIFY(W<QLabel>("lblIntro")
                ->text()
                .startsWith(QStringLiteral(
                    "Step 1 - Select previous project, or press new for a new project\n\n"
                    "Step 2 - Define project options\n\n")));

    Click("btnNew");
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    QCOMPARE(h_->wizard->windowTitle(), WindowCaption(2));
    QVERIFY(W("btnBack")->isEnabled());
    QVERIFY(!W("btnNew")->isVisible());
    QVERIFY(W("btnNext")->isVisible());
    const struct {
      int tab;
      const char* header;
      int help_context;
    } tabs[] = {
        {1, "Select the type of session object in your project.", 2001},
        {2, "Select the parsing options for your project.", 2002},
        {3, "Select the file types to include.", 2004},
        {4, "Select the output options for your project.", 2003},
        {0, "Select the source and destination directories, and enter the output filename.", 2000},
    };
    // The last row returns to tab 0, so its header is checked only after the tab has moved away
    // and back.
    for (const auto& row : tabs) {
      W<QTabWidget>("ctlTabs")->setCurrentIndex(row.tab);
      QCOMPARE(Header(), QLatin1String(row.header));
      QCOMPARE(h_->wizard->HelpContext(), row.help_context);
    }

    // Step 3 and back, then Back to step 1.
    Type("edtDirectory", Q(site_->path()));
    Type("edtOutputDirectory", Q(out_->path()));
    Type("edtFileName", QStringLiteral("Site.chm"));
    W<QCheckBox>("chkASP")->setChecked(true);
    Click("btnNext");
    QCOMPARE(h_->wizard->CurrentStep(), 3);
    QCOMPARE(Header(), QStringLiteral("Select the files to include in this project."));
    QCOMPARE(h_->wizard->HelpContext(), 3000);
    QVERIFY(!W("btnNext")->isEnabled());
    Click("btnBack");
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    Click("btnBack");
    QCOMPARE(h_->wizard->CurrentStep(), 1);
    QVERIFY(!W("btnBack")->isEnabled());
  }

  // Every listed control must show exactly this caption; QVERIFY2 names the control whose text
  // differs.
  void EveryControlHasItsCaption() {
    Start();
    const struct {
      const char* control;
      const char* caption;
    } rows[] = {
        {"lblDirectory", "Directory to process:"},
        {"lblOutputDirectory", "Output directory:"},
        {"lblFileName", "Output filename:"},
        {"chkRecurse", "Look in sub folders (recurse from root folder)"},
        {"chkAllFiles", "Include all files meeting these criteria"},
        {"chkSelectFiles", "Select the specific files to include"},
        {"chkOverride", "Do not parse code (use only documentation tags)"},
        {"chkRecurseIncludes", "Recurse includes"},
        {"chkProcs", "Process procedures (expand as used)"},
        {"chkASPSession", "Use intrinsic ASP session object"},
        {"lblSessionName", "Object name:"},
        {"lblSessionProp", "Default property:"},
        {"chkApplication", "Application variables"},
        {"chkSession", "Session variables"},
        {"chkRedirect", "Redirections"},
        {"chkAnchor", "Anchors"},
        {"chkForm", "Forms"},
        {"chkImageMaps", "Image maps"},
        {"chkClientScript", "Client script"},
        {"chkFrames", "Frames and IFrames"},
        {"chkMethods", "Include method detail"},
        {"chkObjects", "Include object usage"},
        {"chkCookies", "Cookies"},
        {"chkReqForm", "Forms"},
        {"chkInputGeneric", "Item (Generic)"},
        {"chkQuery", "QueryString"},
        {"chkASP", "ASP"},
        {"chkASA", "ASA"},
        {"chkInc", "INC"},
        {"chkSHTM", "SHTM"},
        {"chkSHTML", "SHTML"},
        {"chkHTM", "HTM"},
        {"chkHTML", "HTML"},
        {"chkSource", "Include source"},
        {"chkColorCode", "Colorize source code"},
        {"chkIncludeIncludes", "Include included files"},
        {"chkHyperLink", "Hyperlink dynamic content"},
        {"chkModern", "Modern MSDN layout"},
        {"chkLaunch", "Launch compiled help"},
        {"chkCleanup", "Cleanup temporary files"},
        {"chkAnyUser", "Allow any user to modify output"},
        {"chkSiteGraphs", "Draw site flow pictures"},
        {"chkEnableDatabaseLinkage", "Enable Schemly/Ledgerist linkage"},
        {"lblDatabaseFile", "Project file location:"},
        {"btnBack", "<< Back"},
        {"btnNext", "Next >>"},
        {"btnNew", "New"},
        {"btnFinish", "Finish"},
        {"btnCancel", "Cancel"},
        {"btnHelp", "?"},
        {"btnExit", "Exit Quillet"},
        {"btnRestart", "Select a different project, or define a new project"},
        {"btnReload", "Reload the current project and change project options"},
        {"btnRerun", "Rerun the current project with all current processing options"},
        {"btnLoadPrevious", "Load"},
        {"btnBrowsePrevious", "Browse"},
        {"Label1", "Progress:"},
    };
    for (const auto& row : rows) {
      QWidget* control = W(row.control);
      // The table holds only buttons and labels, so anything that is not a button is read as a
      // label.
      const QString text = qobject_cast<QAbstractButton*>(control) != nullptr
                               ? static_cast<QAbstractButton*>(control)->text()
                               : static_cast<QLabel*>(control)->text();
      QVERIFY2(text == QLatin1String(row.caption), row.control);
    }
    QCOMPARE(W<QLabel>("lblComplete")->text(),
             QStringLiteral("Processing has completed.  Please select from one of the following "
                            "options:"));
  }

  void EnablingRulesOfStep2() {
    const QString site = Q(site_->path());
    const QString out = Q(out_->path());
    // Select-files gives Next without Finish, and all-files gives Finish without Next. A network
    // output path, a drive-letter source, the name "a.ch", an empty name or the source "/s" turns
    // both off.
    const struct {
      QString source, output, name;
      bool all_files;
      bool next, finish;
    } rows[] = {
        {site, out, QStringLiteral("Site.chm"), false, true, false},  // no file chosen yet
        {site, out, QStringLiteral("Site.chm"), true, false, true},
        {site, QStringLiteral("\\\\server\\help"), QStringLiteral("Site.chm"), false, false, false},
        {site, QStringLiteral("\\\\server\\help"), QStringLiteral("Site.chm"), true, false, false},
        {QStringLiteral("D:\\Site"), out, QStringLiteral("Site.chm"), true, false, false},
        {site, out, QStringLiteral("a.ch"), true, false, false},
        {site, out, QString(), false, false, false},
        {QStringLiteral("/s"), out, QStringLiteral("Site.chm"), false, false, false},
    };
    Start();
    Click("btnNew");
    // All rows run on one window; each row sets the radio and all three fields again, so no value
    // carries over from the row before.
    for (const auto& row : rows) {
      (row.all_files ? W<QRadioButton>("chkAllFiles") : W<QRadioButton>("chkSelectFiles"))
          ->setChecked(true);
      Type("edtDirectory", row.source);
      Type("edtOutputDirectory", row.output);
      Type("edtFileName", row.name);
      // The failing row is named by its output folder and file name.
      QVERIFY2(W("btnNext")->isEnabled() == row.next, qPrintable(row.output + row.name));
      QVERIFY2(W("btnFinish")->isEnabled() == row.finish, qPrintable(row.output + row.name));
    }
  }

  // Each row opens a new window with its own scripted answers, presses Next and checks the step
  // reached, the messages and their titles, and the field that holds focus.
  void ValidationMessages() {
    const QString site = Q(site_->path());
    const QString out = Q(out_->path());
    // A folder two levels below the output folder; only the last row's Yes creates it.
    const QString missing_out = Q(out_->path() / "new" / "help");
    struct Row {
      QString source, output, name;
      std::vector<int> answers;
      QStringList messages;
      int step;
      const char* focus;
    };
    // A refused row stays on step 2 with Next off and focus in the named field. A row that reaches
    // step 3 only checks that each scripted answer was used by exactly one message.
    const Row rows[] = {
        {QStringLiteral("/nonexistent/site"),
         out,
         QStringLiteral("Site.chm"),
         {},
         {QStringLiteral("The source folder ' /nonexistent/site ' does not exist.  Unable to "
                         "read source files.  Please correct this error before continuing.")},
         2,
         "edtDirectory"},
        {site,
         missing_out,
         QStringLiteral("Site.chm"),
         {kIdNo},
         {QStringLiteral("The output folder ' ") + missing_out +
          QStringLiteral(" ' does not exist.  Do you wish to create it?")},
         2,
         "edtOutputDirectory"},
        {site,
         out,
         QStringLiteral("Manual.txt"),
         {kIdNo},
         {QStringLiteral("The output file ' Manual.txt ' does not have the standard compiled "
                         "HTML Help file extension of 'chm'.  The HTML Help file viewer will not "
                         "be able to open this file by default.  Do you wish to continue with "
                         "this file name?")},
         2,
         "edtFileName"},
        {site, out, QStringLiteral("Manual.txt"), {kIdYes}, {}, 3, nullptr},
        {site,
         QStringLiteral("/dev/null/help"),
         QStringLiteral("Site.chm"),
         {kIdYes},
         {QStringLiteral("The output folder ' /dev/null/help ' does not exist.  Do you wish to "
                         "create it?"),
          QStringLiteral("Unable to create folder.  Please verify that the folder name does not "
                         "contain reserved characters.")},
         2,
         "edtOutputDirectory"},
        {site, missing_out, QStringLiteral("Site.chm"), {kIdYes}, {}, 3, nullptr},
    };
    for (const Row& row : rows) {
      h_->prompts = ScriptedPrompts();
      for (int a : row.answers)
        h_->prompts.answers.push_back(a);
      NewProject(row.source, row.output, row.name);
      W<QRadioButton>("chkSelectFiles")->setChecked(true);
      Click("btnNext");
      QCOMPARE(h_->wizard->CurrentStep(), row.step);
      QStringList texts = h_->prompts.Texts();
      if (row.step == 3) {
        QVERIFY(h_->prompts.messages.size() == row.answers.size());
        continue;
      }
      QCOMPARE(texts, row.messages);
      QCOMPARE(h_->prompts.messages[0].title, QLatin1String(kValidation));
      // The second message, about a folder that could not be created, has its own title.
      if (row.messages.size() == 2) {
        QCOMPARE(h_->prompts.messages[1].title, QStringLiteral("Output folder creation"));
      }
      QVERIFY(!W("btnNext")->isEnabled());
      QCOMPARE(QApplication::focusWidget(), W(row.focus));
    }
    // The last row answered Yes to creating the missing folder, so the folder exists at the end.
    QVERIFY(QFileInfo(missing_out).isDir());
  }

  void EmptyFieldsAreReportedInOrder() {
    // The fields are checked when leaving step 2; Next is off for them, so Finish runs the
    // validation of the step through its own leaving.
    const struct {
      QString source, output, name;
      const char* message;
    } rows[] = {
        {QStringLiteral("   "), QStringLiteral("/x"), QStringLiteral("Site.chm"),
         "The source folder has not been entered, or is blank.  Please correct before continuing."},
        {Q(site_->path()), QStringLiteral("  "), QStringLiteral("Site.chm"),
         "The output folder has not been entered, or is blank.  Please correct before continuing."},
        {Q(site_->path()), Q(out_->path()), QStringLiteral("  "),
         "The output filename has not been entered, or is blank.  Please correct before "
         "continuing."},
    };
    // Each row blanks one field with spaces only and expects exactly that field's message, so
    // whitespace-only counts as empty.
    for (const auto& row : rows) {
      h_->prompts = ScriptedPrompts();
      NewProject(row.source, row.output, row.name);
      // Next is forced on, because the enabling rules keep it off while a field is blank.
      W("btnNext")->setEnabled(true);
      Click("btnNext");
      QCOMPARE(h_->wizard->CurrentStep(), 2);
      QCOMPARE(h_->prompts.Texts(), QStringList{QLatin1String(row.message)});
    }
  }

  // A name without an extension, or ending in a dot, gets ".chm"; an upper-case ".CHM" is kept.
  // None of the three asks a question.
  void OutputFileNameRules() {
    const struct {
      const char* typed;
      const char* result;
    } rows[] = {{"Manual", "Manual.chm"}, {"Manual.", "Manual.chm"}, {"Guide.CHM", "Guide.CHM"}};
    for (const auto& row : rows) {
      h_->prompts = ScriptedPrompts();
      NewProject(Q(site_->path()), Q(out_->path()), QLatin1String(row.typed));
      Click("btnNext");
      QCOMPARE(h_->wizard->CurrentStep(), 3);
      QCOMPARE(W<QLineEdit>("edtFileName")->text(), QLatin1String(row.result));
      QVERIFY(h_->prompts.messages.empty());
    }
  }

  void OptionDependencies() {
    Start();
    Click("btnNew");
    const char* parsing[] = {"chkAnchor",       "chkApplication", "chkCookies",   "chkForm",
                             "chkInputGeneric", "chkQuery",       "chkRedirect",  "chkReqForm",
                             "chkSession",      "chkFrames",      "chkImageMaps", "chkClientScript",
                             "chkASPSession",   "chkMethods",     "chkObjects",   "chkProcs"};
    // The box is cleared first so that the click turns it on.
    W<QCheckBox>("chkOverride")->setChecked(false);
    W<QTabWidget>("ctlTabs")->setCurrentIndex(1);
    // With Override on, every listed parsing box is disabled; turning it off again enables them
    // all.
    Click("chkOverride");
    for (const char* name : parsing)
      QVERIFY2(!W(name)->isEnabled(), name);
    Click("chkOverride");
    for (const char* name : parsing)
      QVERIFY2(W(name)->isEnabled(), name);

    // Source listing options.
    W<QTabWidget>("ctlTabs")->setCurrentIndex(4);
    W<QCheckBox>("chkSource")->setChecked(true);
    W<QCheckBox>("chkRecurseIncludes")->setChecked(true);
    // With Source off, colorize and included files are both disabled; with Source back on, both
    // are enabled again.
    Click("chkSource");  // off
    QVERIFY(!W("chkColorCode")->isEnabled());
    QVERIFY(!W("chkIncludeIncludes")->isEnabled());
    Click("chkSource");  // on
    QVERIFY(W("chkColorCode")->isEnabled());
    QVERIFY(W("chkIncludeIncludes")->isEnabled());
    W<QTabWidget>("ctlTabs")->setCurrentIndex(1);
    // With Recurse includes off, included files is disabled even though Source is on.
    Click("chkRecurseIncludes");  // off
    QVERIFY(!W("chkIncludeIncludes")->isEnabled());

    // The custom session object.
    W<QCheckBox>("chkASPSession")->setChecked(false);
    QVERIFY(W("edtSessionName")->isEnabled());
    // The intrinsic session object disables both the custom name field and the property label.
    Click("chkASPSession");
    QVERIFY(!W("edtSessionName")->isEnabled());
    QVERIFY(!W("lblSessionProp")->isEnabled());

    // The linked database project.
    W<QTabWidget>("ctlTabs")->setCurrentIndex(4);
    W<QCheckBox>("chkEnableDatabaseLinkage")->setChecked(false);
    // Turning linkage on enables the project file field and its browse button; turning it off
    // disables the field again.
    Click("chkEnableDatabaseLinkage");
    QVERIFY(W("edtDatabaseFile")->isEnabled());
    QVERIFY(W("btnDatabaseBrowse")->isEnabled());
    Click("chkEnableDatabaseLinkage");
    QVERIFY(!W("edtDatabaseFile")->isEnabled());
  }

  void AnyUserFollowsTheInstallationValue() {
    for (bool acl : {false, true}) {
      // Each pass calls init and cleanup itself, so both ACL values start from a new harness and a
      // new window.
      init();
      SetMachineValue(L"ACL", acl ? 1 : 0);
      Start();
      // The machine's ACL value decides both whether the any-user box can be changed and its
      // starting state.
      QCOMPARE(W<QCheckBox>("chkAnyUser")->isEnabled(), acl);
      QCOMPARE(W<QCheckBox>("chkAnyUser")->isChecked(), acl);
      cleanup();
    }
  }

  void AProjectOnTheCommandLineOpensOnStep2() {
    // AllFiles "False" selects the select-files radio, and both listed files, one written with a
    // backslash path, are kept in the window's file list.
    const std::string bytes =
        testing::ProjectFileBytes({{L"SaveDirectory", FromUtf8(out_->path().string())},
                                   {L"LoadDirectory", FromUtf8(site_->path().string())},
                                   {L"Project", L"Site.chm"},
                                   {L"Anchor", L"1"},
                                   {L"Cookies", L"0"},
                                   {L"ASP", L"1"},
                                   {L"AllFiles", L"False"},
                                   {L"Recurse", L"1"}},
                                  {L"default.asp", L"shop\\cart.asp"});
    site_->Write("Site.Quillet", bytes);
    // The project's path is passed in quotes, and the window opens it directly on step 2.
    Start(QLatin1Char('"') + Q(site_->path() / "Site.Quillet") + QLatin1Char('"'));
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    QCOMPARE(W<QLineEdit>("edtDirectory")->text(), Q(site_->path()));
    QCOMPARE(W<QLineEdit>("edtFileName")->text(), QStringLiteral("Site.chm"));
    QVERIFY(W<QCheckBox>("chkAnchor")->isChecked());
    QVERIFY(!W<QCheckBox>("chkCookies")->isChecked());
    QVERIFY(W<QRadioButton>("chkSelectFiles")->isChecked());
    QCOMPARE(h_->wizard->FileList().Count(), 2);
    // Finish is on with select-files because the loaded list already holds files.
    QVERIFY(W("btnFinish")->isEnabled());
  }

  void SavingAProject() {
    // A project as the wizard writes it: unchanged, nothing is asked; changed, the question;
    // Yes writes it.
    NewProject(Q(site_->path()), Q(out_->path()), QStringLiteral("Site.chm"));
    W<QCheckBox>("chkASP")->setChecked(true);
    W<QCheckBox>("chkRecurse")->setChecked(true);
    Click("btnNext");
    QCOMPARE(h_->wizard->CurrentStep(), 3);
    // Closing asks the save question once and writes the project into the source folder, named
    // after the output file with the project extension.
    h_->wizard->close();
    QCOMPARE(h_->prompts.Texts(),
             QStringList{QStringLiteral("You have made changes to, or upgraded, the project "
                                        "named: Site.chm.  Do you wish to save these changes?")});
    QCOMPARE(h_->prompts.messages[0].title, QStringLiteral("Quillet"));
    const std::filesystem::path project = site_->path() / "Site.Quillet";
    QVERIFY(std::filesystem::exists(project));
    auto collections = ReadProjectFileCollections(FromUtf8(project.string()));
    QVERIFY(collections.has_value());
    QCOMPARE(collections->AppSettings.Item(L"Project")->Value(), std::wstring(L"Site.chm"));
    QCOMPARE(collections->AppSettings.Item(L"AllFiles")->Value(), std::wstring(L"False"));
    QCOMPARE(collections->ProjectFiles.Count(), 0);  // nothing picked on the tree
    // The harness's program folder is a writable folder, so the history goes there.
    QCOMPARE(h_->wizard->HistoryPath(), Q(h_->program.path() / "History.ini"));

    // Reopened and closed without a change: no question.
    h_->prompts = ScriptedPrompts();
    // A project reopened and closed without a change matches its loaded strings, so no question is
    // asked.
    Start(Q(project));
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    h_->wizard->close();
    QVERIFY2(h_->prompts.messages.empty(), qPrintable(h_->prompts.Texts().join(QLatin1Char('|'))));

    // Changed and declined: the file stays as it was.
    h_->prompts = ScriptedPrompts();
    h_->prompts.answers = {kIdNo};
    Start(Q(project));
    // Toggling Cookies makes the settings differ from the loaded ones, so closing asks; answering
    // No leaves the file as it was written before.
    W<QCheckBox>("chkCookies")->setChecked(!W<QCheckBox>("chkCookies")->isChecked());
    h_->wizard->close();
    QCOMPARE(h_->prompts.messages.size(), size_t{1});
    auto again = ReadProjectFileCollections(FromUtf8(project.string()));
    QCOMPARE(again->AppSettings.AttributeString(), collections->AppSettings.AttributeString());
  }

  void RememberedDefaults() {
    // The installer's defaults on the local machine; the user's own once saved.
    RegistrySetValue(RegistryRoot::kLocalMachine, kQuilletKey, L"SaveDirectory",
                     RegistryValue{RegistryType::kString, FromUtf8(out_->path().string())});
    SetMachineValue(L"Anchor", 1);
    SetMachineValue(L"Cookies", 0);
    SetMachineValue(L"Recurse", 1);
    {
      // The capture is scoped so that only the first start's log is checked.
      quillet::testing::LogCapture log;
      Start();
      // With no LoadDirectory in the user's key, the defaults come from the local machine key.
      QVERIFY(!log.Contains(L"Initializing registry items from current user."));
    }
    // The first start writes them to the user's key (with the history), so New reads the
    // same values back from there.
    Click("btnNew");
    QCOMPARE(W<QLineEdit>("edtOutputDirectory")->text(), Q(out_->path()));
    QVERIFY(W<QCheckBox>("chkAnchor")->isChecked());
    QVERIFY(!W<QCheckBox>("chkCookies")->isChecked());
    QVERIFY(W<QRadioButton>("chkSelectFiles")->isChecked());  // "Recurse" without "AllFiles"
    Type("edtDirectory", Q(site_->path()));
    W<QCheckBox>("chkCookies")->setChecked(true);
    W<QRadioButton>("chkAllFiles")->setChecked(true);
    // The save question is declined, yet the defaults are still written, because SaveState writes
    // them before SaveProject asks.
    h_->prompts.answers = {kIdNo};
    h_->wizard->close();

    RegistryValue value;
    QCOMPARE(RegistryQueryValue(RegistryRoot::kCurrentUser, kQuilletKey, L"Cookies", &value),
             kRegistrySuccess);
    QVERIFY(value.type == RegistryType::kDword && value.number == 1);
    QCOMPARE(RegistryQueryValue(RegistryRoot::kCurrentUser, kQuilletKey, L"AllFiles", &value),
             kRegistrySuccess);
    // AllFiles is a true/false key, so true is stored with all bits set.
    QCOMPARE(value.number, 0xFFFFFFFFu);
    QCOMPARE(RegistryQueryValue(RegistryRoot::kCurrentUser, kQuilletKey, L"LoadDirectory", &value),
             kRegistrySuccess);
    QCOMPARE(QString::fromStdWString(value.text), Q(site_->path()));

    quillet::testing::LogCapture log;
    // The second start finds LoadDirectory under the user's key and reads from there, so the
    // changed Cookies and AllFiles values come back.
    Start();
    Click("btnNew");
    QVERIFY(log.Contains(L"Initializing registry items from current user."));
    QVERIFY(W<QCheckBox>("chkCookies")->isChecked());
    QVERIFY(W<QRadioButton>("chkAllFiles")->isChecked());
  }

  void RecentProjectsAcrossTwoStarts() {
    const std::string site_project = (site_->path() / "Site.Quillet").string();
    site_->Write("Site.Quillet",
                 testing::ProjectFileBytes({{L"SaveDirectory", FromUtf8(out_->path().string())},
                                            {L"LoadDirectory", FromUtf8(site_->path().string())},
                                            {L"Project", L"Site.chm"},
                                            {L"Cookies", L"1"}},
                                           {L"default.asp"}));
    // Twelve old projects, then two: more than the limit keeps the ten latest added.
    std::string history = "Broken=line\r\n";
    // Twelve entries one minute apart, plus Site and Gone, make fourteen valid entries. Keeping
    // ten drops the first four added, Old1 to Old4, so Old5 is the oldest left. The first line has
    // no time or file and is dropped.
    for (int i = 1; i <= 12; ++i) {
      history += "Old" + std::to_string(i) + ".chm=2026-11-01 09:" + (i < 10 ? "0" : "") +
                 std::to_string(i) + ":00=/old/" + std::to_string(i) + ".Quillet\r\n";
    }
    history += "Site.chm=2026-12-03 09:00:00=" + site_project + "\r\n" +
               "Gone.chm=2026-12-01 09:00:00=/nonexistent/Gone.Quillet\r\n";
    h_->program.Write("History.ini", history);

    Start();
    auto* box = W<QComboBox>("edtPreviousProjects");
    QCOMPARE(box->count(), 10);
    QVERIFY(box->findText(QStringLiteral("Old4.chm")) < 0);
    QVERIFY(box->findText(QStringLiteral("Old5.chm")) >= 0);
    QVERIFY(box->findText(QStringLiteral("Broken")) < 0);
    // Site has the latest time of all the entries, so it is the one selected.
    QCOMPARE(box->currentText(), QStringLiteral("Site.chm"));  // the latest used
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
      items << box->itemText(i);
    // The shown list must already be in case-insensitive order.
    QStringList sorted = items;
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(items, sorted);

    // A project whose file is gone: step 2 with the window's values.
    box->setCurrentText(QStringLiteral("Gone.chm"));
    QCOMPARE(box->currentText(), QStringLiteral("Gone.chm"));
    // Gone's project file does not exist, so the load fails and step 2 shows the window's own
    // values with an empty file name.
    Click("btnLoadPrevious");
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    QVERIFY(W<QLineEdit>("edtFileName")->text().isEmpty());
    h_->Close();
    Start();
    box = W<QComboBox>("edtPreviousProjects");
    box->setCurrentText(QStringLiteral("Site.chm"));
    // A fresh window is used, and Enter in the box loads the project just as the Load button does.
    QTest::keyClick(box, Qt::Key_Return);  // Enter works like Load
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    QCOMPARE(W<QLineEdit>("edtFileName")->text(), QStringLiteral("Site.chm"));
    QVERIFY(W<QCheckBox>("chkCookies")->isChecked());
    h_->prompts.answers = {kIdNo};
    h_->wizard->close();

    // The second start reads what the first wrote: whole, one line per entry, the latest
    // project selected.
    const std::string written = quillet::testing::ReadBytes(h_->program.path() / "History.ini");
    // The line without a time is not written back, and at most ten entries are written, one per
    // line.
    QVERIFY(written.find("Broken") == std::string::npos);
    QVERIFY(written.find("Site.chm=") != std::string::npos);
    QVERIFY(std::count(written.begin(), written.end(), '\n') <= 10);
    // A third start reads the written history and selects Site again, with its project path
    // intact.
    Start();
    QCOMPARE(W<QComboBox>("edtPreviousProjects")->currentText(), QStringLiteral("Site.chm"));
    QCOMPARE(h_->wizard->RecentProjects().Item(QStringLiteral("Site.chm")).ProjectFile,
             QString::fromStdString(site_project));
  }

  void BrowseButtons() {
    Start();
    Click("btnNew");
    W<QCheckBox>("chkASP")->setChecked(true);
    W<QCheckBox>("chkHTML")->setChecked(true);
    // The source folder is picked through a file name in it.
    h_->prompts.files = {Q(site_->path() / "default.asp")};
    Click("btnBrowse");
    QCOMPARE(W<QLineEdit>("edtDirectory")->text(), Q(site_->path()));
    const FileDialogRequest& source = h_->prompts.dialogs.back();
    QCOMPARE(source.title, QStringLiteral("Select Input Directory"));
    QCOMPARE(source.file_name, QStringLiteral("Select Input"));
    QCOMPARE(source.filter, QStringLiteral("Selected Files (*.asp;*.html)|*.asp;*.html|ASP Files "
                                           "(*.asp)|*.asp|All Files (*.*)|*.*"));
    // The output folder and file name from one path.
    h_->prompts.files = {Q(out_->path() / "Help.chm")};
    // One chosen path fills both the output folder and the file name, which enables Next.
    Click("btnBrowseOutput");
    QCOMPARE(W<QLineEdit>("edtOutputDirectory")->text(), Q(out_->path()));
    QCOMPARE(W<QLineEdit>("edtFileName")->text(), QStringLiteral("Help.chm"));
    QCOMPARE(h_->prompts.dialogs.back().title, QStringLiteral("Select Output Directory"));
    QCOMPARE(h_->prompts.dialogs.back().filter, QStringLiteral("Help Files (*.chm)|*.chm"));
    QCOMPARE(h_->prompts.dialogs.back().default_extension, QStringLiteral(".chm"));
    QVERIFY(W("btnNext")->isEnabled());

    // A linked database project: one without its settings is refused; one with another
    // output folder asks, and OK takes it.
    W<QTabWidget>("ctlTabs")->setCurrentIndex(4);
    Click("chkEnableDatabaseLinkage");
    site_->Write("Broken.Schemly", "nothing here");
    site_->Write("Db.Ledgerist",
                 testing::ProjectFileBytes(
                     {{L"SaveDirectory", L"/srv/elsewhere"}, {L"Project", L"Db"}}, {}));
    // Two files are queued for two presses. The first has no settings and is refused. The second
    // names another output folder and brings a warning, and its path ends up in the field.
    h_->prompts.files = {Q(site_->path() / "Broken.Schemly"), Q(site_->path() / "Db.Ledgerist")};
    Click("btnDatabaseBrowse");
    Click("btnDatabaseBrowse");
    QCOMPARE(h_->prompts.Texts(),
             (QStringList{QStringLiteral("The project file you selected does not have the "
                                         "required configuration elements.  Please select "
                                         "another file."),
                          QStringLiteral("The output folder specified for the SQL project and "
                                         "this Quillet project are not the same.\r\n\r\nFor "
                                         "the project merge to occur, both output files must be "
                                         "in the same folder.  Press OK if you wish to "
                                         "continue, or Cancel if you wish to reset.")}));
    QCOMPARE(h_->prompts.messages[1].title, QStringLiteral("Quillet Warning"));
    QCOMPARE(W<QLineEdit>("edtDatabaseFile")->text(), Q(site_->path() / "Db.Ledgerist"));
    QCOMPARE(h_->prompts.dialogs.back().filter,
             QStringLiteral("Schemly/Ledgerist Project Files (*.Schemly, "
                            "*.Ledgerist)|*.Schemly;*.Ledgerist"));

    // A project picked with Browse on step 1 opens on step 2.
    site_->Write("Other.Quillet",
                 testing::ProjectFileBytes({{L"LoadDirectory", FromUtf8(site_->path().string())},
                                            {L"Project", L"Other.chm"}},
                                           {}));
    h_->prompts = ScriptedPrompts();
    h_->prompts.answers = {kIdNo};
    // A new window on step 1, where Browse loads the picked project and moves on to step 2.
    Start();
    h_->prompts.files = {Q(site_->path() / "Other.Quillet")};
    Click("btnBrowsePrevious");
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    QCOMPARE(W<QLineEdit>("edtFileName")->text(), QStringLiteral("Other.chm"));
    QCOMPARE(h_->prompts.dialogs.back().filter,
             QStringLiteral("Quillet Project Files (*.Quillet)|*.Quillet"));
    QCOMPARE(h_->prompts.dialogs.back().default_extension, QStringLiteral(".Quillet"));
  }

  void EscapeClosesAndHelpOpensTheProgramsHelp() {
    Start();
    // F1 opens nothing while no help file lies in the program folder.
    QTest::keyClick(h_->wizard.get(), Qt::Key_F1);
    QVERIFY(h_->prompts.opened.empty());  // no help file beside the program
    h_->program.Write("Quillet.chm", "ITSF");
    // Once a help file is written, the help button opens it and the window stays visible; Escape
    // then hides the window.
    Click("btnHelp");
    QCOMPARE(h_->prompts.opened.size(), size_t{1});
    QVERIFY(h_->prompts.opened[0].endsWith(QStringLiteral("/Quillet.chm")));
    QVERIFY(h_->wizard->isVisible());
    QTest::keyClick(h_->wizard.get(), Qt::Key_Escape);
    QVERIFY(!h_->wizard->isVisible());
  }
};

// Registers the class under its name with the test support, so the runner can find it.
const testing::RegisterTest<WizardWindowTest> kRegistered("WizardWindowTest");

}  // namespace
}  // namespace quillet::wizard

#include "wizard_window_test.moc"
