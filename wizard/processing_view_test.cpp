// Runs from the wizard with the real engine library: the progress sequence, long projects,
// aborting, the generator's error question, a locked old output, an engine error, and the
// same output as the console runner.
#include "wizard/processing_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <set>

#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "wizard/progress_math.h"
#include "wizard/wizard_test_support.h"
#include "wizard/wizard_window.h"

namespace quillet::wizard {
namespace {

namespace fs = std::filesystem;
using testing::Q;
using testing::TempDir;

// The files of a folder (relative names) with their bytes.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Walks subfolders too, so a file in a subfolder is keyed by its path relative to `folder`; only
  // regular files are kept, so folders add no keys.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] =
          quillet::testing::ReadBytes(entry.path());
    }
  }
  return files;
}

// Each test slot starts from a fresh harness and fresh source and output folders made by init;
// OpenProject needs all three in place.
class ProcessingViewTest : public QObject {
  Q_OBJECT

 private:
  // Rebuilt by init for every slot; the window, the scripted prompts and the private registry are
  // all reached through it.
  std::unique_ptr<testing::WizardHarness> h_;
  // The source folder, which holds the generated pages and the Site.Quillet project file.
  std::unique_ptr<TempDir> site_;
  // The output folder that SaveDirectory points at, whose contents the tests inspect after a run.
  std::unique_ptr<TempDir> out_;

  // A project of the generated pages page1.asp ... in the site, its output in out_, opened
  // on step 2 from the command line.
  void OpenProject(int pages, std::vector<std::pair<std::wstring, std::wstring>> extra = {}) {
    testing::WriteGeneratedSite(*site_, pages);
    // The project's file list has to name exactly the pages that WriteGeneratedSite wrote,
    // page1.asp up to pageN.asp.
    std::vector<std::wstring> files;
    for (int i = 1; i <= pages; ++i)
      files.push_back(L"page" + std::to_wstring(i) + L".asp");
    std::vector<std::pair<std::wstring, std::wstring>> settings = {
        {L"SaveDirectory", FromUtf8(out_->path().string())},
        {L"LoadDirectory", FromUtf8(site_->path().string())},
        {L"Project", L"Site.chm"},
        {L"ASPSession", L"1"},
        {L"Anchor", L"1"},
        {L"HTMLForm", L"1"},
        {L"ReqForm", L"1"},
        {L"ASP", L"1"},
        {L"AllFiles", L"False"},
        {L"Recurse", L"0"}};
    // Extra pairs go after the defaults; the tests use them to add keys such as Source, Colorize
    // and Modern.
    settings.insert(settings.end(), extra.begin(), extra.end());
    site_->Write("Site.Quillet", testing::ProjectFileBytes(settings, files));
    h_->Start(Q(site_->path() / "Site.Quillet"));
    // Opening a project from the command line lands on step 2, and every caller clicks Finish from
    // there.
    QCOMPARE(h_->wizard->CurrentStep(), 2);
  }

 private Q_SLOTS:
  void init() {
    // The old harness is dropped first, because assigning a new one would build the new window
    // before the old one is destroyed.
    h_.reset();
    h_ = std::make_unique<testing::WizardHarness>();
    h_->registry.RegisterEngine();
    h_->registry.RegisterCompiler();
    // The compiler folder comes from the registry by default; the engine-error test replaces it
    // after init.
    h_->compiler_folder = h_->registry.CompilerFolder();
    site_ = std::make_unique<TempDir>();
    out_ = std::make_unique<TempDir>();
  }
  void cleanup() { h_.reset(); }

