#include <QTest>

#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

class ComponentCheckTest : public QObject {
  Q_OBJECT
};

const testing::RegisterTest<ComponentCheckTest> kRegistered("ComponentCheckTest");

}  // namespace
}  // namespace quillet::wizard

#include "component_check_test.moc"
