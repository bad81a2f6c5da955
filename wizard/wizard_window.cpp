// The window's steps, buttons, enabling rules, option dependencies, validation, browse
// buttons, help and closing.
#include "wizard/wizard_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "engine/common/log.h"
#include "engine/common/registry_access.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "wizard/file_tree.h"
#include "wizard/processing_view.h"
#include "wizard/wizard_rules.h"

namespace quillet::wizard {
namespace {

constexpr char kValidationTitle[] = "Quillet Validation Error";

// OnTabChanged indexes kTabs by tab position, so the order must match the step-2 tab pages. The
// fourth tab's help context is 2004 and the fifth's is 2003.
struct TabInfo {
  const char* header;
  int help_context;
};
constexpr TabInfo kTabs[] = {
    {"Select the source and destination directories, and enter the output filename.", 2000},
    {"Select the type of session object in your project.", 2001},
    {"Select the parsing options for your project.", 2002},
    {"Select the file types to include.", 2004},
    {"Select the output options for your project.", 2003},
};

// The boxes that documentation-only mode turns off.
constexpr const char* kParsingBoxes[] = {
    "chkAnchor",       "chkApplication", "chkCookies",   "chkForm",
    "chkInputGeneric", "chkQuery",       "chkRedirect",  "chkReqForm",
    "chkSession",      "chkFrames",      "chkImageMaps", "chkClientScript",
    "chkASPSession",   "chkMethods",     "chkObjects",   "chkProcs",
};

}  // namespace

// The file list compares names case-sensitively. BuildWindow creates the controls that the rest of
// the class looks up by name, so it runs before anything else.
Wizard::Wizard(WizardEnvironment environment, UserPrompts* prompts, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)), prompts_(prompts) {
  setObjectName(QStringLiteral("Wizard"));
  file_list_.SetCaseSensitive(true);
  BuildWindow();
}

Wizard::~Wizard() = default;

// Reads the log level and the ACL flag from the machine part of the registry and resets to step 1.
// If the command line names a project, it loads it and moves to step 2. When anything throws, it
// logs and shows the description, closes the window and returns false. loading_ is cleared on both
// paths, so the text-change handlers work again afterwards.
bool Wizard::Load() {
  const std::wstring context = L"Wizard::Form_Load::";
  try {
    loading_ = true;
    SetLogLevel(static_cast<int32_t>(
        Val(GetKeyValue(RegistryRoot::kLocalMachine, kQuilletKey, L"ErrorLevel"))));
    // A missing or unparsable ACL value counts as false. The any-user box is checked and enabled
    // only when ACL is on.
    acl_ =
        ParseBoolean(GetKeyValue(RegistryRoot::kLocalMachine, kQuilletKey, L"ACL")).value_or(false);
    C("chkAnyUser")->setChecked(acl_);
    C("chkAnyUser")->setEnabled(acl_);
    // One header per step. The second entry is the step-2 header, which OnTabChanged rewrites as
    // the tabs change.
    step_headers_ = {
        QStringLiteral("Welcome to Quillet.  Quillet produces HTML help files describing the "
                       "interfaces in your ASP web."),
        QLatin1String(kTabs[0].header),
        QStringLiteral("Select the files to include in this project."),
        QStringLiteral("Click Finish to build the project"),
        QStringLiteral("Processing has completed."),
    };
    ctlTabs_->setCurrentIndex(0);
    step_ = 1;

    // Command lines of two characters or fewer are ignored, and quotes are removed anywhere in the
    // text. A relative path is looked for first beside the program, then in the current folder,
    // and dropped if it is a file in neither. An absolute path is kept without a check that it
    // exists.
    QString path = env_.command_line.trimmed();
    if (path.size() > 2) {
      path.remove(QLatin1Char('"'));
      if (QFileInfo(path).isRelative()) {
        const QString beside_program = QDir(env_.program_folder).filePath(path);
        const QString in_current = QDir::current().filePath(path);
        if (QFileInfo(beside_program).isFile()) {
          path = QDir::cleanPath(beside_program);
        } else if (QFileInfo(in_current).isFile()) {
          path = QDir::cleanPath(in_current);
        } else {
          path.clear();
        }
      }
    } else {
      path.clear();
    }
    loading_ = false;
    // LeaveStep(true) from step 1 hides the intro controls, and step 2 is then shown by ShowStep
    // below.
    if (!path.isEmpty()) {
      LoadProject(path);
      LeaveStep(true);
      step_ = 2;
    }
    // When a loaded project filled the source folder, its settings stay and only the dependent
    // enabled states are refreshed. Otherwise the remembered defaults are loaded.
    if (!edtDirectory_->text().trimmed().isEmpty()) {
      RefreshOptionStates();
    } else {
      LoadDefaults();
    }
    LoadRecentProjects(true);
    ShowStep();
    return true;
  } catch (const std::exception& e) {
    loading_ = false;
    // An EngineError supplies its own description. Other exceptions use what(), read as UTF-8.
    const std::wstring description = dynamic_cast<const EngineError*>(&e) != nullptr
                                         ? static_cast<const EngineError&>(e).Description()
                                         : FromUtf8(e.what());
    WriteLog(context + description);
    prompts_->MessageBox(
        this,
        QStringLiteral("Quillet encountered an internal processing error.\r\n\r\nPlease send the "
                       "following details by e-mail to Morvane technical support at "
                       "support@morvane.example:\r\n\r\n") +
            QString::fromStdWString(description),
        kMbOk | kMbIconError, QLatin1String(kProgramName));
    close();
    return false;
  }
}

