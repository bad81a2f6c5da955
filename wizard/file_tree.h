// The file selection tree of step 3: the source folder's folders and documentable files with
// check boxes, filtered by the checked file types and the recurse option, pre-checked from the
// project's file list and labelled with selection counts; the checked files become the
// project's file list again.
//
// Nodes carry the system's keys ("@" + folder path, "$" + file path), texts and tags (a
// folder's name, the root's full path, a file's path relative to the root). Hidden folders
// and the web server's own folders ("_vti_*", "_private", "_ScriptLibrary") are not offered.
// On Linux two names may differ only in letter case; both are shown, as found on disk.
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <span>

#include "engine/common/attributes.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace quillet::wizard {

class FileTree : public QObject {
  Q_OBJECT

 public:
  // Roles of the node data.
  static constexpr int kKeyRole = Qt::UserRole + 1;
  static constexpr int kTagRole = Qt::UserRole + 2;

  explicit FileTree(QTreeWidget* view);

  struct BuildRequest {
    QString folder;                         // the source folder
    bool recurse = false;                   // chkRecurse
    std::span<const bool> types;            // the boxes of FileTypes(), in that order
    const Attributes* file_list = nullptr;  // pre-checks its keys
    std::function<bool()> aborted;          // stops the scan between folders
    std::function<void()> yield;            // serves pending events before each subfolder
  };
  // Builds the tree; false when the folder cannot be opened (logged; the tree is left empty).
  bool Build(const BuildRequest& request);
  void Clear();

  // Checks the root and runs the check handling on it (every file selected).
  void CheckAll();
  // The number of checked file nodes.
  int SelectedCount() const;
  // True when every node of a non-empty tree is checked.
  bool AllSelected() const;
  // The checked files as file-list entries: key "/" + tag with "/" separators, value the tag
  // with "\" separators.
  void Collect(Attributes& file_list) const;

  QTreeWidget* view() const { return view_; }

 Q_SIGNALS:
  // The user checked or unchecked a node (after the counts were relabelled).
  void SelectionChanged();

 private:
  struct Counts {
    int total = 0;
    int selected = 0;
  };
  void OnItemChanged(QTreeWidgetItem* item, int column);
  // Scans `folder` under `node`; false when the node was removed (nothing admitted below it).
  bool Scan(const QString& folder, const QString& relative, QTreeWidgetItem* node,
            const BuildRequest& request);
  bool Admitted(const QString& name, std::span<const bool> types) const;
  QIcon IconFor(const QString& path);
  // Counts the files below `node` and relabels every folder on the way.
  Counts Relabel(QTreeWidgetItem* node);
  void SetFolderText(QTreeWidgetItem* node, const Counts& counts);
  void SetSubtreeState(QTreeWidgetItem* node, Qt::CheckState state);
  void UpdateAncestors(QTreeWidgetItem* node, Qt::CheckState state);

  QTreeWidget* view_;
  const QSet<QString>* listed_ = nullptr;  // the pre-checked keys while building
  bool building_ = false;
  bool handling_ = false;
  QHash<QString, QIcon> icons_;
  QIcon folder_icon_;
};

}  // namespace quillet::wizard
