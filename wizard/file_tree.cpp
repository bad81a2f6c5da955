/*
 * Shows a source folder as a checkable tree of folders and admitted files, keeping folder labels
 * and check states consistent. Build validates the folder, then Scan walks it recursively:
 * subfolders first, then files whose endings match the checked types. Scan drops folders with
 * nothing admitted and pre-checks files whose "/" key appears in the file list. Relabel writes
 * "selected of total" counts onto every folder. OnItemChanged pushes a user's check down to
 * descendants and up to ancestors. The building_ and handling_ flags make the tree ignore the
 * itemChanged signals its own changes raise. Collect turns the checked files back into file-list
 * entries.
 */
#include "wizard/file_tree.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSet>
#include <QTreeWidget>

#include "engine/common/log.h"
#include "wizard/wizard_rules.h"

namespace quillet::wizard {
namespace {

// Case-insensitive: any name containing "_vti_", or exactly "_private" or "_scriptlibrary", is
// skipped.
bool IsServerFolder(const QString& name) {
  const QString lower = name.toLower();
  return lower.contains(QLatin1String("_vti_")) || lower == QLatin1String("_private") ||
         lower == QLatin1String("_scriptlibrary");
}

// File nodes have keys starting with "$"; folder and root keys start with "@".
bool IsFile(const QTreeWidgetItem* node) {
  return node->data(0, FileTree::kKeyRole).toString().startsWith(QLatin1Char('$'));
}

QString Tag(const QTreeWidgetItem* node) {
  return node->data(0, FileTree::kTagRole).toString();
}

// Every node starts unchecked and user-checkable; Scan and Build set check states afterwards.
QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                         const QString& tag, const QIcon& icon) {
  auto* node = new QTreeWidgetItem(parent);
  node->setData(0, FileTree::kKeyRole, key);
  node->setData(0, FileTree::kTagRole, tag);
  node->setText(0, text);
  node->setIcon(0, icon);
  node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  node->setCheckState(0, Qt::Unchecked);
  return node;
}

// Pre-order: the node itself, then each subtree in child order.
void ForEachNode(QTreeWidgetItem* node, const std::function<void(QTreeWidgetItem*)>& visit) {
  visit(node);
  for (int i = 0; i < node->childCount(); ++i)
    ForEachNode(node->child(i), visit);
}

}  // namespace

// Parented to the view, so it is destroyed along with the view.
FileTree::FileTree(QTreeWidget* view) : QObject(view), view_(view) {
  view_->setHeaderHidden(true);
  view_->setColumnCount(1);
  folder_icon_ = QFileIconProvider().icon(QFileIconProvider::Folder);
  connect(view_, &QTreeWidget::itemChanged, this, &FileTree::OnItemChanged);
}

// building_ stays set during the clear so any itemChanged emitted meanwhile is ignored.
void FileTree::Clear() {
  building_ = true;
  view_->clear();
  building_ = false;
}

// types[i] pairs with FileTypes()[i], and only the shorter of the two lengths is read. The name is
// lowercased before the ending is compared.
bool FileTree::Admitted(const QString& name, std::span<const bool> types) const {
  const QString lower = name.toLower();
  const auto file_types = FileTypes();
  for (size_t i = 0; i < file_types.size() && i < types.size(); ++i) {
    if (types[i] && lower.endsWith(QLatin1String(file_types[i].ending))) return true;
  }
  return false;
}

// Icons are cached by extension, including the dot. For example, "a.asp" uses "Key: .asp", and
// every name without a dot shares "Key: ". A null icon is logged once and then cached like any
// other.
QIcon FileTree::IconFor(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString key = QStringLiteral("Key: ") + (dot >= 0 ? name.mid(dot) : QString());
  auto found = icons_.constFind(key);
  if (found != icons_.constEnd()) return *found;
  QIcon icon = QFileIconProvider().icon(QFileInfo(path));
  if (icon.isNull()) WriteLog(L"GetFileSmallIcon error: no icon for " + path.toStdWString());
  icons_.insert(key, icon);
  return icon;
}

