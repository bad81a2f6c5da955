/*
 * Builds the end-of-run summary from a RunSummary and writes it to a stream. The page count is
 * always shown. The unread pages, the missing includes (with a virtual-directory hint) and the log
 * file are each shown only when present.
 */
#include "console/run_summary.h"

#include <vector>

#include "platform/text/text.h"

namespace quillet::console {
namespace {

// The first names of `names`, comma-separated, and how many more there are.
std::string Names(const std::vector<std::wstring>& names) {
  std::string text;
  // Lists at most kSummaryNamesShown names. With 7 names and a limit of 5, the first five are
  // shown followed by " and 2 more".
  for (size_t i = 0; i < names.size() && i < kSummaryNamesShown; ++i) {
    if (i > 0) text += ", ";
    text += ToUtf8(names[i]);
  }
  if (names.size() > kSummaryNamesShown)
    text += " and " + std::to_string(names.size() - kSummaryNamesShown) + " more";
  return text;
}

}  // namespace

std::string RunSummaryText(const RunSummary& summary) {
  std::string text = "Quillet run summary:\n";
  text += "  Pages documented: " + std::to_string(summary.PagesDocumented) + "\n";
  if (!summary.UnreadPages.empty()) {
    text += "  Pages that could not be read: " + std::to_string(summary.UnreadPages.size()) + " (" +
            Names(summary.UnreadPages) + ")\n";
  }
  if (!summary.MissingIncludes.empty()) {
    text += "  Includes not found: " + std::to_string(summary.MissingIncludes.size()) + " (" +
            Names(summary.MissingIncludes) + ")\n";
    // The hint is written once, after the count line, whenever any include was not found.
    text +=
        "    An include the site names from its root (\"virtual\") may lie in a virtual "
        "directory: declare each with a \"##VDD /name^^folder\" line in the site's settings "
        "file or in the XML configuration.\n";
  }
  if (!summary.LogFile.empty()) text += "  Log file: " + ToUtf8(summary.LogFile) + "\n";
  return text;
}

void PrintRunSummary(const RunSummary& summary, std::FILE* err) {
  const std::string text = RunSummaryText(summary);
  std::fwrite(text.data(), 1, text.size(), err);
  // Flushed so the summary appears at once, even if standard error is buffered.
  std::fflush(err);
}

}  // namespace quillet::console
