/*
 * Checks RunSummaryText on three summaries. The first has only a count and a log file. The second
 * has unread pages and an empty log path, which adds no log line. The third has seven missing
 * includes: five are named, then "and 2 more", then the hint.
 */
#include "console/run_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet::console {
namespace {

TEST(RunSummaryTest, CountsNamesTheFirstFewAndPointsToTheLog) {
  struct Row {
    // A RunSummary is built here from its fields in order: count, unread pages, missing includes,
    // log file.
    RunSummary summary;
    std::string expected;
  } rows[] = {
      {{3, {}, {}, L"/var/log/Quillet.log"},
       "Quillet run summary:\n  Pages documented: 3\n  Log file: /var/log/Quillet.log\n"},
      {{0, {L"default.asp", L"news/list.asp"}, {}, L""},
       "Quillet run summary:\n  Pages documented: 0\n"
       "  Pages that could not be read: 2 (default.asp, news/list.asp)\n"},
      {{63,
        {},
        {L"/include/header.asp", L"/include/footer.asp", L"/include/db.asp", L"lib/a.inc",
         L"lib/b.inc", L"/Форум/меню.inc", L"x.inc"},
        L"/tmp/q.log"},
       "Quillet run summary:\n  Pages documented: 63\n"
       "  Includes not found: 7 (/include/header.asp, /include/footer.asp, /include/db.asp, "
       "lib/a.inc, lib/b.inc and 2 more)\n"
       "    An include the site names from its root (\"virtual\") may lie in a virtual "
       "directory: declare each with a \"##VDD /name^^folder\" line in the site's settings "
       "file or in the XML configuration.\n"
       "  Log file: /tmp/q.log\n"},
  };
  // Each row is checked on its own, so one failure does not hide the others.
  for (const Row& row : rows)
    EXPECT_EQ(RunSummaryText(row.summary), row.expected);
}

}  // namespace
}  // namespace quillet::console