bool FileTree::Build(const BuildRequest& request) {
  QDir root(request.folder);
  if (request.folder.isEmpty() || !root.exists()) {
    WriteLog(L"Error locating input path: " + request.folder.toStdWString() +
             L". Error: Path not found (76)");
    Clear();
    return false;
  }
  // The pre-checked files, in the letter case the list holds them.
  QSet<QString> listed;
  // A null file list leaves nothing pre-checked.
  if (request.file_list != nullptr) {
    for (const auto& [key, item] : *request.file_list)
      listed.insert(QString::fromStdWString(item->Key()));
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Updates and itemChanged handling stay off until the whole tree is built.
  building_ = true;
  view_->setUpdatesEnabled(false);
  view_->clear();
  auto* top = NewNode(nullptr, QStringLiteral("@") + request.folder, request.folder, request.folder,
                      folder_icon_);
  view_->addTopLevelItem(top);
  // listed_ points at the local set only for the duration of the scan, and is cleared before that
  // set goes away.
  listed_ = &listed;
  const bool kept = Scan(request.folder, QString(), top, request);
  listed_ = nullptr;
  // When nothing is admitted anywhere, the root is replaced by a single node whose text says no
  // files were found; Build still returns true.
  if (!kept) {
    delete top;
    top = NewNode(nullptr, QStringLiteral("@") + request.folder,
                  request.folder + QStringLiteral(" ( No ASP files were found. )"), request.folder,
                  folder_icon_);
    view_->addTopLevelItem(top);
  } else {
    Relabel(top);
  }
  top->setExpanded(true);
  building_ = false;
  view_->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  return true;
}

// An abort already requested keeps the node as it is, with nothing scanned under it.
bool FileTree::Scan(const QString& folder, const QString& relative, QTreeWidgetItem* node,
                    const BuildRequest& request) {
  if (request.aborted && request.aborted()) return true;
  const QDir dir(folder);
  if (request.recurse) {
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sub : subfolders) {
      if (request.yield) request.yield();
      if (request.aborted && request.aborted()) break;
      if (IsServerFolder(sub.fileName())) continue;
      auto* child = NewNode(node, QStringLiteral("@") + sub.filePath(), sub.fileName(),
                            sub.fileName(), folder_icon_);
      // relative grows with "\" separators, e.g. "docs\". A subfolder with nothing admitted below
      // it is deleted; a kept one is relabelled at once.
      if (!Scan(sub.filePath(), relative + sub.fileName() + QLatin1Char('\\'), child, request)) {
        delete child;
        continue;
      }
      Relabel(child);
    }
  }
  const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
  int seen = 0;
  for (const QFileInfo& file : files) {
    // A folder of many files serves the window's events on the way too.
    if (++seen % 500 == 0 && request.yield) request.yield();
    if (!Admitted(file.fileName(), request.types)) continue;
    const QString tag = relative + file.fileName();
    auto* child = NewNode(node, QStringLiteral("$") + file.filePath(), file.fileName(), tag,
                          IconFor(file.filePath()));
    // For example, tag "docs\a.asp" gives key "/docs/a.asp", the form the file list holds.
    QString key = QStringLiteral("/") + tag;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (listed_->contains(key)) child->setCheckState(0, Qt::Checked);
  }
  // Returning false tells the caller to delete this node. A folder is checked only when every
  // child, file or subfolder, is checked.
  if (node->childCount() == 0) return false;
  bool all_checked = true;
  for (int i = 0; i < node->childCount() && all_checked; ++i)
    all_checked = node->child(i)->checkState(0) == Qt::Checked;
  if (all_checked) node->setCheckState(0, Qt::Checked);
  return true;
}