// Steps

void Wizard::ShowStep() {
  // Pages are indexed from 0, so step_ must be 1 to 5. The help context defaults to step_ * 1000,
  // e.g. 2000 on step 2, and on step 2 OnTabChanged then replaces it with the tab's own context.
  setWindowTitle(WindowCaption(step_));
  steps_->setCurrentIndex(step_ - 1);
  btnBack_->setEnabled(step_ >= 2 && step_ <= 4);
  lblHeader_->setText(step_headers_[step_ - 1]);
  help_context_ = step_ * 1000;
  switch (step_) {
    case 1:
      // Back at the start, anything loaded or linked from an earlier project is forgotten.
      loaded_settings_.clear();
      loaded_files_.clear();
      lblIntro_->setVisible(true);
      btnNew_->setVisible(true);
      btnNext_->setVisible(false);
      linked_ = LinkedProject{};
      break;
    case 2: {
      saved_ = false;
      btnNext_->setVisible(true);
      OnTabChanged(ctlTabs_->currentIndex());
      // Include-includes needs both recursion and source listing. The database file controls are
      // enabled here only when linkage is on and a file is already named, while
      // OnDatabaseLinkageClicked enables them on linkage alone.
      C("chkIncludeIncludes")
          ->setEnabled(C("chkRecurseIncludes")->isChecked() && C("chkSource")->isChecked());
      const bool linkage = C("chkEnableDatabaseLinkage")->isChecked();
      const bool linked_file = !edtDatabaseFile_->text().trimmed().isEmpty();
      edtDatabaseFile_->setEnabled(linkage && linked_file);
      btnDatabaseBrowse_->setEnabled(linkage && linked_file);
      break;
    }
    case 3:
      // The tree is built from the freshly copied folders. An abort requested during the build
      // closes the window and skips the enabling checks below.
      CopyTextBoxes();
      BuildTree();
      if (abort_) {
        close();
        return;
      }
      break;
    case 4:
      processing_->ShowSummary(output_file_, output_folder_, source_folder_);
      break;
    case 5:
      // Step 5 starts on the exit choice and returns before the path checks. Cancel turns off, and
      // Finish, now captioned Close, takes the focus.
      btnExit_->setChecked(true);
      OnStep5Choice();
      btnCancel_->setEnabled(false);
      btnFinish_->setEnabled(true);
      btnFinish_->setText(QStringLiteral("Close"));
      btnFinish_->setFocus();
      btnNext_->setEnabled(false);
      prompts_->Beep();
      return;
  }
  CheckPaths();
  if (step_ == 2 && btnFinish_->isEnabled()) btnFinish_->setFocus();
  // On step 3, focus goes to the file view when nothing is selected and to Finish when everything
  // is. A partial selection leaves focus where it was.
  if (step_ == 3) {
    if (tree_->SelectedCount() == 0) {
      ctlFileView_->setFocus();
    } else if (tree_->AllSelected()) {
      btnFinish_->setFocus();
    }
  }
}

