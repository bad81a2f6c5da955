// The main of every test program: a private registry folder, so no test reads or writes the
// user's registry files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  static quillet::testing::TempDir registry;
  if (std::getenv("QUILLET_REGISTRY_DIR") == nullptr) {
    setenv("QUILLET_REGISTRY_DIR", registry.path().c_str(), 1);
  }
  return RUN_ALL_TESTS();
}