  void TheProgressOfAFourFileProject() {
    OpenProject(4);
    // The window's events are served while the run goes on.
    int step_when_served = 0;
    // A zero-delay timer fires only when the event loop runs, so if it reads step 4 while Click is
    // still processing, the window served its events mid-run.
    QTimer::singleShot(0, [&] { step_when_served = h_->wizard->CurrentStep(); });
    h_->Click("btnFinish");
    Wizard& w = *h_->wizard;
    QCOMPARE(step_when_served, 4);
    QCOMPARE(w.CurrentStep(), 5);
    // Four files share the 20-to-80 files phase at 25 each, so each file adds 15: 35, 50, 65, 80.
    // The values after that come from the later phases, up to 100.
    QCOMPARE(w.processingView()->OverallTrace(),
             (std::vector<int>{10, 20, 35, 50, 65, 80, 80, 82, 84, 88, 90, 96, 100}));
    QCOMPARE(h_->Header(), QStringLiteral("Processing has completed."));
    QCOMPARE(h_->W<QLabel>("lblOutput")->text(),
             QStringLiteral("Project name: Site.chm\nDestination: ") + Q(out_->path()) +
                 QStringLiteral("\nSource: ") + Q(site_->path()));
    // Only the prefix is checked, because the estimated time depends on the clock.
    QVERIFY(h_->W<QLabel>("lblFinishTime")->text().startsWith(QStringLiteral("Est. Finish: ")));
    QVERIFY(fs::exists(out_->path() / "Site.chm"));
    QVERIFY(fs::exists(out_->path() / "page1.asp.html") || fs::exists(out_->path() / "Site.hhc"));
    // Step 5.
    QCOMPARE(h_->W<QPushButton>("btnFinish")->text(), QStringLiteral("Close"));
    QVERIFY(h_->W("btnFinish")->isEnabled());
    QVERIFY(!h_->W("btnCancel")->isEnabled());
    QVERIFY(!h_->W("btnBack")->isEnabled());
    // A successful run gives exactly one beep and no message boxes.
    QCOMPARE(h_->prompts.beeps, 1);
    QVERIFY(h_->prompts.messages.empty());
    QCOMPARE(w.FileList().Count(), 4);

    // Rerun: the same list again, straight to step 5.
    h_->Click("btnRerun");
    QCOMPARE(h_->W<QPushButton>("btnFinish")->text(), QStringLiteral("Continue"));
    QVERIFY(h_->W("btnCancel")->isEnabled());
    // Clicking Finish after Rerun raises the project's save question, and this answers No.
    h_->prompts.answers = {kIdNo};  // the project's save question
    h_->Click("btnFinish");
    QCOMPARE(w.CurrentStep(), 5);
    // The rerun gives a full trace of 13 values again, so the trace starts over with each run
    // instead of growing.
    QCOMPARE(w.processingView()->OverallTrace().size(), size_t{13});
  }

  void FinishOnStep2InTheAllFilesModeRunsEveryFile() {
    testing::WriteGeneratedSite(*site_, 3);
    // With chkInc and chkRecurse checked, this include file in a subfolder is the fourth file that
    // the run picks up.
    site_->Write("inc/menu.inc", "<a href=\"/page1.asp\">home</a>");
    h_->Start();
    h_->Click("btnNew");
    h_->Type("edtDirectory", Q(site_->path()));
    h_->Type("edtOutputDirectory", Q(out_->path()));
    h_->Type("edtFileName", QStringLiteral("Manual"));
    h_->W<QCheckBox>("chkASP")->setChecked(true);
    h_->W<QCheckBox>("chkInc")->setChecked(true);
    h_->W<QCheckBox>("chkRecurse")->setChecked(true);
    h_->W<QRadioButton>("chkAllFiles")->setChecked(true);
    // In all-files mode there is no file step, so Next is off and Finish runs straight from step
    // 2.
    QVERIFY(!h_->W("btnNext")->isEnabled());
    h_->Click("btnFinish");
    // On failure, the message shows every prompt text, joined by '|'.
    QVERIFY2(h_->prompts.messages.empty(), qPrintable(h_->prompts.Texts().join(QLatin1Char('|'))));
    QCOMPARE(h_->wizard->CurrentStep(), 5);
    // The name "Manual" has no dot, so CheckOutputFileName adds ".chm".
    QCOMPARE(h_->W<QLineEdit>("edtFileName")->text(), QStringLiteral("Manual.chm"));
    QCOMPARE(h_->wizard->FileList().Count(), 4);
    QVERIFY(fs::exists(out_->path() / "Manual.chm"));
  }