// Returns false only when step-2 validation fails on a forward move, which stops the move. Leaving
// step 3 in either direction stores the tree's selection, and leaving step 4 resets the run
// controls.
bool Wizard::LeaveStep(bool forward) {
  switch (step_) {
    case 1:
      if (forward) {
        ctlTabs_->setCurrentIndex(0);
        lblIntro_->setVisible(false);
        btnNew_->setVisible(false);
        btnNext_->setVisible(true);
      }
      break;
    case 2:
      if (forward && !ValidateStep2()) return false;
      break;
    case 3:
      CollectSelection();
      break;
    case 4:
      busy_ = false;
      btnBack_->setEnabled(true);
      btnFinish_->setEnabled(false);
      btnCancel_->setEnabled(true);
      break;
  }
  return true;
}

void Wizard::GoToStep(int step) {
  // Steps outside 1 to 5 are clamped, e.g. GoToStep(7) shows step 5.
  step_ = std::clamp(step, 1, 5);
  ShowStep();
}

void Wizard::OnNext() {
  if (!LeaveStep(true)) return;
  // Next moves at most to step 4; from step 4 it shows step 4 again.
  GoToStep(std::min(step_ + 1, 4));
}

void Wizard::OnBack() {
  if (!LeaveStep(false)) return;
  GoToStep(std::max(step_ - 1, 1));
}

// Starts a new project: defaults are loaded, and the tree and file list are emptied. The text
// boxes are cleared under loading_, so OnSourceTextChanged ignores each clear. source_changed_ is
// then set directly, so step-2 validation clears the tree.
void Wizard::OnNew() {
  LeaveStep(true);
  LoadDefaults();
  tree_->Clear();
  file_list_.RemoveAll();
  loading_ = true;
  edtDirectory_->clear();
  edtFileName_->clear();
  edtDatabaseFile_->clear();
  C("chkEnableDatabaseLinkage")->setChecked(false);
  loading_ = false;
  project_file_.clear();
  source_changed_ = true;
  GoToStep(2);
}

void Wizard::OnFinish() {
  // On step 5, Finish acts on the checked choice, and each choice saves state first. Restart also
  // refreshes the recent list and empties the file list before going to step 1.
  if (step_ == 5) {
    btnFinish_->setText(QStringLiteral("Finish"));
    if (btnExit_->isChecked()) {
      SaveState();
      // Marks state as saved, so closeEvent does not save it a second time.
      state_saved_ = true;
      hide();
      close();
    } else if (btnRerun_->isChecked()) {
      SaveState();
      step_ = 4;
      ShowStep();
      StartRun();
    } else if (btnReload_->isChecked()) {
      SaveState();
      GoToStep(2);
    } else {
      SaveState();
      LoadRecentProjects(true);
      file_list_.RemoveAll();
      GoToStep(1);
    }
    return;
  }
  // Outside step 5, Finish validates like Next. It then shows step 4 and copies the text boxes
  // again before the run starts.
  if (!LeaveStep(true)) return;
  // All-files mode: the project's files are every file the tree offers.
  if (chkAllFiles_->isChecked() && step_ == 2) CollectSelection();
  step_ = 4;
  ShowStep();
  CopyTextBoxes();
  StartRun();
}

