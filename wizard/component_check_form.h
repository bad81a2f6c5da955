// The form "Test": the component check's window, shown at start only when something is
// missing. One row per group with its "Installed" or "Missing" mark and, when missing, a
// "Locate" button that opens the project's own troubleshooting page for it; Refresh checks
// again, Continue opens the main window anyway, Cancel ends the program.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "wizard/component_check.h"
#include "wizard/user_prompts.h"

class QLabel;
class QPushButton;

namespace quillet::wizard {

class ComponentCheckForm : public QDialog {
  Q_OBJECT

 public:
  // `open_wizard` loads the main window with the values of the latest check.
  ComponentCheckForm(ComponentProbes probes, UserPrompts* prompts, QString troubleshooting_page,
                     std::function<void(const ComponentCheckResult&)> open_wizard,
                     QWidget* parent = nullptr);

  // The start-up: checks; opens the wizard at once when nothing is missing (true), otherwise
  // shows the form (false).
  bool Start();

  bool ComponentsOK() const { return components_ok_; }
  const ComponentCheckResult& Result() const { return result_; }

  void OnRefresh();
  void OnContinue();
  void OnCancel();
  // The Locate button of a row.
  void LocateComponent(ComponentRow row);

 private:
  void ShowMarks();

  ComponentProbes probes_;
  UserPrompts* prompts_;
  QString troubleshooting_page_;
  std::function<void(const ComponentCheckResult&)> open_wizard_;
  ComponentCheckResult result_;
  bool components_ok_ = false;
  struct RowWidgets {
    QLabel* missing;
    QLabel* installed;
    QPushButton* locate;
  };
  std::array<RowWidgets, kComponentRows> rows_{};
  QLabel* lblRemedy_ = nullptr;
};

}  // namespace quillet::wizard
