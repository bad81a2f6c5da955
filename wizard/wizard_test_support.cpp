/*
 * Test fixtures for the wizard. Scripted prompts answer message boxes and file dialogs from queues
 * and record every request. A scoped registry folder redirects QUILLET_REGISTRY_DIR and can
 * register the engine and a help compiler. The harness builds a Wizard on those prompts and drives
 * its controls by object name. A test fills the queues and the registry before
 * WizardHarness::Start, then reads the recorded messages, dialogs and opened documents. Site
 * writers and a project-file encoder put input on disk, and TestClasses holds the factories the
 * test program runs.
 */
#include "wizard/wizard_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "engine/common/attributes.h"
#include "engine/frame/project_file.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet::wizard::testing {

namespace fs = std::filesystem;

// Every message is recorded and passed to on_message before an answer is chosen, so a callback can
// queue answers or act on the window mid-run. Scripted answers are used first. When the queue is
// empty, the button group in the low three bits of the style picks the default: Yes for Yes/No,
// Ignore for Abort/Retry/Ignore, and OK for anything else.
int ScriptedPrompts::MessageBox(QWidget*, const QString& text, int style, const QString& title) {
  const ShownMessage shown{text, style, title};
  messages.push_back(shown);
  if (on_message) on_message(shown);
  if (!answers.empty()) {
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  switch (style & 0x7) {
    case kMbYesNo:
      return kIdYes;
    case kMbAbortRetryIgnore:
      return kIdIgnore;
    default:
      return kIdOk;
  }
}

// The request is recorded even when nothing is queued. An empty queue and a queued empty string
// both read as a cancelled dialog.
std::optional<QString> ScriptedPrompts::OpenFile(QWidget*, const FileDialogRequest& request) {
  dialogs.push_back(request);
  if (files.empty()) return std::nullopt;
  const QString file = files.front();
  files.pop_front();
  if (file.isEmpty()) return std::nullopt;
  return file;
}

// Save dialogs share the open-dialog queue and record list, so a test scripts both kinds in one
// sequence.
std::optional<QString> ScriptedPrompts::SaveFile(QWidget* parent,
                                                 const FileDialogRequest& request) {
  return OpenFile(parent, request);
}

QStringList ScriptedPrompts::Texts() const {
  QStringList texts;
  for (const ShownMessage& m : messages)
    texts << m.text;
  return texts;
}

// The earlier value is kept so the destructor can put it back. An earlier value that is empty is
// treated as no value, and the variable is unset on destruction.
PrivateRegistry::PrivateRegistry() {
  if (const char* previous = std::getenv("QUILLET_REGISTRY_DIR")) previous_ = previous;
  setenv("QUILLET_REGISTRY_DIR", folder_.path().c_str(), 1);
}

PrivateRegistry::~PrivateRegistry() {
  if (previous_.empty()) {
    unsetenv("QUILLET_REGISTRY_DIR");
  } else {
    setenv("QUILLET_REGISTRY_DIR", previous_.c_str(), 1);
  }
}

void PrivateRegistry::RegisterEngine() {
  RunOptions options;
  options.output_file = tools_.Path("regsvr.txt");
  RunProgram({FromUtf8(QUILLET_REGSVR_PATH), FromUtf8(QUILLET_VELLORAN_PATH)}, options);
}

// Either way, the folder is written as the help workshop's InstallDir under the current-user root
// of the private registry and kept for CompilerFolder(). When `real` is set and chmcmd is on no
// PATH folder, FolderOnPath gives an empty path, and that empty folder is what gets stored.
void PrivateRegistry::RegisterCompiler(bool real) {
  fs::path folder;
  if (real) {
    folder = FolderOnPath("chmcmd");
  } else {
    // A stand-in compiler that writes a small but whole help file where the project (its last
    // argument) says.
    folder =
        tools_
            .Write("compiler/chmcmd",
                   "#!/bin/sh\n"
                   "for project; do :; done\n"
                   "out=$(sed -n 's/^Compiled file=//p' \"$project\" | tr -d '\\r')\n" +
                       quillet::testing::WriteMinimalCompiledHelpFileCommand("\"$out\"") + "\n")
            .parent_path();
    // The script must be executable to be run. owner_all replaces its permissions with read, write
    // and execute for the owner only.
    fs::permissions(folder / "chmcmd", fs::perms::owner_all);
  }
  compiler_folder_ = Q(folder);
  RegistrySetValue(RegistryRoot::kCurrentUser, L"Software\\Microsoft\\HTML Help Workshop",
                   L"InstallDir", RegistryValue{RegistryType::kString, FromUtf8(folder.string())});
}

// Each file's key is its path with a leading "/" and backslashes turned into slashes, e.g.
// "sub\a.asp" gets key "/sub/a.asp", while the value keeps the original text. The whole project
// text is then encoded as CP-1252.
std::string ProjectFileBytes(const std::vector<std::pair<std::wstring, std::wstring>>& settings,
                             const std::vector<std::wstring>& files) {
  Attributes app = NewAppSettings();
  for (const auto& [key, value] : settings)
    app.Add(key, value);
  Attributes list = NewProjectFiles();
  for (const std::wstring& file : files) {
    std::wstring key = L"/" + file;
    for (wchar_t& c : key) {
      if (c == L'\\') c = L'/';
    }
    list.Add(key, file);
  }
  return EncodeCp1252(ProjectFileText(app, list));
}

WizardHarness::WizardHarness() = default;

WizardHarness::~WizardHarness() {
  Close();
}

// Any earlier window is closed first, so one harness can start several times. The program and
// fallback history folders point into the harness's program folder, and compiler_folder is passed
// as the test set it. Load runs before show, so a project named on the command line is loaded
// before the window appears. The activation wait's result is ignored, so Start returns even if the
// window never becomes active.
Wizard& WizardHarness::Start(const QString& command_line) {
  Close();
  WizardEnvironment env;
  env.program_folder = Q(program.path());
  env.fallback_history_folder = Q(program.path() / "config");
  env.command_line = command_line;
  env.compiler_folder = compiler_folder;
  env.xml_prog_id = QStringLiteral("Msxml2.DOMDocument.3.0");
  wizard = std::make_unique<Wizard>(env, &prompts);
  wizard->Load();
  wizard->show();
  wizard->activateWindow();
  (void)QTest::qWaitForWindowActive(wizard.get());
  return *wizard;
}

// Does nothing when no window exists, so both the destructor and Start can call it.
void WizardHarness::Close() {
  if (!wizard) return;
  wizard->hide();
  wizard.reset();
}

// W stops the run through qFatal when no child has that object name, so a misspelled control name
// fails at once.
void WizardHarness::Click(const char* name) const {
  W<QAbstractButton>(name)->click();
}

void WizardHarness::Type(const char* name, const QString& text) const {
  W<QLineEdit>(name)->setText(text);
}

QString WizardHarness::Header() const {
  return W<QLabel>("lblHeader")->text();
}

void WriteSite(const TempDir& folder,
               const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [path, text] : files)
    folder.Write(path, text);
}

