// The file selection tree on a small site: nodes with their keys, texts and tags, the counts
// after checking and unchecking, the file list written back, the type filter and the
// recurse option, pre-checking, names that differ only in letter case, and the window's use
// of it on step 3.
#include "wizard/file_tree.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/text/text.h"
#include "wizard/wizard_rules.h"
#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

using testing::Q;
using testing::TempDir;

// All seven types, in the order of FileTypes(): asa asp inc shtml shtm htm html.
constexpr bool kAllTypes[7] = {true, true, true, true, true, true, true};

// The tree as indented lines of node texts, with "[x]" for a checked node.
QString Dump(QTreeWidgetItem* node, int depth = 0) {
  // Each level indents two spaces more than its parent, and only a fully checked node gets the
  // "[x] " mark, so a folder with two of its three files checked appears unmarked.
  QString text = QString(depth * 2, QLatin1Char(' ')) +
                 (node->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QString()) +
                 node->text(0) + QLatin1Char('\n');
  // Children are dumped in the order the tree holds them, so the expected strings also pin down
  // the sort order, such as "Page.asp" before "page.asp".
  for (int i = 0; i < node->childCount(); ++i)
    text += Dump(node->child(i), depth + 1);
  return text;
}

// Returns the first node in a pre-order walk whose text starts with the prefix. startsWith is
// case-sensitive here, so "page.asp" matches only the lower-case file, and "static" matches the
// folder even though its count suffix follows.
QTreeWidgetItem* Find(QTreeWidget& view, const QString& text_start) {
  QTreeWidgetItemIterator it(&view);
  for (; *it != nullptr; ++it) {
    if ((*it)->text(0).startsWith(text_start)) return *it;
  }
  // A missing node aborts the whole run rather than failing one check, since callers dereference
  // the result at once.
  qFatal("no node %s", qPrintable(text_start));
  return nullptr;
}

class FileTreeTest : public QObject {
  Q_OBJECT

 private:
  // init() recreates site_ before every test slot, so each test gets a fresh site and may change
  // root_ without affecting the others.
  std::unique_ptr<TempDir> site_;
  QString root_;

  // Builds from root_ with type flags indexed as in kAllTypes; a non-null list pre-checks the
  // files it names. Returns the build's success.
  bool Build(FileTree& tree, std::span<const bool> types, bool recurse,
             const Attributes* list = nullptr) {
    FileTree::BuildRequest request;
    request.folder = root_;
    request.recurse = recurse;
    request.types = types;
    request.file_list = list;
    return tree.Build(request);
  }

 private Q_SLOTS:
  void init() {
    site_ = std::make_unique<TempDir>();
    root_ = Q(site_->path());
    // notes.txt and empty/readme.txt match no type, and the folders starting with "_" or "." are
    // left out of the tree, so ten files are counted and "empty" never appears.
    testing::WriteSite(*site_, {
                                   {"default.asp", ""},
                                   {"page.asp", ""},
                                   {"Page.asp", ""},
                                   {"global.asa", ""},
                                   {"notes.txt", ""},
                                   {"lib/common.inc", ""},
                                   {"lib/deep/x.shtml", ""},
                                   {"static/a.htm", ""},
                                   {"static/b.html", ""},
                                   {"static/c.shtm", ""},
                                   {"My Pages/Ünïcode page.asp", ""},
                                   {"_vti_cnf/default.asp", ""},
                                   {"_private/secret.asp", ""},
                                   {"_ScriptLibrary/lib.asp", ""},
                                   {".hidden/config.asp", ""},
                                   {"empty/readme.txt", ""},
                               });
  }