  void ALongProjectMovesThePhaseBarBetweenFilesOnly() {
    constexpr int kPages = 150;
    OpenProject(kPages);
    h_->Click("btnFinish");
    Wizard& w = *h_->wizard;
    QCOMPARE(w.CurrentStep(), 5);
    const std::vector<int>& overall = w.processingView()->OverallTrace();
    // The trace has 2 values before the files, one per file, and 7 after them: 2 + 150 + 7 = 159.
    // The four-file run has 2 + 4 + 7 = 13.
    QCOMPARE(overall.size(), size_t{kPages + 9});
    QCOMPARE(overall[0], 10);
    QCOMPARE(overall[1], 20);
    // After file k the bar still shows where file k began: the base of k - 1 files.
    for (int k = 1; k <= kPages; ++k) {
      // With 150 files PerFileShare is 0, so the bar moves only between files and shows the base
      // of k - 1 files. After file 4, for example, the phase is PhaseAfterFiles(3, 150), which is
      // 2.
      QCOMPARE(overall[1 + k], OverallOfPhase(20, 80, PhaseAfterFiles(k - 1, kPages)));
    }
    // Index 2 + kPages is the first value after the files phase.
    QCOMPARE(overall[2 + kPages], 80);
  }

  void ClosingDuringTheFilePhaseAbortsAfterTheCurrentFile() {
    OpenProject(4);
    Wizard& w = *h_->wizard;
    // The hook runs for each file with its phase and index; closing the window here asks the abort
    // question in the middle of the run.
    w.on_run_file = [&](int phase, int index) {
      if (phase == 1 && index == 1) w.close();  // asks; answered Yes
    };
    h_->Click("btnFinish");
    // The question, its confirmation, and then, as the window closes, the save question.
    QCOMPARE(h_->prompts.Texts().mid(0, 2),
             (QStringList{QStringLiteral("Do you wish to Abort processing?"),
                          QStringLiteral("Processing will abort at the end of the current "
                                         "action.  Please wait.")}));
    QVERIFY(h_->prompts.Texts().value(2).startsWith(
        QStringLiteral("You have made changes to, or upgraded, the project named: Site.chm.")));
    QCOMPARE(h_->prompts.messages[0].title, QStringLiteral("Quillet"));
    QVERIFY(!w.isVisible());
    QVERIFY(w.AbortRequested());
    QVERIFY(h_->Header().endsWith(QStringLiteral(
        "Aborting processing.  Please wait for operations on this file to complete. ")));
    // The second file was finished, the writers never ran.
    QCOMPARE(w.processingView()->OverallTrace(), (std::vector<int>{10, 20, 35}));
    QVERIFY(!fs::exists(out_->path() / "Site.hhc"));
    QVERIFY(!fs::exists(out_->path() / "Site.chm"));
  }

