#include "console/progress_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace quillet::console {
namespace {

// A progress line over a temporary file and a clock the test moves; times are shown in UTC.
class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override { std::fclose(file_); }

  std::string Written() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char piece[256];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file_)) > 0)
      text.append(piece, n);
    return text;
  }

  std::FILE* file_ = nullptr;
  double now_ = 36000;  // 10:00:00
};

TEST_F(ProgressLineTest, ShowsPhaseFileCountAndTheWizardsFinishEstimate) {
  ProgressLine line(file_, 100, [this] { return now_; });
  line.StepStarted(RunStep::kFiles);
  EXPECT_EQ(line.Text(), "Processing Files  20%, finish about 10:00:00");
  line.FileStarted(RunStep::kFiles, 0, 4, L"shop\\cart.asp");
  now_ += 30;
  line.FileDone(RunStep::kFiles, 1, 4);
  // 1 of 4 files: 35 % overall after 30 s, so the run takes 86 s (85.7 rounded).
  EXPECT_EQ(line.Text(), "Processing Files: 1 of 4  shop/cart.asp  35%, finish about 10:01:26");
  line.StepStarted(RunStep::kWriteHHC);
  EXPECT_EQ(line.Text(), "Building Table of Contents  80%, finish about 10:00:38");
}

TEST_F(ProgressLineTest, LongFileNamesAreCutFromTheLeftToFitTheWidth) {
  ProgressLine line(file_, 80, [this] { return now_; });
  line.StepStarted(RunStep::kIncludes);
  line.FileStarted(RunStep::kIncludes, 2, 9, L"very\\long\\folder\\name\\of\\the\\page.asp");
  EXPECT_EQ(line.Text(),
            "Determining includes: 2 of 9  ...me/of/the/page.asp  10%, finish about 10:00:00");
  EXPECT_EQ(line.Text().size(), 79u);
}

TEST_F(ProgressLineTest, RedrawsInPlaceOnlyOnChangeAndClearsOnce) {
  ProgressLine line(file_, 80, [this] { return now_; });
  line.Clear();  // nothing shown yet: nothing written
  line.StepStarted(RunStep::kWriteOutput);
  line.StepStarted(RunStep::kOutput);  // neither header nor overall changes: no redraw
  line.Clear();
  line.Clear();
  EXPECT_EQ(Written(), "\rWriting web pages\x1b[K\r\x1b[K");
}

}  // namespace
}  // namespace quillet::console