  void NodesTextsKeysAndTags() {
    QTreeWidget view;
    FileTree tree(&view);
    QVERIFY(Build(tree, kAllTypes, true));
    // Folder texts count files at any depth below them, with "file" for one and "files" otherwise.
    // The root shows the full folder path, and within a folder, subfolders are listed before
    // files.
    QCOMPARE(Dump(view.topLevelItem(0)),
             root_ + QStringLiteral(" ( 0 of 10 files selected )\n"
                                    "  My Pages ( 0 of 1 file selected )\n"
                                    "    Ünïcode page.asp\n"
                                    "  lib ( 0 of 2 files selected )\n"
                                    "    deep ( 0 of 1 file selected )\n"
                                    "      x.shtml\n"
                                    "    common.inc\n"
                                    "  static ( 0 of 3 files selected )\n"
                                    "    a.htm\n"
                                    "    b.html\n"
                                    "    c.shtm\n"
                                    "  Page.asp\n"
                                    "  default.asp\n"
                                    "  global.asa\n"
                                    "  page.asp\n"));
    QTreeWidgetItem* root = view.topLevelItem(0);
    // Keys mark folders with "@" and files with "$" before the full path with forward slashes.
    // Tags hold the root path, a folder's own name, or a file's path relative to the root with
    // backslashes.
    QCOMPARE(root->data(0, FileTree::kKeyRole).toString(), QStringLiteral("@") + root_);
    QCOMPARE(root->data(0, FileTree::kTagRole).toString(), root_);
    QTreeWidgetItem* deep = Find(view, QStringLiteral("deep"));
    QCOMPARE(deep->data(0, FileTree::kKeyRole).toString(),
             QStringLiteral("@") + root_ + QStringLiteral("/lib/deep"));
    QCOMPARE(deep->data(0, FileTree::kTagRole).toString(), QStringLiteral("deep"));
    QTreeWidgetItem* x = Find(view, QStringLiteral("x.shtml"));
    QCOMPARE(x->data(0, FileTree::kKeyRole).toString(),
             QStringLiteral("$") + root_ + QStringLiteral("/lib/deep/x.shtml"));
    QCOMPARE(x->data(0, FileTree::kTagRole).toString(), QStringLiteral("lib\\deep\\x.shtml"));
  }

