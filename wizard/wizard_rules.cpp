/*
 * Holds the wizard's rules on user input and names: which folder texts count as absolute, how the
 * output name gets its .chm ending, where the project file goes, the window caption with the
 * version, and the browse and project filters. Backslashes are turned into slashes before the
 * folder checks, so both separators are accepted.
 */
#include "wizard/wizard_rules.h"

#include <QStringList>

namespace quillet::wizard {
namespace {

// The order matters: SourceBrowseFilter pairs checked[i] with the entry at the same index.
constexpr FileType kFileTypes[] = {
    {"chkASA", ".asa"},   {"chkASP", ".asp"}, {"chkInc", ".inc"},   {"chkSHTML", ".shtml"},
    {"chkSHTM", ".shtm"}, {"chkHTM", ".htm"}, {"chkHTML", ".html"},
};

QString WithSlashes(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s;
}

}  // namespace

bool IsAcceptableFolder(const QString& folder) {
  const QString s = WithSlashes(folder.trimmed());
  // The folder must start with one slash: "//server" and "C:\x" are both rejected.
  return s.startsWith(QLatin1Char('/')) && !s.startsWith(QLatin1String("//"));
}

bool PathsAcceptable(const QString& source, const QString& output, const QString& file_name) {
  return source.size() > 2 && output.size() > 2 && file_name.size() > 4 &&
         IsAcceptableFolder(source) && IsAcceptableFolder(output);
}

QString WorkingFolder(const QString& text) {
  QString s = WithSlashes(text);
  // A trailing slash is removed, but "/" on its own stays as it is.
  if (s.size() > 1 && s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

FileNameCheck CheckOutputFileName(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // "Manual" becomes "Manual.chm" and "Manual." becomes "Manual.chm"; "Manual.CHM" is accepted as
  // it is, and any other ending asks the user.
  if (dot < 0) return {FileNameOutcome::kAccepted, name + QStringLiteral(".chm")};
  if (dot == name.size() - 1) return {FileNameOutcome::kAccepted, name + QStringLiteral("chm")};
  if (name.mid(dot + 1).compare(QLatin1String("chm"), Qt::CaseInsensitive) == 0) {
    return {FileNameOutcome::kAccepted, name};
  }
  return {FileNameOutcome::kAskExtension, name};
}

QString ProjectFilePath(const QString& source_folder, const QString& output_file_name) {
  // The base ends at the first dot, so "Site.v2.chm" gives Site plus kProgramName as the
  // extension; a name starting with a dot is kept whole.
  const qsizetype dot = output_file_name.indexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? output_file_name.left(dot) : output_file_name;
  return source_folder + QLatin1Char('/') + base + QLatin1Char('.') + QLatin1String(kProgramName);
}

QString VersionText() {
  // The minor part is padded to two digits, so minor 5 shows as "05".
  return QString::number(QUILLET_VERSION_MAJOR) + QLatin1Char('.') +
         QStringLiteral("%1").arg(QUILLET_VERSION_MINOR, 2, 10, QLatin1Char('0'));
}

QString WindowCaption(int step) {
  return QStringLiteral("Quillet Step - ") + QString::number(step) + QStringLiteral(" Ver: ") +
         VersionText();
}

std::span<const FileType> FileTypes() {
  return kFileTypes;
}

QString SourceBrowseFilter(std::span<const bool> checked) {
  QStringList patterns;
  // The loop stops at the shorter of the table and `checked`.
  for (size_t i = 0; i < std::size(kFileTypes) && i < checked.size(); ++i) {
    if (checked[i]) patterns << QLatin1Char('*') + QLatin1String(kFileTypes[i].ending);
  }
  const QString tail = QStringLiteral("ASP Files (*.asp)|*.asp|All Files (*.*)|*.*");
  // With no box checked, only the ASP and All Files filters are offered.
  if (patterns.isEmpty()) return tail;
  const QString list = patterns.join(QLatin1Char(';'));
  return QStringLiteral("Selected Files (") + list + QStringLiteral(")|") + list +
         QLatin1Char('|') + tail;
}

QString ProjectFileFilter() {
  const QString name = QLatin1String(kProgramName);
  return name + QStringLiteral(" Project Files (*.") + name + QStringLiteral(")|*.") + name;
}

}  // namespace quillet::wizard
