/*
 * Tests MRUFiles: eviction of the least recently used entry at the limit, replacement without
 * regard to case that moves an entry to the end, a round trip through the history text, and
 * skipping of damaged lines. Dates are fixed offsets from kStart, so each entry's age is known.
 */
#include "wizard/mru_files.h"

#include <QTest>

#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

const QDateTime kStart(QDate(2026, 12, 1), QTime(9, 0, 0));

QStringList Names(const MRUFiles& list) {
  QStringList names;
  for (const MRUFile& entry : list)
    names << entry.ProjectName;
  return names;
}

class MruFilesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // With the default maximum of 11, ten entries fit. Adding P11 reaches the limit, which evicts P1
  // with the earliest time (kStart plus 1 s) and leaves ten.
  void TheEleventhProjectRemovesTheLeastRecentlyUsed() {
    MRUFiles list;
    for (int i = 1; i <= 10; ++i) {
      list.Add(QStringLiteral("P%1.chm").arg(i), QStringLiteral("/p/%1.Quillet").arg(i),
               kStart.addSecs(i));
    }
    QCOMPARE(list.Count(), 10);
    list.Add(QStringLiteral("P11.chm"), QStringLiteral("/p/11.Quillet"), kStart.addSecs(11));
    QCOMPARE(list.Count(), 10);
    QVERIFY(!list.Exists(QStringLiteral("P1.chm")));
    // The next to go is the earliest of those left.
    list.Add(QStringLiteral("P12.chm"), QStringLiteral("/p/12.Quillet"), kStart.addSecs(12));
    QVERIFY(!list.Exists(QStringLiteral("P2.chm")));
    QCOMPARE(list.Count(), 10);
  }

  void AKnownNameIsReplacedAndMovesToTheEnd() {
    MRUFiles list;
    list.Add(QStringLiteral("Site.chm"), QStringLiteral("/a/Site.Quillet"), kStart);
    list.Add(QStringLiteral("Other.chm"), QStringLiteral("/b/Other.Quillet"), kStart.addSecs(5));
    // The padded, differently cased name replaces "Site.chm", keeps its new trimmed spelling, file
    // and time, and moves after "Other.chm".
    list.Add(QStringLiteral(" site.CHM "), QStringLiteral("/c/Site.Quillet"), kStart.addSecs(9));
    QCOMPARE(list.Count(), 2);
    QCOMPARE(Names(list), (QStringList{QStringLiteral("Other.chm"), QStringLiteral("site.CHM")}));
    QCOMPARE(list.Item(QStringLiteral("SITE.chm")).ProjectFile, QStringLiteral("/c/Site.Quillet"));
    QCOMPARE(list.LatestUsed()->ProjectName, QStringLiteral("site.CHM"));
    QVERIFY(list.Item(QStringLiteral("missing")).ProjectFile.isEmpty());
    // Removing an unknown name leaves the list unchanged.
    list.Remove(QStringLiteral("missing"));
    QCOMPARE(list.Count(), 2);
  }

  void HistoryTextRoundTrip() {
    MRUFiles list;
    list.Add(QStringLiteral("Site.chm"), QStringLiteral("/srv/a=b/Site.Quillet"), kStart);
    list.Add(QStringLiteral("Shop.chm"), QStringLiteral("/srv/shop/Shop.Quillet"),
             kStart.addSecs(60));
    const QString text = list.FileList();
    // The project file containing "=" survives because only the first two "=" in a line split
    // fields.
    QCOMPARE(text, QStringLiteral("Site.chm=2026-12-01 09:00:00=/srv/a=b/Site.Quillet\r\n"
                                  "Shop.chm=2026-12-01 09:01:00=/srv/shop/Shop.Quillet\r\n"));
    MRUFiles read;
    read.SetFileList(text);
    QCOMPARE(read.FileList(), text);
  }

  void DamagedLinesAreSkipped() {
    MRUFiles list;
    // Only Good.chm and Last.chm survive. "Two=fields" has one "=", Again.chm repeats Good's
    // project file, "yesterday" is no date, the blank line has no "=", the empty name is rejected,
    // and the last line needs no line end.
    list.SetFileList(
        QStringLiteral("Two=fields\r\n"
                       "Good.chm=2026-12-01 09:00:00=/p/Good.Quillet\r\n"
                       "Again.chm=2026-12-01 09:05:00=/p/Good.Quillet\r\n"
                       "BadDate.chm=yesterday=/p/Bad.Quillet\r\n"
                       "\r\n"
                       "=2026-12-01 09:00:00=/p/NoName.Quillet\r\n"
                       "Last.chm=2026-12-02 10:00:00=/p/Last.Quillet"));
    QCOMPARE(Names(list), (QStringList{QStringLiteral("Good.chm"), QStringLiteral("Last.chm")}));
  }
};

const testing::RegisterTest<MruFilesTest> kRegistered("MruFilesTest");

}  // namespace
}  // namespace quillet::wizard

#include "mru_files_test.moc"
