// The window's state: the controls as project settings, the remembered defaults in the
// registry, loading and saving the project, the recent projects and the file tree.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTreeWidget>

#include "engine/common/log.h"
#include "engine/common/registry_access.h"
#include "engine/frame/project_file.h"
#include "engine/frame/wizard_settings.h"
#include "platform/registry/registry.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "wizard/file_tree.h"
#include "wizard/wizard_rules.h"
#include "wizard/wizard_window.h"

namespace quillet::wizard {
namespace {

// The check boxes and the settings they hold.
struct BoxSetting {
  // The object name of a check box in the window.
  const char* box;
  // The member of ProjectSettings that the box holds.
  bool ProjectSettings::*flag;
};
// SettingsFromControls and SettingsToControls both walk this table, so a box added here is read
// and written in both directions. AllFiles is kept out because it is a pair of radio buttons.
constexpr BoxSetting kBoxSettings[] = {
    {"chkRecurse", &ProjectSettings::Recurse},
    {"chkOverride", &ProjectSettings::Override},
    {"chkRecurseIncludes", &ProjectSettings::RecurseIncludes},
    {"chkProcs", &ProjectSettings::Procs},
    {"chkASPSession", &ProjectSettings::ASPSession},
    {"chkApplication", &ProjectSettings::Application},
    {"chkSession", &ProjectSettings::Session},
    {"chkRedirect", &ProjectSettings::Redirect},
    {"chkAnchor", &ProjectSettings::Anchor},
    {"chkForm", &ProjectSettings::HTMLForm},
    {"chkImageMaps", &ProjectSettings::ImageMaps},
    {"chkClientScript", &ProjectSettings::ClientScript},
    {"chkFrames", &ProjectSettings::Frames},
    {"chkMethods", &ProjectSettings::OutputMethods},
    {"chkObjects", &ProjectSettings::OutputObjects},
    {"chkCookies", &ProjectSettings::Cookies},
    {"chkReqForm", &ProjectSettings::ReqForm},
    {"chkInputGeneric", &ProjectSettings::RequestItem},
    {"chkQuery", &ProjectSettings::QueryString},
    {"chkASP", &ProjectSettings::ASP},
    {"chkASA", &ProjectSettings::ASA},
    {"chkInc", &ProjectSettings::INC},
    {"chkSHTM", &ProjectSettings::SHTM},
    {"chkSHTML", &ProjectSettings::SHTML},
    {"chkHTM", &ProjectSettings::HTM},
    {"chkHTML", &ProjectSettings::HTML},
    {"chkSource", &ProjectSettings::Source},
    {"chkColorCode", &ProjectSettings::Colorize},
    {"chkIncludeIncludes", &ProjectSettings::IncludeIncludes},
    {"chkHyperLink", &ProjectSettings::GuessHyperlink},
    {"chkModern", &ProjectSettings::Modern},
    {"chkLaunch", &ProjectSettings::Launch},
    {"chkCleanup", &ProjectSettings::Cleanup},
    {"chkAnyUser", &ProjectSettings::AnyUser},
    {"chkEnableDatabaseLinkage", &ProjectSettings::EnableDatabase},
    {"chkSiteGraphs", &ProjectSettings::SiteGraphs},
};

// Q and W convert between QString and std::wstring in the two directions.
QString Q(const std::wstring& text) {
  return QString::fromStdWString(text);
}

std::wstring W(const QString& text) {
  return text.toStdWString();
}

// A registry value as text: a string as it is, a 32-bit number as signed decimal text.
std::optional<std::wstring> RegistryText(RegistryRoot root, std::wstring_view name) {
  RegistryValue value;
  if (RegistryQueryValue(root, kQuilletKey, name, &value) != kRegistrySuccess) return std::nullopt;
  // A DWORD is read as signed. For example, 1 gives "1", and 0xFFFFFFFF, which WriteDefaults
  // stores for a true true/false key, gives "-1".
  if (value.type == RegistryType::kDword) return ToText(static_cast<int32_t>(value.number));
  return value.text;
}

}  // namespace

ProjectSettings Wizard::SettingsFromControls() const {
  ProjectSettings s;
  // The folders are trimmed and passed through WorkingFolder before being stored. The extension
  // comes from extension_, not from a control.
  s.SaveDirectory = W(WorkingFolder(edtOutputDirectory_->text().trimmed()));
  s.LoadDirectory = W(WorkingFolder(edtDirectory_->text().trimmed()));
  s.Extension = W(extension_);
  s.Project = W(edtFileName_->text().trimmed());
  s.SessionName = W(edtSessionName_->text().trimmed());
  s.SessionProp = W(edtSessionProp_->text().trimmed());
  s.DatabaseFile = W(edtDatabaseFile_->text().trimmed());
  for (const BoxSetting& b : kBoxSettings)
    s.*b.flag = C(b.box)->isChecked();
  // Only the all-files radio is read; the select-files radio is its opposite.
  s.AllFiles = chkAllFiles_->isChecked();
  return s;
}

void Wizard::SettingsToControls(const ProjectSettings& s) {
  // loading_ is raised while the controls are written, then restored to its earlier value rather
  // than set to false, so a call made during an outer load keeps it raised.
  const bool was_loading = loading_;
  loading_ = true;
  edtOutputDirectory_->setText(Q(s.SaveDirectory));
  edtDirectory_->setText(Q(s.LoadDirectory));
  // An empty extension falls back to ".asp".
  extension_ = s.Extension.empty() ? QStringLiteral(".asp") : Q(s.Extension);
  edtFileName_->setText(Q(s.Project));
  edtSessionName_->setText(Q(s.SessionName));
  edtSessionProp_->setText(Q(s.SessionProp));
  edtDatabaseFile_->setText(Q(s.DatabaseFile));
  for (const BoxSetting& b : kBoxSettings) {
    // The any-user box keeps its state when acl_ is off, even though SettingsFromControls still
    // reads it.
    if (b.flag == &ProjectSettings::AnyUser && !acl_) continue;
    C(b.box)->setChecked(s.*b.flag);
  }
  (s.AllFiles ? chkAllFiles_ : chkSelectFiles_)->setChecked(true);
  loading_ = was_loading;
}

void Wizard::LoadDefaults() {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  // The user's key is used only when it holds LoadDirectory. Otherwise every value comes from the
  // local machine key, even values the user's key also holds.
  if (RegistryText(RegistryRoot::kCurrentUser, L"LoadDirectory")) {
    WriteLog(L"Initializing registry items from current user.");
    root = RegistryRoot::kCurrentUser;
  }
  // The read starts from the controls' current settings and writes into that copy, which then goes
  // back to the controls.
  ProjectSettings s = SettingsFromControls();
  ReadWizardSettings([root](std::wstring_view key) { return RegistryText(root, key); },
                     WizardReadOptions{.Acl = acl_, .SelectModeWithoutAllFiles = true}, s);
  SettingsToControls(s);
  RefreshOptionStates();
}

void Wizard::WriteDefaults() {
  const ProjectSettings s = SettingsFromControls();
  // Every key is written to the current user's key, whichever root LoadDefaults read from.
  for (const ProjectSettingKey& key : WizardSettingKeys()) {
    RegistryValue value;
    switch (key.Kind) {
      case SettingKind::kFolder:
      case SettingKind::kText:
        value = {RegistryType::kString, s.*key.Text, 0};
        break;
      case SettingKind::kFlag:
        // Plain flags are stored as 1 or 0.
        value = {RegistryType::kDword, {}, s.*key.Flag ? 1u : 0u};
        break;
      case SettingKind::kTrueFalse:
        // True/false keys store all bits set for true, which RegistryText reads back as "-1".
        value = {RegistryType::kDword, {}, s.*key.Flag ? 0xFFFFFFFFu : 0u};
        break;
    }
    const int32_t result =
        RegistrySetValue(RegistryRoot::kCurrentUser, kQuilletKey, key.Key, value);
    // The first failed write is logged with the system's error text and stops the loop, so the
    // later keys keep their old values.
    if (result != kRegistrySuccess) {
      WriteLog(L"Error writing registry information.  Error is: " + SystemErrorText(result));
      return;
    }
  }
}

bool Wizard::LoadProject(const QString& path) {
  // An unreadable project leaves the window's state and project_file_ as they were and returns
  // false.
  std::optional<ProjectFileCollections> collections = ReadProjectFileCollections(W(path));
  if (!collections) {
    WriteLog(L"Unable to load the project file " + W(path) + L".");
    return false;
  }
  project_file_ = path;
  ProjectSettings s = SettingsFromControls();
  // The project's settings are applied over the values currently in the controls.
  ReadWizardSettings(collections->AppSettings, WizardReadOptions{.Acl = acl_}, s);
  SettingsToControls(s);
  file_list_.RemoveAll();
  for (const auto& [key, item] : collections->ProjectFiles)
    file_list_.Add(item->Key(), item->Value());
  // The attribute strings of the loaded collections are kept so that SaveProject can tell whether
  // anything changed since this load.
  loaded_settings_ = collections->AppSettings.AttributeString();
  loaded_files_ = collections->ProjectFiles.AttributeString();
  // The tree is cleared and source_changed_ is set; BuildTree clears the flag again after a
  // rebuild.
  tree_->Clear();
  source_changed_ = true;
  return true;
}

void Wizard::SaveState() {
  // On step 1 with recent projects listed, nothing is saved, not even the defaults.
  if (step_ == 1 && mru_.Count() > 0) return;
  WriteDefaults();
  const QString name = edtFileName_->text().trimmed();
  // With a file name typed, the project path is derived from the source folder and that name, and
  // the history gets the entry. Without a name, only an already known project file is saved.
  if (!name.isEmpty()) {
    project_file_ = wizard::ProjectFilePath(WorkingFolder(edtDirectory_->text().trimmed()), name);
    mru_.Add(name, project_file_, QDateTime::currentDateTime());
    SaveProject();
    WriteHistory();
  } else if (!project_file_.isEmpty()) {
    SaveProject();
  }
}

void Wizard::SaveProject() {
  const ProjectSettings s = SettingsFromControls();
  const Attributes settings = WizardSettingsCollection(s);
  Attributes files = NewProjectFiles();
  // Project file keys are compared case-sensitively.
  files.SetCaseSensitive(true);
  for (const auto& [key, item] : file_list_)
    files.Add(item->Key(), item->Value());
  const std::wstring settings_text = settings.AttributeString();
  const std::wstring files_text = files.AttributeString();
  // Both texts are compared without regard to case, so a change only in letter case counts as
  // unchanged and nothing is asked.
  const bool unchanged = Q(settings_text).compare(Q(loaded_settings_), Qt::CaseInsensitive) == 0 &&
                         Q(files_text).compare(Q(loaded_files_), Qt::CaseInsensitive) == 0;
  // Once saved_ is set, no later call asks again, whether the user answered Yes or No.
  if (unchanged || saved_) return;
  const int answer = prompts_->MessageBox(
      this,
      QStringLiteral("You have made changes to, or upgraded, the project named: ") +
          edtFileName_->text().trimmed() + QStringLiteral(".  Do you wish to save these changes?"),
      kMbYesNo | kMbIconInformation, QLatin1String(kProgramName));
  // Declining marks the project as handled so the question is not repeated; the loaded strings
  // stay as they were.
  if (answer != kIdYes) {
    saved_ = true;
    return;
  }
  // An empty file list is only logged; the project is still saved.
  if (files.Count() == 0) WriteLog(L"No project files in collection for: " + W(project_file_));
  SaveProjectFile(W(project_file_), s, files);
  // After a save the stored strings match what was written, so a later call with no new change
  // asks nothing.
  loaded_settings_ = settings_text;
  loaded_files_ = files_text;
  saved_ = true;
}

// Recent projects

QString Wizard::HistoryPath() const {
  const QFileInfo program_folder(env_.program_folder);
  // The history is kept in the program folder only when that folder is writable; otherwise the
  // fallback folder is used.
  if (program_folder.isDir() && program_folder.isWritable()) {
    return QDir(env_.program_folder).filePath(QStringLiteral("History.ini"));
  }
  return QDir(env_.fallback_history_folder).filePath(QStringLiteral("History.ini"));
}

void Wizard::WriteHistory() {
  const QString path = HistoryPath();
  // The folder is created first, so the file can be written even when the folder does not exist
  // yet.
  QDir().mkpath(QFileInfo(path).path());
  // QSaveFile replaces History.ini only on commit, so a failed write leaves the old history in
  // place; if the open fails, nothing is written.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  // The history is stored as Windows-1252 bytes and decoded the same way in LoadRecentProjects.
  const std::string bytes = EncodeCp1252(W(mru_.FileList()));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  file.commit();
}

void Wizard::LoadRecentProjects(bool reload) {
  edtPreviousProjects_->clear();
  previous_text_.clear();
  // Without reload, the list already in memory is only shown again.
  if (reload) {
    mru_.RemoveAll();
    QFile file(HistoryPath());
    // With no history file yet, the defaults are written, and the current project, if it has a
    // name, starts a new history.
    if (!file.open(QIODevice::ReadOnly)) {
      WriteDefaults();
      const QString name = edtFileName_->text().trimmed();
      if (!name.isEmpty()) {
        mru_.Add(name, project_file_, QDateTime::currentDateTime());
        WriteHistory();
      }
    } else {
      const QByteArray bytes = file.readAll();
      // An empty file is treated like a first use: SaveState writes the defaults and, with a name
      // typed, the history.
      if (bytes.isEmpty()) {
        SaveState();
      } else {
        mru_.SetFileList(Q(DecodeCp1252(std::string_view(bytes.constData(), bytes.size()))));
      }
    }
  }
  QStringList names;
  for (const MRUFile& entry : mru_)
    names << entry.ProjectName;
  // Names are listed in case-insensitive order, not in the order of use.
  names.sort(Qt::CaseInsensitive);
  edtPreviousProjects_->addItems(names);
  // The entry used last is selected, so pressing Load without a change opens it.
  if (const MRUFile* latest = mru_.LatestUsed()) {
    edtPreviousProjects_->setCurrentText(latest->ProjectName);
    previous_text_ = latest->ProjectName;
  }
}

void Wizard::OnLoadPrevious() {
  const MRUFile entry = mru_.Item(edtPreviousProjects_->currentText());
  // An unknown name gives an entry with an empty file, and nothing is loaded; a load that fails
  // leaves the controls as they were. Either way the window goes on to step 2.
  if (!entry.ProjectFile.isEmpty()) {
    project_file_ = entry.ProjectFile;
    LoadProject(entry.ProjectFile);
  }
  LeaveStep(true);
  GoToStep(2);
}

bool Wizard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtPreviousProjects_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter on an empty box passes through to the normal handling; otherwise it acts as Load and
    // is consumed.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !edtPreviousProjects_->currentText().isEmpty()) {
      OnLoadPrevious();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Wizard::OnBrowsePrevious() {
  FileDialogRequest request;
  request.title = QStringLiteral("Select Project File");
  request.file_name = QStringLiteral("Select project file");
  request.filter = ProjectFileFilter();
  request.default_extension = QStringLiteral(".") + QLatin1String(kProgramName);
  request.start_folder = QDir::currentPath();
  const std::optional<QString> chosen = prompts_->OpenFile(this, request);
  // A cancelled dialog leaves the step and the project as they were.
  if (!chosen) return;
  project_file_ = *chosen;
  LoadProject(*chosen);
  LeaveStep(true);
  GoToStep(2);
}

// The file tree

std::array<bool, 7> Wizard::CheckedTypes() const {
  // Each entry holds the state of the box that FileTypes lists at the same index; entries past the
  // end of the list stay false.
  std::array<bool, 7> checked{};
  const auto types = FileTypes();
  for (size_t i = 0; i < types.size(); ++i)
    checked[i] = C(types[i].box)->isChecked();
  return checked;
}

void Wizard::BuildTree() {
  const std::array<bool, 7> types = CheckedTypes();
  // Back and Finish are off and busy_ is set while the tree builds. The request's aborted and
  // yield callbacks let the build stop and let events run.
  btnFinish_->setEnabled(false);
  btnBack_->setEnabled(false);
  busy_ = true;
  FileTree::BuildRequest request;
  request.folder = source_folder_;
  request.recurse = C("chkRecurse")->isChecked();
  request.types = types;
  request.file_list = &file_list_;
  request.aborted = [this] { return abort_; };
  request.yield = [] { QCoreApplication::processEvents(); };
  // A failed build clears the source folder; source_changed_ is cleared in either case.
  if (!tree_->Build(request)) source_folder_.clear();
  source_changed_ = false;
  busy_ = false;
  btnBack_->setEnabled(true);
  // Finish is left to UpdateFinish's rules rather than simply turned back on.
  UpdateFinish();
}

void Wizard::CollectSelection() {
  // With all files chosen, the tree is rebuilt from the text boxes, every entry is checked and the
  // old list is emptied, so Collect fills the list with every file the tree found.
  if (chkAllFiles_->isChecked()) {
    CopyTextBoxes();
    BuildTree();
    tree_->CheckAll();
    file_list_.RemoveAll();
  }
  tree_->Collect(file_list_);
}

}  // namespace quillet::wizard