// A file counts {1, 1} when checked and {1, 0} otherwise; a folder sums its children. For example,
// 1 of 3 gives "docs ( 1 of 3 files selected )", and a total of 1 uses "file".
FileTree::Counts FileTree::Relabel(QTreeWidgetItem* node) {
  if (IsFile(node)) return {1, node->checkState(0) == Qt::Checked ? 1 : 0};
  Counts counts;
  for (int i = 0; i < node->childCount(); ++i) {
    const Counts child = Relabel(node->child(i));
    counts.total += child.total;
    counts.selected += child.selected;
  }
  SetFolderText(node, counts);
  return counts;
}

void FileTree::SetFolderText(QTreeWidgetItem* node, const Counts& counts) {
  node->setText(0, Tag(node) + QStringLiteral(" ( ") + QString::number(counts.selected) +
                       QStringLiteral(" of ") + QString::number(counts.total) +
                       (counts.total == 1 ? QStringLiteral(" file selected )")
                                          : QStringLiteral(" files selected )")));
}

void FileTree::SetSubtreeState(QTreeWidgetItem* node, Qt::CheckState state) {
  ForEachNode(node, [&](QTreeWidgetItem* n) { n->setCheckState(0, state); });
}

// Each ancestor is checked only when all of its children have the new state and that state is
// Checked. Unchecking any node therefore unchecks every ancestor.
void FileTree::UpdateAncestors(QTreeWidgetItem* node, Qt::CheckState state) {
  for (QTreeWidgetItem* parent = node->parent(); parent != nullptr; parent = parent->parent()) {
    bool all = true;
    for (int i = 0; i < parent->childCount() && all; ++i)
      all = parent->child(i)->checkState(0) == state;
    parent->setCheckState(0, all && state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
  }
}

// handling_ stops the re-entry caused by the setCheckState calls below, which emit itemChanged
// again. The counts are rebuilt from the first top-level item before SelectionChanged is emitted.
void FileTree::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (building_ || handling_ || column != 0) return;
  handling_ = true;
  const Qt::CheckState state = item->checkState(0);
  if (!IsFile(item)) SetSubtreeState(item, state);
  UpdateAncestors(item, state);
  if (view_->topLevelItemCount() > 0) Relabel(view_->topLevelItem(0));
  handling_ = false;
  Q_EMIT SelectionChanged();
}

void FileTree::CheckAll() {
  if (view_->topLevelItemCount() == 0) return;
  QTreeWidgetItem* top = view_->topLevelItem(0);
  // handling_ suppresses per-node handling, so SelectionChanged is emitted once.
  handling_ = true;
  SetSubtreeState(top, Qt::Checked);
  Relabel(top);
  handling_ = false;
  Q_EMIT SelectionChanged();
}

int FileTree::SelectedCount() const {
  int count = 0;
  for (int i = 0; i < view_->topLevelItemCount(); ++i) {
    ForEachNode(view_->topLevelItem(i), [&](QTreeWidgetItem* n) {
      if (IsFile(n) && n->checkState(0) == Qt::Checked) ++count;
    });
  }
  return count;
}

// Folders count too, and only the first top-level item is examined.
bool FileTree::AllSelected() const {
  if (view_->topLevelItemCount() == 0) return false;
  bool all = true;
  ForEachNode(view_->topLevelItem(0),
              [&](QTreeWidgetItem* n) { all = all && n->checkState(0) == Qt::Checked; });
  return all;
}

// For example, tag "docs\a.asp" is added under key "/docs/a.asp" with "docs\a.asp" as its value.
void FileTree::Collect(Attributes& file_list) const {
  for (int i = 0; i < view_->topLevelItemCount(); ++i) {
    ForEachNode(view_->topLevelItem(i), [&](QTreeWidgetItem* n) {
      if (!IsFile(n) || n->checkState(0) != Qt::Checked) return;
      const QString tag = Tag(n);
      QString key = QStringLiteral("/") + tag;
      key.replace(QLatin1Char('\\'), QLatin1Char('/'));
      file_list.Add(key.toStdWString(), tag.toStdWString());
    });
  }
}

}  // namespace quillet::wizard