  void AnsweringNoToTheGeneratorsQuestionEndsTheRunAfterThatFile() {
    // A first run finds the name of the second page's listing; a folder of that name makes
    // writing the listing fail on the second run.
    OpenProject(5, {{L"Source", L"1"}});
    h_->Click("btnFinish");
    QCOMPARE(h_->wizard->CurrentStep(), 5);
    fs::path listing;
    for (const auto& entry : fs::directory_iterator(out_->path())) {
      const std::string name = entry.path().filename().string();
      // The listing's exact name is taken from the first run instead of being built by hand.
      if (name.find("page2.asp") != std::string::npos && name.ends_with("_src.html")) {
        listing = entry.path();
      }
    }
    QVERIFY(!listing.empty());
    h_->Close();
    fs::remove_all(out_->path());
    // A non-empty folder sitting at the listing's path makes writing that listing fail on the next
    // run.
    fs::create_directories(listing / "blocker");

    // A fresh ScriptedPrompts drops the messages and answers left over from the first run.
    h_->prompts = testing::ScriptedPrompts();
    h_->prompts.answers = {kIdNo};
    h_->Start(Q(site_->path() / "Site.Quillet"));
    Wizard& w = *h_->wizard;
    h_->Click("btnFinish");
    QVERIFY(!h_->prompts.messages.empty());
    QVERIFY(h_->prompts.messages[0].text.startsWith(
        QStringLiteral("Quillet encountered an error processing file [page2.asp].")));
    QCOMPARE(h_->prompts.messages[0].title, QStringLiteral("Quillet Internal Exception"));
    // kMbYesNo | kMbIconError is 4 | 16 = 20, a Yes/No box with the error icon.
    QCOMPARE(h_->prompts.messages[0].style, kMbYesNo | kMbIconError);
    QVERIFY(!w.isVisible());
    // Five files give each file a share of 20, so after the first file the bar reads 20 + 60 × 20%
    // = 32. Answering No ends the run before any further value.
    QCOMPARE(w.processingView()->OverallTrace(), (std::vector<int>{10, 20, 32}));  // 5 files
    QVERIFY(!fs::exists(out_->path() / "Site.hhc"));
  }

  void ALockedOldOutputAsksAbortRetryIgnore() {
    OpenProject(2);
    const fs::path old_output = out_->Write("Site.chm", "old");
    // Making the old output read-only is what triggers the locked-output question.
    fs::permissions(old_output, fs::perms::owner_read);
    // Retry finds the file still locked and shows the same box again; Ignore then lets the run go
    // on to step 5.
    h_->prompts.answers = {kIdRetry, kIdIgnore};
    h_->Click("btnFinish");
    const QString message =
        QStringLiteral("The output file ") + Q(old_output) +
        QStringLiteral(
            " is currently either read-only or open.\r\nQuillet will not be able to "
            "compile a new version until this is resolved.\r\n\r\nPress Abort to exit, "
            "Ignore to continue, or Retry if you have resolved the situation.");
    QCOMPARE(h_->prompts.Texts(), (QStringList{message, message}));
    QCOMPARE(h_->prompts.messages[0].title, QStringLiteral("Output File Locked"));
    QCOMPARE(h_->prompts.messages[0].style, kMbAbortRetryIgnore);
    QCOMPARE(h_->wizard->CurrentStep(), 5);

    // Abort ends the program there.
    h_->prompts = testing::ScriptedPrompts();
    h_->prompts.answers = {kIdAbort};
    // The old output is set read-only again before the second run.
    fs::permissions(old_output, fs::perms::owner_read);
    h_->Click("btnReload");
    // The save question raised by Finish comes first, so the lock box's Abort is the second
    // answer.
    h_->prompts.answers = {kIdNo, kIdAbort};  // the save question, then the locked file
    h_->Click("btnFinish");
    // This Finish stops on step 2, and the next click starts the run that meets the locked file.
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    h_->Click("btnFinish");
    QVERIFY(!h_->wizard->isVisible());
    // messages[0] is the save question, so the lock box is the second message.
    QCOMPARE(h_->prompts.messages[1].title, QStringLiteral("Output File Locked"));
  }

