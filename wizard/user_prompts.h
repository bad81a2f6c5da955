// What the wizard asks of its user outside its own window: message boxes with the system's
// style numbers, the file dialogs, opening a document or web page, and the beep. The window
// takes them through this interface so that tests can answer for the user.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quillet::wizard {

// Message box styles and answers, with the system's numbers.
constexpr int kMbOk = 0;
constexpr int kMbOkCancel = 1;
constexpr int kMbAbortRetryIgnore = 2;
constexpr int kMbYesNo = 4;
constexpr int kMbIconError = 16;
constexpr int kMbIconQuestion = 32;
constexpr int kMbIconWarning = 48;
constexpr int kMbIconInformation = 64;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// A file dialog: the system's filter text ("Help Files (*.chm)|*.chm"), the suggested file
// name, the title and the folder it starts in.
struct FileDialogRequest {
  QString title;
  QString file_name;
  QString filter;
  QString start_folder;
  QString default_extension;  // with its dot, or empty
  // False for a dialog that picks a folder through a file name that need not exist.
  bool must_exist = true;
};

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // Shows the message and returns the answer (kIdOk for a box with only OK).
  virtual int MessageBox(QWidget* parent, const QString& text, int style, const QString& title) = 0;
  // The chosen file, or nothing when the user cancels.
  virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) = 0;
  // Opens a local document or a web page with the desktop's application for it.
  virtual void OpenDocument(const QString& path_or_url) = 0;
  virtual void Beep() = 0;
};

// The real prompts: Qt's message boxes and file dialogs (native where the desktop has them).
class QtUserPrompts final : public UserPrompts {
 public:
  int MessageBox(QWidget* parent, const QString& text, int style, const QString& title) override;
  std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) override;
  void OpenDocument(const QString& path_or_url) override;
  void Beep() override;
};

// The system's filter text ("Name (*.a;*.b)|*.a;*.b|All Files (*.*)|*.*") as Qt's name
// filters ("Name (*.a *.b)", "All Files (*)").
QStringList QtNameFilters(const QString& filter);

}  // namespace quillet::wizard
