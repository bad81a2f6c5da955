// The console's end-of-run summary on standard error: how many pages were documented, which
// could not be read, which includes were not found (with a hint on virtual directories), and
// where the log is. A small function of its own, so that a host can print it after anything
// else it shows at the end of a run.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/component/velloran_interfaces.h"

namespace quillet::console {

// How many names of each list the summary shows; it says how many more there are.
inline constexpr size_t kSummaryNamesShown = 5;

// The summary's text, lines ended by "\n".
std::string RunSummaryText(const RunSummary& summary);

// Writes RunSummaryText to `err` and flushes it.
void PrintRunSummary(const RunSummary& summary, std::FILE* err);

}  // namespace quillet::console
