// Quillet, the wizard: the component check, then the main window.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <memory>

#include "wizard/component_check_form.h"
#include "wizard/user_prompts.h"
#include "wizard/wizard_window.h"

// Runs the component check first. The wizard window is built only in the check's completion
// callback, from the compiler folder and XML id that the check found.
int main(int argc, char** argv) {
  using namespace quillet::wizard;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillet"));

  WizardEnvironment env;
  env.program_folder = QCoreApplication::applicationDirPath();
  env.fallback_history_folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
      QStringLiteral("/quillet");
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  // The arguments, without the program name, are joined with spaces into the single command line
  // the wizard reads.
  env.command_line = arguments.join(QLatin1Char(' '));

  QtUserPrompts prompts;
  std::unique_ptr<Wizard> wizard;
  ComponentCheckForm check(
      SystemProbes(), &prompts,
      QDir(env.program_folder).filePath(QStringLiteral("Troubleshooting.html")),
      [&](const ComponentCheckResult& result) {
        env.compiler_folder = result.compiler_folder;
        env.xml_prog_id = result.xml_prog_id;
        wizard = std::make_unique<Wizard>(env, &prompts);
        if (wizard->Load()) wizard->show();
      });
  check.Start();
  // If neither the check form nor the wizard is showing, for example because Load failed, the
  // program returns 0 instead of entering an event loop that nothing would end.
  const bool window_open = check.isVisible() || (wizard != nullptr && wizard->isVisible());
  if (!window_open) return 0;
  return QApplication::exec();
}
