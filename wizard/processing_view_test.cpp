#include <QTest>

#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

class ProcessingViewTest : public QObject {
  Q_OBJECT
};

const testing::RegisterTest<ProcessingViewTest> kRegistered("ProcessingViewTest");

}  // namespace
}  // namespace quillet::wizard

#include "processing_view_test.moc"