// The links form a ring: page i links to page i % count + 1, so with count 3, page3 links back to
// page1. Each page also posts a form to itself and writes out its field. Lines end in CRLF.
void WriteGeneratedSite(const TempDir& folder, int count) {
  for (int i = 1; i <= count; ++i) {
    std::ostringstream page;
    page << "<html><head><title>Page " << i << "</title></head><body>\r\n"
         << "<a href=\"page" << (i % count + 1) << ".asp\">next</a>\r\n"
         << "<form action=\"page" << i << ".asp\" method=\"post\"><input name=\"field" << i
         << "\"></form>\r\n"
         << "<% Response.Write Request.Form(\"field" << i << "\") %>\r\n</body></html>\r\n";
    folder.Write("page" + std::to_string(i) + ".asp", page.str());
  }
}

// A function-local static is built on first use, so RegisterTest objects in other files can add to
// it during static initialisation.
std::vector<std::pair<const char*, TestFactory>>& TestClasses() {
  static std::vector<std::pair<const char*, TestFactory>> classes;
  return classes;
}

QString Q(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// Splits PATH at ':' and returns the first non-empty folder holding an entry of that name. Only
// existence is checked, not whether the entry can be run.
fs::path FolderOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && fs::exists(fs::path(folder) / program)) return folder;
  }
  return {};
}

}  // namespace quillet::wizard::testing
