// The recent projects: MRUFiles, a keyed list of MRUFile entries (project name, project file,
// last used) with a limit, a least-recently-used rule and the text form of "History.ini":
// one line per entry, name + "=" + last used + "=" + project file, each ended by CR LF.
//
// Dates are written as "yyyy-MM-dd HH:mm:ss", which reads back the same in every locale.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace quillet::wizard {

struct MRUFile {
  QString ProjectName;  // the project's output file name; the key
  QString ProjectFile;  // the project file's full path
  QDateTime LastUsed;
};

class MRUFiles {
 public:
  // Adds the entry (name trimmed; an invalid `last_used` means now). An entry of the same name
  // (compared without regard to case) is replaced and the new one goes to the end. When the
  // count reaches MaxCount, the remembered least recently used entry goes.
  const MRUFile& Add(const QString& name, const QString& project_file, QDateTime last_used = {});
  // The entry of that (trimmed) name, or an empty one.
  MRUFile Item(const QString& name) const;
  bool Exists(const QString& name) const;
  void Remove(const QString& name);
  void RemoveAll();
  int Count() const { return static_cast<int>(entries_.size()); }
  void SetMaxCount(int max_count) { max_count_ = max_count; }
  int MaxCount() const { return max_count_; }

  // The "History.ini" text of the list.
  QString FileList() const;
  // Empties the list and reads the text; lines without three "="-separated fields, with a
  // date that cannot be read, or repeating an earlier line's project file are skipped.
  void SetFileList(const QString& text);

  // The entry last used (latest LastUsed, the first of equal ones), or null when empty.
  const MRUFile* LatestUsed() const;

  std::vector<MRUFile>::const_iterator begin() const { return entries_.begin(); }
  std::vector<MRUFile>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<MRUFile>::iterator Find(const QString& name);
  std::vector<MRUFile>::const_iterator Find(const QString& name) const;
  void RecomputeLeastRecentlyUsed();

  std::vector<MRUFile> entries_;
  int max_count_ = 11;
  QString lru_;  // the remembered least recently used entry's name; empty when none
  bool has_lru_ = false;
};

// The date text of "History.ini", and its reading (invalid when the text is not a date).
QString HistoryDateText(const QDateTime& when);
QDateTime ReadHistoryDate(const QString& text);

}  // namespace quillet::wizard
