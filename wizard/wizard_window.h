// The main window of the program, the form "Wizard": four steps (choose a project, set its
// options, choose the files, build) and a completion step. It reads and writes project files,
// remembers the last options in the registry, keeps the recent projects, offers the file
// selection tree and drives the engine's generator through the shared run order while
// showing progress.
//
// The engine is reached only through the component registry ("MorvaneVelloran.Parser"). The
// window's controls carry the system's names as their object names ("chkRecurse",
// "edtDirectory", "btnNext", ...), which the tests use to find them.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <array>
#include <memory>

#include "engine/common/attributes.h"
#include "engine/frame/linked_project.h"
#include "engine/frame/project_settings.h"
#include "wizard/mru_files.h"
#include "wizard/user_prompts.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace quillet::wizard {

class FileTree;
class ProcessingView;

// What the component check found and the program's surroundings.
struct WizardEnvironment {
  QString compiler_folder;  // the help compiler's folder, or empty
  QString xml_prog_id;      // the XML document ProgID, or empty
  QString program_folder;   // where the program is (help file, "History.ini", relative paths)
  QString command_line;     // the command line after the program name
  // "History.ini" when the program folder is not writable: $XDG_CONFIG_HOME/quillet/.
  QString fallback_history_folder;
};

class Wizard : public QWidget {
  Q_OBJECT

 public:
  Wizard(WizardEnvironment environment, UserPrompts* prompts, QWidget* parent = nullptr);
  ~Wizard() override;

  // The window's start (Form_Load). False after a start-up error, which was reported and
  // the window closed.
  bool Load();

  int CurrentStep() const { return step_; }
  int HelpContext() const { return help_context_; }
  const QString& ProjectFilePath() const { return project_file_; }
  const Attributes& FileList() const { return file_list_; }
  bool Busy() const { return busy_; }
  bool AbortRequested() const { return abort_; }
  ProcessingView* processingView() const { return processing_; }
  FileTree* fileTree() const { return tree_; }
  const MRUFiles& RecentProjects() const { return mru_; }
  // The "History.ini" in use.
  QString HistoryPath() const;

  // Called before and after each file of a run (tests use it to act in the middle of one).
  std::function<void(int phase, int index)> on_run_file;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter in the recent-project box works like Load.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (wizard_window_options.cpp builds the option tabs).
  void BuildWindow();
  QWidget* BuildStep1();
  QWidget* BuildStep2();
  QWidget* BuildStep3();
  QWidget* BuildStep5();
  QWidget* BuildFoldersTab();
  QWidget* BuildIncludesTab();
  QWidget* BuildParsingTab();
  QWidget* BuildFileTypesTab();
  QWidget* BuildOutputTab();
  QCheckBox* Check(const char* name, const QString& caption, QWidget* parent);
  void ConnectOptionRules();

  // Steps.
  void ShowStep();
  bool LeaveStep(bool forward);
  void GoToStep(int step);
  void OnNext();
  void OnBack();
  void OnNew();
  void OnFinish();
  void OnCancel();
  void OnHelp();
  void OnTabChanged(int tab);
  void OnStep5Choice();

  // Enabling rules and option dependencies.
  bool PathsAreAcceptable() const;
  void CheckPaths();
  void UpdateFinish();
  void RefreshOptionStates();
  void OnOverrideClicked();
  void OnSourceClicked();
  void OnSourceTextChanged();
  void OnFileTypeClicked();
  void OnDatabaseLinkageClicked();
  bool ValidateStep2();
  void CopyTextBoxes();

  // Browse buttons.
  void OnBrowseSource();
  void OnBrowseOutput();
  void OnBrowseDatabase();

  // State (wizard_window_state.cpp).
  ProjectSettings SettingsFromControls() const;
  void SettingsToControls(const ProjectSettings& settings);
  void LoadDefaults();
  void WriteDefaults();
  bool LoadProject(const QString& path);
  void SaveState();
  void SaveProject();
  void LoadRecentProjects(bool reload);
  void WriteHistory();
  void OnLoadPrevious();
  void OnBrowsePrevious();

  // The file tree.
  void BuildTree();
  void CollectSelection();
  std::array<bool, 7> CheckedTypes() const;

  // The run (processing view, wizard_window_run.cpp).
  void StartRun();
  friend class RunEventSink;

  WizardEnvironment env_;
  UserPrompts* prompts_;

  // Controls.
  QLabel* lblHeader_ = nullptr;
  QStackedWidget* steps_ = nullptr;
  QTabWidget* ctlTabs_ = nullptr;
  QPushButton* btnBack_ = nullptr;
  QPushButton* btnNext_ = nullptr;
  QPushButton* btnNew_ = nullptr;
  QPushButton* btnFinish_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnHelp_ = nullptr;
  QLabel* lblIntro_ = nullptr;
  QComboBox* edtPreviousProjects_ = nullptr;
  QLineEdit* edtDirectory_ = nullptr;
  QLineEdit* edtOutputDirectory_ = nullptr;
  QLineEdit* edtFileName_ = nullptr;
  QLineEdit* edtSessionName_ = nullptr;
  QLineEdit* edtSessionProp_ = nullptr;
  QLabel* lblSessionName_ = nullptr;
  QLabel* lblSessionProp_ = nullptr;
  QLineEdit* edtDatabaseFile_ = nullptr;
  QPushButton* btnDatabaseBrowse_ = nullptr;
  QRadioButton* chkAllFiles_ = nullptr;
  QRadioButton* chkSelectFiles_ = nullptr;
  QHash<QString, QCheckBox*> checks_;  // by control name
  QTreeWidget* ctlFileView_ = nullptr;
  FileTree* tree_ = nullptr;
  ProcessingView* processing_ = nullptr;
  QRadioButton* btnExit_ = nullptr;
  QRadioButton* btnRestart_ = nullptr;
  QRadioButton* btnReload_ = nullptr;
  QRadioButton* btnRerun_ = nullptr;

  QCheckBox* C(const char* name) const { return checks_.value(QLatin1String(name)); }

  // Window state.
  int step_ = 1;
  std::array<QString, 5> step_headers_;
  int help_context_ = 0;
  QString source_folder_;
  QString output_folder_;
  QString output_file_;
  QString project_file_;
  Attributes file_list_;
  std::wstring loaded_settings_;  // marshalled, as last loaded or saved
  std::wstring loaded_files_;
  bool saved_ = false;
  bool busy_ = false;
  bool abort_ = false;
  bool source_changed_ = false;
  bool acl_ = false;
  bool loading_ = false;                        // controls are being filled: no change handling
  bool state_saved_ = false;                    // the state was saved on the way out
  QString extension_ = QStringLiteral(".asp");  // "Extension", remembered from the browse dialog
  LinkedProject linked_;
  MRUFiles mru_;
  QString previous_text_;  // the recent-project box's remembered text
};

}  // namespace quillet::wizard
