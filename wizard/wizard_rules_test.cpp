/*
 * Table-driven checks of the wizard's window-free rules: each slot feeds rows of inputs through
 * one rule function and compares the outcome with the expected one. The rows pin the edge cases:
 * network paths, exact length thresholds, and names whose first or last dot decides the result.
 * The class registers itself by name, so the test program can run it alone.
 */
#include "wizard/wizard_rules.h"

#include <QRegularExpression>
#include <QTest>

#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

class WizardRulesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Either separator counts, so a backslash root passes. A drive-letter path and a relative path
  // fail, and so does a doubled leading separator of either kind. The empty text fails too.
  void AcceptableFolders() {
    const struct {
      const char* folder;
      bool acceptable;
    } rows[] = {
        {"/srv/site", true},
        {"\\srv\\site", true},
        {"/", true},
        {"\\\\server\\help", false},
        {"//server/help", false},
        {"D:\\Site", false},
        {"site/pages", false},
        {"", false},
    };
    // The folder text is the failure message, so a failing row names itself.
    for (const auto& row : rows)
      QVERIFY2(IsAcceptableFolder(QLatin1String(row.folder)) == row.acceptable, row.folder);
  }

  // The lengths are strict: "/s" has 2 characters and fails, while "/hh" has 3 and passes. "a.ch"
  // has 4 and fails, while "Sitex" has 5 and passes with no extension at all, because this rule
  // checks only length and folders.
  void PathsAcceptableNeedsLengthsAndFolders() {
    const struct {
      const char* source;
      const char* output;
      const char* name;
      bool acceptable;
    } rows[] = {
        {"/srv/site", "/srv/help", "Site.chm", true},
        {"/srv/site", "\\\\server\\help", "Site.chm", false},
        {"/srv/site", "/srv/help", "a.ch", false},  // a file name of 4 characters
        {"/s", "/srv/help", "Site.chm", false},     // a source of 2 characters
        {"/srv/site", "/h", "Site.chm", false},
        {"/srv/site", "/hh", "Sitex", true},
    };
    for (const auto& row : rows) {
      QVERIFY2(PathsAcceptable(QLatin1String(row.source), QLatin1String(row.output),
                               QLatin1String(row.name)) == row.acceptable,
               row.output);
    }
  }

  // A trailing dot counts as no extension, so "Manual." becomes "Manual.chm". The chm compare
  // ignores case and keeps the user's case. Any other last extension, even after several dots,
  // asks and returns the name unchanged.
  void OutputFileNames() {
    const struct {
      const char* name;
      FileNameOutcome outcome;
      const char* result;
    } rows[] = {
        {"Manual", FileNameOutcome::kAccepted, "Manual.chm"},
        {"Manual.", FileNameOutcome::kAccepted, "Manual.chm"},
        {"Manual.chm", FileNameOutcome::kAccepted, "Manual.chm"},
        {"Manual.CHM", FileNameOutcome::kAccepted, "Manual.CHM"},
        {"Manual.txt", FileNameOutcome::kAskExtension, "Manual.txt"},
        {"my.site.help", FileNameOutcome::kAskExtension, "my.site.help"},
    };
    for (const auto& row : rows) {
      const FileNameCheck check = CheckOutputFileName(QLatin1String(row.name));
      QVERIFY2(check.outcome == row.outcome, row.name);
      QCOMPARE(check.name, QLatin1String(row.result));
    }
  }

  // The project name stops at the first dot, so "my.site.chm" gives "my". A name that starts with
  // its dot is kept whole, giving ".chm.Quillet".
  void ProjectFilePaths() {
    QCOMPARE(ProjectFilePath(QStringLiteral("/srv/site"), QStringLiteral("Site.chm")),
             QStringLiteral("/srv/site/Site.Quillet"));
    QCOMPARE(ProjectFilePath(QStringLiteral("/srv/site"), QStringLiteral("my.site.chm")),
             QStringLiteral("/srv/site/my.Quillet"));
    QCOMPARE(ProjectFilePath(QStringLiteral("/srv/site"), QStringLiteral(".chm")),
             QStringLiteral("/srv/site/.chm.Quillet"));
  }

  void CaptionsAndFilters() {
    QCOMPARE(WindowCaption(2), QStringLiteral("Quillet Step - 2 Ver: ") + VersionText());
    // Only the shape of the version is checked (digits, a dot, two digits), so changing the
    // version does not break this test.
    QVERIFY(VersionText().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$"))));
    const bool none[7] = {};
    QCOMPARE(SourceBrowseFilter(none),
             QStringLiteral("ASP Files (*.asp)|*.asp|All Files (*.*)|*.*"));
    // Entries 1 and 6 of FileTypes() are checked. The combined "Selected Files" entry comes first
    // and lists their endings in table order, then the fixed ASP and all-files entries follow.
    const bool asp_and_html[7] = {false, true, false, false, false, false, true};
    QCOMPARE(SourceBrowseFilter(asp_and_html),
             QStringLiteral("Selected Files (*.asp;*.html)|*.asp;*.html|ASP Files (*.asp)|*.asp|"
                            "All Files (*.*)|*.*"));
    QCOMPARE(ProjectFileFilter(), QStringLiteral("Quillet Project Files (*.Quillet)|*.Quillet"));
    // Each description of the pipe-separated filter becomes one Qt name filter, and "*.*" inside
    // it becomes "*".
    QCOMPARE(QtNameFilters(QStringLiteral("Help Files (*.chm)|*.chm|All Files (*.*)|*.*")),
             (QStringList{QStringLiteral("Help Files (*.chm)"), QStringLiteral("All Files (*)")}));
    // Backslashes become slashes and the one trailing separator is dropped.
    QCOMPARE(WorkingFolder(QStringLiteral("\\srv\\site\\")), QStringLiteral("/srv/site"));
  }
};

// This static object adds the class to TestClasses() before main runs, under the name the test
// program's first argument selects.
const testing::RegisterTest<WizardRulesTest> kRegistered("WizardRulesTest");

}  // namespace
}  // namespace quillet::wizard

#include "wizard_rules_test.moc"
