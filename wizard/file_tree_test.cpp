#include <QTest>

#include "wizard/wizard_test_support.h"

namespace quillet::wizard {
namespace {

class FileTreeTest : public QObject {
  Q_OBJECT
};

const testing::RegisterTest<FileTreeTest> kRegistered("FileTreeTest");

}  // namespace
}  // namespace quillet::wizard

#include "file_tree_test.moc"