  void AnEngineErrorIsReportedAndTheWindowGoesBackToStep2() {
    // A compiler that makes no help file: CompileOutput fails.
    TempDir tools;
    // The script prints an error line and writes no help file, so compiling the output fails.
    tools.Write("chmcmd", "#!/bin/sh\necho \"Error: no luck\"\n");
    // owner_all makes the script executable, so it can run as the compiler.
    fs::permissions(tools.path() / "chmcmd", fs::perms::owner_all);
    h_->compiler_folder = Q(tools.path());
    OpenProject(2);
    h_->Click("btnFinish");
    QCOMPARE(h_->prompts.messages.size(), size_t{1});
    QVERIFY(h_->prompts.messages[0].text.startsWith(
        QStringLiteral("Quillet encountered an error while processing the project.\r\n\r\n")));
    QCOMPARE(h_->wizard->CurrentStep(), 2);
    QVERIFY(h_->wizard->isVisible());
    // After the error the window must be left ready to use: not busy, Finish and Cancel enabled,
    // and no override cursor left pushed.
    QVERIFY(!h_->wizard->Busy());
    QVERIFY(h_->W("btnFinish")->isEnabled());
    QVERIFY(h_->W("btnCancel")->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void TheWizardWritesWhatTheConsoleWrites() {
    const fs::path chmcmd = testing::FolderOnPath("chmcmd");
    // The slot is skipped when chmcmd is not on the path, because comparing the two compiled files
    // needs its chmls tool.
    if (chmcmd.empty()) QSKIP("the help compiler chmcmd is not installed");
    h_->registry.RegisterCompiler(true);
    h_->compiler_folder = h_->registry.CompilerFolder();
    OpenProject(6, {{L"Source", L"1"}, {L"Colorize", L"1"}, {L"Modern", L"1"}});
    h_->prompts.answers = {kIdNo};
    h_->Click("btnFinish");
    QCOMPARE(h_->wizard->CurrentStep(), 5);
    // The window is closed before the output is read, and the files are then removed so the
    // console writes into the same SaveDirectory.
    h_->Close();
    const std::map<std::string, std::string> wizard_output = FolderFiles(out_->path());
    fs::remove_all(out_->path());
    fs::create_directories(out_->path());

    TempDir work;
    RunOptions options;
    options.output_file = work.Path("console.txt");
    const RunResult console =
        RunProgram({FromUtf8(QUILLET_CONSOLE_PATH),
                    L"/F:" + FromUtf8((site_->path() / "Site.Quillet").string())},
                   options);
    QCOMPARE(console.exit_code, 0);
    const std::map<std::string, std::string> console_output = FolderFiles(out_->path());

    // The names from both sides are merged, so a file written by only one side fails the check by
    // name.
    std::set<std::string> names;
    for (const auto& [name, bytes] : wizard_output)
      names.insert(name);
    for (const auto& [name, bytes] : console_output)
      names.insert(name);
    int topics = 0;
    for (const std::string& name : names) {
      // hhc.log and Site.chm are left out of the byte check; the help file is compared by listing
      // its entries instead.
      if (name == "hhc.log" || name == "Site.chm") continue;
      QVERIFY2(wizard_output.count(name) == 1, ("only the console wrote " + name).c_str());
      QVERIFY2(console_output.count(name) == 1, ("only the wizard wrote " + name).c_str());
      QVERIFY2(wizard_output.at(name) == console_output.at(name), name.c_str());
      ++topics;
    }
    // Six pages with source listings should give more than six matching files.
    QVERIFY(topics > 6);
    // The compiled help holds the same entries with the same contents.
    auto listing = [&](const fs::path& chm) {
      RunOptions list;
      list.output_file = work.Path("chmls.txt");
      RunProgram({FromUtf8((chmcmd / "chmls").string()), L"-n", FromUtf8(chm.string())}, list);
      return quillet::testing::ReadBytes(work.path() / "chmls.txt");
    };
    QVERIFY(wizard_output.count("Site.chm") == 1 && console_output.count("Site.chm") == 1);
    TempDir chms;
    // Each help file is written to its own path, so the two listings can be taken one after the
    // other.
    const fs::path a = chms.Write("wizard.chm", wizard_output.at("Site.chm"));
    const fs::path b = chms.Write("console.chm", console_output.at("Site.chm"));
    const std::string listed = listing(a);
    QVERIFY(!listed.empty());
    QCOMPARE(listing(b), listed);
  }
};

// Registers the slots under the name "ProcessingViewTest".
const testing::RegisterTest<ProcessingViewTest> kRegistered("ProcessingViewTest");

}  // namespace
}  // namespace quillet::wizard

#include "processing_view_test.moc"