void Wizard::OnCancel() {
  close();
}

void Wizard::OnHelp() {
  const QString help_file = QDir(env_.program_folder).filePath(QStringLiteral("Quillet.chm"));
  if (QFileInfo::exists(help_file)) prompts_->OpenDocument(help_file);
}

void Wizard::OnTabChanged(int tab) {
  // Out-of-range indexes, such as -1 from a tab widget with no current tab, are ignored. The
  // step-2 header is updated on any step, so it is right when step 2 shows; the label and help
  // context change only on step 2.
  if (tab < 0 || tab >= static_cast<int>(std::size(kTabs))) return;
  step_headers_[1] = QLatin1String(kTabs[tab].header);
  if (step_ == 2) {
    lblHeader_->setText(step_headers_[1]);
    help_context_ = kTabs[tab].help_context;
  }
}

// Sets Finish's caption and tooltip for the checked choice. Cancel stays enabled only for the
// choices that continue working. With nothing checked, nothing changes.
void Wizard::OnStep5Choice() {
  struct Choice {
    QRadioButton* button;
    const char* caption;
    const char* tip;
    bool cancel;
  };
  const Choice choices[] = {
      {btnExit_, "Close", "Exit Quillet", false},
      {btnRerun_, "Continue", "Rerun the project with the same options", true},
      {btnReload_, "Continue", "Reload the project and change options", true},
      {btnRestart_, "Continue", "Select a different project and continue", true},
  };
  for (const Choice& c : choices) {
    if (!c.button->isChecked()) continue;
    btnFinish_->setText(QLatin1String(c.caption));
    btnFinish_->setToolTip(QLatin1String(c.tip));
    btnCancel_->setEnabled(c.cancel);
  }
}

// Enabling rules

bool Wizard::PathsAreAcceptable() const {
  return PathsAcceptable(edtDirectory_->text(), edtOutputDirectory_->text(), edtFileName_->text());
}

void Wizard::CheckPaths() {
  // Next: always on step 1; on step 2 for acceptable paths in the select mode (in the
  // all-files mode Finish runs from step 2); never later.
  const bool named = !edtFileName_->text().trimmed().isEmpty();
  btnNext_->setEnabled(
      step_ == 1 || (step_ == 2 && PathsAreAcceptable() && named && chkSelectFiles_->isChecked()));
  UpdateFinish();
}

// Does nothing from step 4 on. Files count as present when select mode has a tree selection, the
// file list has entries, or all-files mode is on. Finish is never enabled on step 1.
void Wizard::UpdateFinish() {
  if (step_ >= 4) return;
  const bool named = !edtFileName_->text().trimmed().isEmpty();
  const bool files = (chkSelectFiles_->isChecked() && tree_->SelectedCount() > 0) ||
                     file_list_.Count() > 0 || chkAllFiles_->isChecked();
  btnFinish_->setEnabled(step_ != 1 && PathsAreAcceptable() && named && files);
}

// Applies the option dependencies after a project load. Here include-includes depends on recursion
// alone. The frames, image-map and client-script boxes are skipped and keep their enabled state,
// while OnOverrideClicked sets all sixteen boxes.
void Wizard::RefreshOptionStates() {
  C("chkIncludeIncludes")->setEnabled(C("chkRecurseIncludes")->isChecked());
  C("chkColorCode")->setEnabled(C("chkSource")->isChecked());
  // The session name and property fields describe a custom session object, so they are on only
  // when the ASP session box is off.
  const bool custom_session = !C("chkASPSession")->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{edtSessionName_, edtSessionProp_,
                                                    lblSessionName_, lblSessionProp_}) {
    w->setEnabled(custom_session);
  }
  const bool parse = !C("chkOverride")->isChecked();
  for (const char* name : kParsingBoxes) {
    const QString box = QLatin1String(name);
    if (box == QLatin1String("chkFrames") || box == QLatin1String("chkImageMaps") ||
        box == QLatin1String("chkClientScript")) {
      continue;
    }
    C(name)->setEnabled(parse);
  }
}

