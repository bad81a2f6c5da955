/*
 * Checks the shared progress arithmetic against tables and single values: rounding halves to even,
 * each file's share of the files phase, phase and overall percentages, and the estimated finish.
 * Each row or call pins one worked number, so a change to a formula shows up as the exact value
 * that moved.
 */
#include "wizard/progress_math.h"

#include <QTest>

#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

class ProgressMathTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void RoundsHalvesToEven() {
    const struct {
      double value;
      int64_t rounded;
    } rows[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {12.5, 12}, {2.4, 2}, {2.6, 3}, {-0.5, 0}};
    for (const auto& row : rows)
      QCOMPARE(RoundHalfEven(row.value), row.rounded);
  }

  void PerFileShareIsZeroOutsideOneTo99Files() {
    const struct {
      int64_t files;
      int share;
    } rows[] = {{0, 0}, {1, 100}, {3, 33}, {4, 25}, {8, 12}, {99, 1}, {100, 0}, {150, 0}};
    for (const auto& row : rows)
      QCOMPARE(PerFileShare(row.files), row.share);
  }

  void PhaseAndOverallPercentages() {
    // Four files in the files phase (20 to 80): 35, 50, 65, 80 after each file.
    QCOMPARE(OverallOfPhase(20, 80, PhaseAfterFiles(1, 4)), 35);
    QCOMPARE(OverallOfPhase(20, 80, PhaseAfterFiles(4, 4)), 80);
    // Halfway through a file worth 25: 12.5 rounds to 12.
    QCOMPARE(PhaseWithinFile(0, 50, 25), 12);
    QCOMPARE(PhaseWithinFile(25, 100, 25), 50);
    // 150 files: the base moves between files only.
    QCOMPARE(PhaseWithinFile(PhaseAfterFiles(1, 150), 80, PerFileShare(150)), 1);
    QCOMPARE(PhaseAfterFiles(3, 150), 2);
    QCOMPARE(OverallOfPhase(10, 20, 50), 15);
  }

  void EstimatedFinish() {
    const QDateTime start(QDate(2026, 12, 13), QTime(4, 0, 0));
    // 30 s at 25% gives 30 × 100 / 25 = 120 s after the start.
    QCOMPARE(quillet::wizard::EstimatedFinish(start, start.addSecs(30), 25), start.addSecs(120));
    // 7 s at 3 %: 233.33 s rounds to 233.
    QCOMPARE(quillet::wizard::EstimatedFinish(start, start.addSecs(7), 3), start.addSecs(233));
    QVERIFY(!quillet::wizard::EstimatedFinish(start, start.addSecs(7), 0).isValid());
  }
};

const testing::RegisterTest<ProgressMathTest> kRegistered("ProgressMathTest");

}  // namespace
}  // namespace quillet::wizard

#include "progress_math_test.moc"