  void CheckingCountsAndTheFileList() {
    QTreeWidget view;
    FileTree tree(&view);
    int changes = 0;
    // Counts SelectionChanged emissions to show that checking a folder, which also checks its
    // three files, signals once and not once per node.
    connect(&tree, &FileTree::SelectionChanged, [&] { ++changes; });
    QVERIFY(Build(tree, kAllTypes, true));
    Find(view, QStringLiteral("static"))->setCheckState(0, Qt::Checked);
    QCOMPARE(changes, 1);
    QCOMPARE(Find(view, QStringLiteral("static"))->text(0),
             QStringLiteral("static ( 3 of 3 files selected )"));
    QVERIFY(Find(view, QStringLiteral("c.shtm"))->checkState(0) == Qt::Checked);
    // Checking a folder updates the count of every folder above it, so the root goes from 0 to 3
    // of 10.
    QVERIFY(view.topLevelItem(0)->text(0).endsWith(QStringLiteral(" ( 3 of 10 files selected )")));
    // One of three unchecked: the folder is unchecked and counts two.
    Find(view, QStringLiteral("b.html"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(Find(view, QStringLiteral("static"))->text(0),
             QStringLiteral("static ( 2 of 3 files selected )"));
    QVERIFY(Find(view, QStringLiteral("static"))->checkState(0) == Qt::Unchecked);
    // SelectedCount counts checked files, here only a.htm and c.shtm.
    QCOMPARE(tree.SelectedCount(), 2);
    // Only the upper-case one of two names that differ in case.
    Find(view, QStringLiteral("Page.asp"))->setCheckState(0, Qt::Checked);
    Find(view, QStringLiteral("Ünïcode"))->setCheckState(0, Qt::Checked);
    // Checking the only file of a folder makes that folder checked too, since all of its files are
    // now selected.
    QVERIFY(Find(view, QStringLiteral("My Pages"))->checkState(0) == Qt::Checked);

    Attributes list;
    list.SetCaseSensitive(true);
    tree.Collect(list);
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (const auto& [key, item] : list)
      entries.emplace_back(item->Key(), item->Value());
    // Entries come in the tree's order, folders first. Keys are relative to the root with forward
    // slashes, and values use backslashes like the tags; unchecked files such as b.html and
    // page.asp are absent.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"/My Pages/Ünïcode page.asp", L"My Pages\\Ünïcode page.asp"},
        {L"/static/a.htm", L"static\\a.htm"},
        {L"/static/c.shtm", L"static\\c.shtm"},
        {L"/Page.asp", L"Page.asp"},
    };
    QVERIFY(entries == expected);

    // Checking the root checks everything.
    tree.CheckAll();
    QCOMPARE(tree.SelectedCount(), 10);
    // CheckAll checks the root, so all ten files are selected and AllSelected holds.
    QVERIFY(tree.AllSelected());
  }

  // Each row gives type flags, a recurse option and the dump expected after the root path. A
  // single type keeps only the folders leading to its files, recurse off keeps only the root's own
  // files, and no file in reach gives a root with "No ASP files were found." and no children.
  void TypesAndRecursion() {
    const struct {
      bool types[7];
      bool recurse;
      const char* dump;
    } rows[] = {
        {{false, false, false, true, false, false, false},
         true,
         " ( 0 of 1 file selected )\n  lib ( 0 of 1 file selected )\n    deep ( 0 of 1 file "
         "selected )\n      x.shtml\n"},
        {{false, false, false, false, true, false, false},
         true,
         " ( 0 of 1 file selected )\n  static ( 0 of 1 file selected )\n    c.shtm\n"},
        {{false, true, false, false, false, false, false},
         false,
         " ( 0 of 3 files selected )\n  Page.asp\n  default.asp\n  page.asp\n"},
        {{false, false, false, false, false, true, false},
         false,
         " ( No ASP files were found. )\n"},
        {{false, false, false, false, false, false, false},
         true,
         " ( No ASP files were found. )\n"},
    };
    for (const auto& row : rows) {
      // A fresh view and tree for each row, so no nodes carry over between cases.
      QTreeWidget view;
      FileTree tree(&view);
      QVERIFY(Build(tree, row.types, row.recurse));
      QCOMPARE(Dump(view.topLevelItem(0)), root_ + QLatin1String(row.dump));
    }
  }

  void PreCheckedFromTheFileList() {
    Attributes list;
    list.Add(L"/lib/common.inc", L"lib\\common.inc");
    list.Add(L"/lib/deep/x.shtml", L"lib\\deep\\x.shtml");
    list.Add(L"/page.asp", L"page.asp");
    // "/gone.asp" names no file on the site; it shows no node, and the selected count stays at
    // three.
    list.Add(L"/gone.asp", L"gone.asp");
    QTreeWidget view;
    FileTree tree(&view);
    QVERIFY(Build(tree, kAllTypes, true, &list));
    QVERIFY(Find(view, QStringLiteral("lib"))->checkState(0) == Qt::Checked);
    QCOMPARE(Find(view, QStringLiteral("lib"))->text(0),
             QStringLiteral("lib ( 2 of 2 files selected )"));
    QVERIFY(Find(view, QStringLiteral("page.asp"))->checkState(0) == Qt::Checked);
    // Only page.asp is checked from "/page.asp"; Page.asp, whose name differs only in case, stays
    // unchecked.
    QVERIFY(Find(view, QStringLiteral("Page.asp"))->checkState(0) == Qt::Unchecked);
    QCOMPARE(tree.SelectedCount(), 3);
  }

  void AMissingFolderIsLoggedAndLeavesTheTreeEmpty() {
    QTreeWidget view;
    FileTree tree(&view);
    // This changes root_ only for this test, since init() resets it before the next one.
    root_ = QStringLiteral("/nonexistent/site");
    // Build returns false for a folder that does not exist and adds no root node.
    QVERIFY(!Build(tree, kAllTypes, true));
    QCOMPARE(view.topLevelItemCount(), 0);
  }

  void ClosingWhileTheTreeIsBuiltAsksAndAborts() {
    testing::WizardHarness h;
    TempDir out;
    h.Start();
    h.Click("btnNew");
    h.Type("edtDirectory", root_);
    h.Type("edtOutputDirectory", Q(out.path()));
    h.Type("edtFileName", QStringLiteral("Site.chm"));
    h.W<QCheckBox>("chkASP")->setChecked(true);
    h.W<QCheckBox>("chkRecurse")->setChecked(true);
    h.W<QRadioButton>("chkSelectFiles")->setChecked(true);
    // Served at the first folder of the scan.
    QTimer::singleShot(0, [&] {
      // Busy() must hold here, so the close lands during the build and not after it.
      QVERIFY(h.wizard->Busy());
      h.wizard->close();
    });
    // The scripted answers are used in order: Yes to the abort question, then OK and No for the
    // two prompts that follow.
    h.prompts.answers = {kIdYes, kIdOk, kIdNo};
    h.Click("btnNext");
    QCOMPARE(h.prompts.Texts().value(0), QStringLiteral("Do you wish to Abort processing?"));
    QVERIFY(h.Header().endsWith(
        QStringLiteral("Aborting...  Please wait for current perations to complete. ")));
    // After the abort the header ends with the waiting notice and the window is hidden.
    QVERIFY(!h.wizard->isVisible());
  }

  void TheWindowWritesTheSelectionBackWhenStep3IsLeft() {
    testing::WizardHarness h;
    TempDir out;
    h.Start();
    h.Click("btnNew");
    h.Type("edtDirectory", root_);
    h.Type("edtOutputDirectory", Q(out.path()));
    h.Type("edtFileName", QStringLiteral("Site.chm"));
    for (const FileType& type : FileTypes())
      h.W<QCheckBox>(type.box)->setChecked(QLatin1String(type.box) == QLatin1String("chkASP"));
    h.W<QCheckBox>("chkRecurse")->setChecked(false);
    h.W<QRadioButton>("chkSelectFiles")->setChecked(true);
    h.Click("btnNext");
    QCOMPARE(h.wizard->CurrentStep(), 3);
    // In select-files mode Finish stays disabled until at least one file is checked.
    QVERIFY(!h.W("btnFinish")->isEnabled());  // nothing selected yet
    auto* view = h.W<QTreeWidget>("ctlFileView");
    Find(*view, QStringLiteral("default.asp"))->setCheckState(0, Qt::Checked);
    QVERIFY(h.W("btnFinish")->isEnabled());
    // Leaving step 3 backwards writes the tree's selection into the wizard's file list, here the
    // single key "/default.asp".
    h.Click("btnBack");
    QCOMPARE(h.wizard->FileList().Count(), 1);
    QCOMPARE(h.wizard->FileList().ItemAt(0)->Key(), std::wstring(L"/default.asp"));
    // Back on step 3 the tree shows the list; a file type click empties both.
    h.Click("btnNext");
    QVERIFY(Find(*h.W<QTreeWidget>("ctlFileView"), QStringLiteral("default.asp"))->checkState(0) ==
            Qt::Checked);
    h.Click("btnBack");
    h.Click("chkHTM");
    QCOMPARE(h.wizard->FileList().Count(), 0);
    QCOMPARE(h.W<QTreeWidget>("ctlFileView")->topLevelItemCount(), 0);

    // The all-files mode takes every file the tree offers when the run starts.
    h.W<QRadioButton>("chkAllFiles")->setChecked(true);
    h.prompts.answers = {kIdNo};
    // In all-files mode Finish is enabled even though the file list was just emptied.
    QVERIFY(h.W("btnFinish")->isEnabled());
  }
};

// Registers the test class under this name with the test support's runner.
const testing::RegisterTest<FileTreeTest> kRegistered("FileTreeTest");

}  // namespace
}  // namespace quillet::wizard

#include "file_tree_test.moc"