// When the override turns parsing back on, the session fields follow the ASP session box again.
// When it turns parsing off, they keep their state.
void Wizard::OnOverrideClicked() {
  const bool parse = !C("chkOverride")->isChecked();
  for (const char* name : kParsingBoxes)
    C(name)->setEnabled(parse);
  if (parse) {
    const bool custom_session = !C("chkASPSession")->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edtSessionName_, edtSessionProp_,
                                                      lblSessionName_, lblSessionProp_}) {
      w->setEnabled(custom_session);
    }
  }
}

void Wizard::OnSourceClicked() {
  const bool source = C("chkSource")->isChecked();
  C("chkColorCode")->setEnabled(source);
  C("chkIncludeIncludes")->setEnabled(source && C("chkRecurseIncludes")->isChecked());
}

void Wizard::OnSourceTextChanged() {
  // Ignored while loading_ is set, so filling the box from code does not discard the tree. A user
  // edit drops the tree and the file list and marks the source as changed.
  if (loading_) return;
  tree_->Clear();
  file_list_.RemoveAll();
  btnFinish_->setEnabled(false);
  source_changed_ = true;
  CheckPaths();
}

// A change of file types discards the tree and the file list, so Finish may turn off until files
// are chosen again.
void Wizard::OnFileTypeClicked() {
  tree_->Clear();
  file_list_.RemoveAll();
  UpdateFinish();
}

void Wizard::OnDatabaseLinkageClicked() {
  // Outside step 2, the click changes only the box itself.
  if (step_ != 2) return;
  const bool on = C("chkEnableDatabaseLinkage")->isChecked();
  edtDatabaseFile_->setEnabled(on);
  btnDatabaseBrowse_->setEnabled(on);
}

void Wizard::CopyTextBoxes() {
  // Folders are normalised by WorkingFolder, e.g. "\srv\site\" becomes "/srv/site"; the file name
  // is only trimmed.
  source_folder_ = WorkingFolder(edtDirectory_->text().trimmed());
  output_folder_ = WorkingFolder(edtOutputDirectory_->text().trimmed());
  output_file_ = edtFileName_->text().trimmed();
}

