/*
 * Implements the wizard's prompts on Qt. A system style number is split into an icon, from bits
 * 0x70, and a button set, from bits 0x7, and the Qt button the user presses is turned back into
 * the system's answer number. The system's "name|patterns" filter text is rewritten as Qt name
 * filters for the open and save dialogs. Documents open through the desktop's handler.
 */
#include "wizard/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace quillet::wizard {
namespace {

QMessageBox::Icon IconOf(int style) {
  // For example, kMbYesNo | kMbIconError = 20: 20 & 0x70 = 16 gives Critical, and 20 & 0x7 = 4
  // gives Yes and No.
  switch (style & 0x70) {
    case kMbIconError:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconWarning:
      return QMessageBox::Warning;
    case kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QFileDialog::Options DialogOptions() {
  return QFileDialog::Options();
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // The parts are read in name/patterns pairs; a trailing name with no patterns after it is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      // "*.*" becomes "*", so the All Files filter also matches names without a dot.
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    // Qt reads the patterns from the parentheses of the name.
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open >= 0) name = name.left(open).trimmed();
    // For example, "Name (*.a;*.b)|*.a;*.b" becomes "Name (*.a *.b)": the old parentheses are cut
    // off and rebuilt from the pattern part.
    result << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

int QtUserPrompts::MessageBox(QWidget* parent, const QString& text, int style,
                              const QString& title) {
  QMessageBox box(IconOf(style), title, text, QMessageBox::NoButton, parent);
  switch (style & 0x7) {
    case kMbOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case kMbAbortRetryIgnore:
      box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
      break;
    case kMbYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  // Any other result, such as the single OK button, gives kIdOk.
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return kIdCancel;
    case QMessageBox::Abort:
      return kIdAbort;
    case QMessageBox::Retry:
      return kIdRetry;
    case QMessageBox::Ignore:
      return kIdIgnore;
    case QMessageBox::Yes:
      return kIdYes;
    case QMessageBox::No:
      return kIdNo;
    default:
      return kIdOk;
  }
}

std::optional<QString> QtUserPrompts::OpenFile(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, request.title, request.start_folder);
  dialog.setOptions(DialogOptions());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // must_exist false lets the user type a name that does not exist yet.
  dialog.setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(request.filter));
  if (!request.default_extension.isEmpty())
    dialog.setDefaultSuffix(request.default_extension.mid(1));
  dialog.selectFile(request.file_name);
  // Cancelling, or accepting with nothing selected, gives no file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtUserPrompts::SaveFile(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, request.title, request.start_folder);
  dialog.setOptions(DialogOptions());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(request.filter));
  if (!request.default_extension.isEmpty())
    dialog.setDefaultSuffix(request.default_extension.mid(1));
  dialog.selectFile(request.file_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

void QtUserPrompts::OpenDocument(const QString& path_or_url) {
  // A path that exists becomes a file URL; anything else is parsed as a URL in tolerant mode.
  const QUrl url = QFileInfo::exists(path_or_url) ? QUrl::fromLocalFile(path_or_url)
                                                  : QUrl(path_or_url, QUrl::TolerantMode);
  QDesktopServices::openUrl(url);
}

void QtUserPrompts::Beep() {
  QApplication::beep();
}

}  // namespace quillet::wizard
