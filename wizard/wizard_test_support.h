// What the wizard's tests share: prompts that answer for the user and record every message,
// a private registry with the real engine registered by the real regsvr tool, small sites on
// disk, and finding the window's controls by their names.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "wizard/user_prompts.h"
#include "wizard/wizard_window.h"

namespace quillet::wizard::testing {

using quillet::testing::TempDir;

struct ShownMessage {
  QString text;
  int style;
  QString title;
};

// Prompts that answer from queues: a message box takes the next scripted answer (or the
// default: Yes for Yes/No, OK otherwise), a file dialog the next scripted path.
class ScriptedPrompts final : public UserPrompts {
 public:
  int MessageBox(QWidget* parent, const QString& text, int style, const QString& title) override;
  std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) override;
  void OpenDocument(const QString& path_or_url) override { opened.push_back(path_or_url); }
  void Beep() override { ++beeps; }

  std::deque<int> answers;
  // Called with each message before it is answered (to act in the middle of a run).
  std::function<void(const ShownMessage&)> on_message;
  std::deque<QString> files;  // an empty one cancels the dialog
  std::vector<ShownMessage> messages;
  std::vector<FileDialogRequest> dialogs;
  std::vector<QString> opened;
  int beeps = 0;

  // The texts of the messages shown, in order.
  QStringList Texts() const;
};

// A registry folder of the test's own (QUILLET_REGISTRY_DIR) for the lifetime of the object.
class PrivateRegistry {
 public:
  PrivateRegistry();
  ~PrivateRegistry();
  // Registers the real engine library with the real regsvr tool.
  void RegisterEngine();
  // A help compiler folder as the help workshop's "InstallDir": a stand-in "chmcmd" that
  // writes a compiled help file of four bytes, or the real one's folder when `real`.
  void RegisterCompiler(bool real = false);
  QString CompilerFolder() const { return compiler_folder_; }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempDir folder_;
  TempDir tools_;
  QString compiler_folder_;
  std::string previous_;
};

// A project file's bytes with the given settings (key -> value) and files (relative paths with
// "\" separators).
std::string ProjectFileBytes(const std::vector<std::pair<std::wstring, std::wstring>>& settings,
                             const std::vector<std::wstring>& files);

// The main window with a private registry, a program folder and scripted prompts.
class WizardHarness {
 public:
  WizardHarness();
  ~WizardHarness();
  // A new window, loaded and shown, with `command_line` after the program name.
  Wizard& Start(const QString& command_line = {});
  void Close();

  template <typename T = QWidget>
  T* W(const char* name) const {
    T* widget = wizard->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }
  // A click as the user makes it: the button's clicked signal (and the toggle of a box).
  void Click(const char* name) const;
  void Type(const char* name, const QString& text) const;
  QString Header() const;

  PrivateRegistry registry;
  TempDir program;
  ScriptedPrompts prompts;
  QString compiler_folder;  // what the component check found
  std::unique_ptr<Wizard> wizard;
};

// Writes the files (path -> text) under the folder.
void WriteSite(const TempDir& folder,
               const std::vector<std::pair<std::string, std::string>>& files);

// A site of `count` small pages named page1.asp ... (each with a link and a form).
void WriteGeneratedSite(const TempDir& folder, int count);

QString Q(const std::filesystem::path& path);

// The folder holding a program on the PATH, or empty.
std::filesystem::path FolderOnPath(const std::string& program);

// The test classes of the program, by name; each test file registers its class.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char*, TestFactory>>& TestClasses();
template <typename T>
struct RegisterTest {
  explicit RegisterTest(const char* name) {
    TestClasses().emplace_back(name, [] { return std::make_unique<T>(); });
  }
};

}  // namespace quillet::wizard::testing