// Checks the source, then the output folder, then the file name, and stops at the first failure. A
// failure disables Next and puts focus on the field at fault.
bool Wizard::ValidateStep2() {
  const QString title = QLatin1String(kValidationTitle);
  auto fail = [&](QLineEdit* field, const QString& message) {
    if (!message.isEmpty()) prompts_->MessageBox(this, message, kMbOk | kMbIconError, title);
    btnNext_->setEnabled(false);
    field->setFocus();
    return false;
  };
  // The trimmed texts are written back under loading_, so the source handler does not clear the
  // tree for this edit.
  loading_ = true;
  edtDirectory_->setText(edtDirectory_->text().trimmed());
  edtOutputDirectory_->setText(edtOutputDirectory_->text().trimmed());
  edtFileName_->setText(edtFileName_->text().trimmed());
  loading_ = false;
  const QString source = WorkingFolder(edtDirectory_->text());
  const QString output = WorkingFolder(edtOutputDirectory_->text());
  const QString name = edtFileName_->text();

  if (source.isEmpty()) {
    return fail(edtDirectory_, QStringLiteral("The source folder has not been entered, or is "
                                              "blank.  Please correct before continuing."));
  }
  // The source must pass the folder rule and exist as a directory, so a network path fails here
  // even when it exists.
  if (!IsAcceptableFolder(source) || !QFileInfo(source).isDir()) {
    return fail(edtDirectory_, QStringLiteral("The source folder ' ") + source +
                                   QStringLiteral(" ' does not exist.  Unable to read source "
                                                  "files.  Please correct this error before "
                                                  "continuing."));
  }
  // A changed source drops the tree, so step 3 builds it again.
  if (source_changed_) tree_->Clear();
  if (output.isEmpty()) {
    return fail(edtOutputDirectory_, QStringLiteral("The output folder has not been entered, or "
                                                    "is blank.  Please correct before "
                                                    "continuing."));
  }
  // A missing output folder is created after a Yes; mkpath creates any missing parents too. After
  // a successful creation, validation returns at once.
  if (!QFileInfo(output).isDir()) {
    const int answer =
        prompts_->MessageBox(this,
                             QStringLiteral("The output folder ' ") + output +
                                 QStringLiteral(" ' does not exist.  Do you wish to create it?"),
                             kMbYesNo | kMbIconQuestion, title);
    if (answer != kIdYes) return fail(edtOutputDirectory_, QString());
    if (!IsAcceptableFolder(output) || !QDir().mkpath(output)) {
      prompts_->MessageBox(this,
                           QStringLiteral("Unable to create folder.  Please verify that the "
                                          "folder name does not contain reserved characters."),
                           kMbOk | kMbIconError, QStringLiteral("Output folder creation"));
      return fail(edtOutputDirectory_, QString());
    }
    return true;
  }
  if (name.isEmpty()) {
    return fail(edtFileName_, QStringLiteral("The output filename has not been entered, or is "
                                             "blank.  Please correct before continuing."));
  }
  // A name with an extension other than chm needs a Yes to keep it. The accepted name, with ".chm"
  // added when it had no extension, is written back under loading_.
  const FileNameCheck check = CheckOutputFileName(name);
  if (check.outcome == FileNameOutcome::kAskExtension) {
    const int answer = prompts_->MessageBox(
        this,
        QStringLiteral("The output file ' ") + name +
            QStringLiteral(" ' does not have the standard compiled HTML Help file extension of "
                           "'chm'.  The HTML Help file viewer will not be able to open this file "
                           "by default.  Do you wish to continue with this file name?"),
        kMbYesNo | kMbIconQuestion, title);
    if (answer != kIdYes) return fail(edtFileName_, QString());
  }
  loading_ = true;
  edtFileName_->setText(check.name);
  loading_ = false;
  return true;
}

// Browse buttons

void Wizard::OnBrowseSource() {
  // The dialog picks a file, and that file's folder becomes the source. The tree and file list are
  // cleared before the dialog opens, so even a cancel discards them.
  const std::array<bool, 7> types = CheckedTypes();
  FileDialogRequest request;
  request.title = QStringLiteral("Select Input Directory");
  request.file_name = QStringLiteral("Select Input");
  request.filter = SourceBrowseFilter(types);
  request.start_folder = edtDirectory_->text().trimmed().isEmpty()
                             ? QDir::currentPath()
                             : WorkingFolder(edtDirectory_->text().trimmed());
  request.must_exist = false;
  tree_->Clear();
  file_list_.RemoveAll();
  const std::optional<QString> chosen = prompts_->OpenFile(this, request);
  if (!chosen) return;
  const QString path = WorkingFolder(*chosen);
  // For "/srv/site/a.asp", the folder is "/srv/site" and the name "a.asp". A cut at 0 or a path
  // with no slash gives the folder "/". A name without a dot leaves extension_ as it was.
  const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = cut > 0 ? path.left(cut) : QStringLiteral("/");
  const QString name = path.mid(cut + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) extension_ = name.mid(dot);
  edtDirectory_->setText(folder);
  source_changed_ = true;
  // Enabling is checked again only when both folders have text, and focus moves to Next if Next is
  // then enabled.
  if (!edtDirectory_->text().isEmpty() && !edtOutputDirectory_->text().trimmed().isEmpty()) {
    CheckPaths();
    if (btnNext_->isEnabled()) btnNext_->setFocus();
  }
}

