/*
 * Keeps the recent-projects list as a vector in use order, where each Add moves a project to the
 * end. It also remembers the name of the entry with the earliest LastUsed, and Add evicts that
 * entry when the list reaches its maximum. Names are trimmed and matched without regard to case by
 * the private Find, which every lookup, removal and Add goes through. FileList and SetFileList
 * convert the list to and from the CR LF separated "name=date=file" text. SetFileList replays each
 * valid line through Add, so the same limit and eviction apply while reading.
 */
#include "wizard/mru_files.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

namespace quillet::wizard {
namespace {

constexpr char kDateFormat[] = "yyyy-MM-dd HH:mm:ss";

// Whole seconds since the epoch, as the rule compares them.
qint64 Seconds(const QDateTime& when) {
  // Sub-second parts are dropped, so two times within the same second compare equal. With the
  // strict comparisons below, the earlier entry in the vector wins such ties in both the
  // least-recently-used search and LatestUsed.
  return when.toSecsSinceEpoch();
}

}  // namespace

QString HistoryDateText(const QDateTime& when) {
  return when.toString(QLatin1String(kDateFormat));
}

QDateTime ReadHistoryDate(const QString& text) {
  const QString trimmed = text.trimmed();
  // The fixed format is tried first, then the locale's short and long formats; an invalid result
  // tells the caller the text is not a date.
  QDateTime when = QDateTime::fromString(trimmed, QLatin1String(kDateFormat));
  if (!when.isValid()) when = QLocale().toDateTime(trimmed, QLocale::ShortFormat);
  if (!when.isValid()) when = QLocale().toDateTime(trimmed, QLocale::LongFormat);
  return when;
}

std::vector<MRUFile>::iterator MRUFiles::Find(const QString& name) {
  const QString key = name.trimmed();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->ProjectName.compare(key, Qt::CaseInsensitive) == 0) return it;
  }
  return entries_.end();
}

std::vector<MRUFile>::const_iterator MRUFiles::Find(const QString& name) const {
  // The const lookup reuses the non-const search, which only reads entries_.
  return const_cast<MRUFiles*>(this)->Find(name);
}

void MRUFiles::RecomputeLeastRecentlyUsed() {
  has_lru_ = !entries_.empty();
  lru_.clear();
  if (!has_lru_) return;
  const MRUFile* earliest = &entries_.front();
  for (const MRUFile& entry : entries_) {
    if (Seconds(entry.LastUsed) < Seconds(earliest->LastUsed)) earliest = &entry;
  }
  lru_ = earliest->ProjectName;
}

const MRUFile& MRUFiles::Add(const QString& name, const QString& project_file,
                             QDateTime last_used) {
  MRUFile entry{name.trimmed(), project_file,
                last_used.isValid() ? last_used : QDateTime::currentDateTime()};
  bool replaced_lru = false;
  if (auto old = Find(entry.ProjectName); old != entries_.end()) {
    // If the entry being renewed is the remembered oldest, the oldest has to be searched for again
    // after the push.
    replaced_lru = has_lru_ && old->ProjectName.compare(lru_, Qt::CaseInsensitive) == 0;
    entries_.erase(old);
  }
  entries_.push_back(entry);
  if (!has_lru_) {
    has_lru_ = true;
    lru_ = entry.ProjectName;
  } else if (replaced_lru) {
    // The remembered entry was just renewed: the oldest one is another now.
    RecomputeLeastRecentlyUsed();
  } else if (Count() == max_count_) {
    Remove(lru_);
    RecomputeLeastRecentlyUsed();
  }
  // The entry is looked up again because erase and push_back can move elements; the returned
  // reference stays valid only until the list changes.
  return *Find(entry.ProjectName);
}

MRUFile MRUFiles::Item(const QString& name) const {
  auto it = Find(name);
  // A missing name yields a default MRUFile with empty texts and an invalid date.
  return it == entries_.end() ? MRUFile{} : *it;
}

bool MRUFiles::Exists(const QString& name) const {
  return Find(name) != entries_.end();
}

void MRUFiles::Remove(const QString& name) {
  auto it = Find(name);
  if (it == entries_.end()) return;
  entries_.erase(it);
}

void MRUFiles::RemoveAll() {
  entries_.clear();
  has_lru_ = false;
  lru_.clear();
}

QString MRUFiles::FileList() const {
  QString text;
  for (const MRUFile& entry : entries_) {
    text += entry.ProjectName + QLatin1Char('=') + HistoryDateText(entry.LastUsed) +
            QLatin1Char('=') + entry.ProjectFile + QStringLiteral("\r\n");
  }
  return text;
}

void MRUFiles::SetFileList(const QString& text) {
  RemoveAll();
  QSet<QString> files_read;
  QString normal = text;
  // Line ends are normalized so that CR LF, lone CR and LF all split lines; a trailing line end
  // gives an empty line, which is skipped for lacking "=".
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& line : normal.split(QLatin1Char('\n'))) {
    const qsizetype first = line.indexOf(QLatin1Char('='));
    if (first < 0) continue;
    const qsizetype second = line.indexOf(QLatin1Char('='), first + 1);
    if (second < 0) continue;
    const QString name = line.left(first);
    // Only the first two "=" separate fields, so the project file may itself contain "=", as in
    // "/srv/a=b/Site.Quillet".
    const QDateTime when = ReadHistoryDate(line.mid(first + 1, second - first - 1));
    const QString file = line.mid(second + 1);
    // Repeated project files are caught here by exact string, while repeated names are folded by
    // Add, where the later line replaces the earlier one.
    if (!when.isValid() || name.trimmed().isEmpty() || files_read.contains(file)) continue;
    files_read.insert(file);
    Add(name, file, when);
  }
}

const MRUFile* MRUFiles::LatestUsed() const {
  const MRUFile* latest = nullptr;
  for (const MRUFile& entry : entries_) {
    if (latest == nullptr || Seconds(entry.LastUsed) > Seconds(latest->LastUsed)) latest = &entry;
  }
  return latest;
}

}  // namespace quillet::wizard