void Wizard::OnBrowseOutput() {
  FileDialogRequest request;
  request.title = QStringLiteral("Select Output Directory");
  request.file_name = edtFileName_->text().trimmed();
  request.filter = QStringLiteral("Help Files (*.chm)|*.chm");
  request.default_extension = QStringLiteral(".chm");
  request.start_folder = WorkingFolder(edtOutputDirectory_->text().trimmed());
  const std::optional<QString> chosen = prompts_->SaveFile(this, request);
  if (!chosen) return;
  // The save dialog returns a full file path, which is split into the output folder and the file
  // name.
  const QFileInfo info(*chosen);
  edtOutputDirectory_->setText(WorkingFolder(info.path()));
  edtFileName_->setText(info.fileName());
  CheckPaths();
}

void Wizard::OnBrowseDatabase() {
  FileDialogRequest request;
  request.title = QStringLiteral("Select Project File");
  request.file_name = QStringLiteral("Select project file");
  request.filter = QStringLiteral(
      "Schemly/Ledgerist Project Files (*.Schemly, *.Ledgerist)|*.Schemly;*.Ledgerist");
  const QString current = edtDatabaseFile_->text().trimmed();
  request.start_folder = current.isEmpty() ? QDir::currentPath() : QFileInfo(current).path();
  const std::optional<QString> chosen = prompts_->OpenFile(this, request);
  if (!chosen) return;
  // A file that LoadLinkedProject rejects leaves linked_ reset and the box unchanged. Output
  // folders are compared without regard to case after normalising; on a mismatch, Cancel keeps the
  // box's old text.
  linked_ = LinkedProject{};
  if (!LoadLinkedProject(chosen->toStdWString(), linked_)) {
    prompts_->MessageBox(this,
                         QStringLiteral("The project file you selected does not have the required "
                                        "configuration elements.  Please select another file."),
                         kMbOk | kMbIconError, QStringLiteral("Quillet Warning"));
    return;
  }
  const QString linked_output = WorkingFolder(QString::fromStdWString(linked_.OutputFolder));
  const QString our_output = WorkingFolder(edtOutputDirectory_->text().trimmed());
  if (linked_output.compare(our_output, Qt::CaseInsensitive) != 0) {
    const int answer = prompts_->MessageBox(
        this,
        QStringLiteral("The output folder specified for the SQL project and this Quillet project "
                       "are not the same.\r\n\r\nFor the project merge to occur, both output "
                       "files must be in the same folder.  Press OK if you wish to continue, or "
                       "Cancel if you wish to reset."),
        kMbOkCancel | kMbIconWarning, QStringLiteral("Quillet Warning"));
    if (answer != kIdOk) return;
  }
  edtDatabaseFile_->setText(*chosen);
}

// Closing

void Wizard::closeEvent(QCloseEvent* event) {
  // While work is busy on step 3 or 4, the close is refused. A Yes only sets abort_, which
  // ShowStep checks after building the tree to close the window, and adds an aborting notice to
  // the header.
  if ((step_ == 3 || step_ == 4) && busy_) {
    event->ignore();
    const int answer =
        prompts_->MessageBox(this, QStringLiteral("Do you wish to Abort processing?"), kMbYesNo,
                             QLatin1String(kProgramName));
    if (answer == kIdYes) {
      abort_ = true;
      prompts_->MessageBox(this,
                           QStringLiteral("Processing will abort at the end of the current "
                                          "action.  Please wait."),
                           kMbOk | kMbIconInformation, QLatin1String(kProgramName));
      lblHeader_->setText(
          lblHeader_->text() + QLatin1Char('\n') +
          (step_ == 4 ? QStringLiteral("Aborting processing.  Please wait for operations on this "
                                       "file to complete. ")
                      : QStringLiteral("Aborting...  Please wait for current perations to "
                                       "complete. ")));
    } else {
      abort_ = false;
    }
    return;
  }
  // An idle close on step 4 still sets abort_. State is saved once, whichever path closes the
  // window.
  if (step_ == 4 && !busy_) abort_ = true;
  if (!state_saved_) SaveState();
  state_saved_ = true;
  event->accept();
}

}  // namespace quillet::wizard
