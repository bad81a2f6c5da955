// What the site writer's files share: small text steps of the topics they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/output/toc_sections.h"
#include "platform/text/text.h"

namespace quillet {

inline constexpr std::wstring_view kCrLf = L"\r\n";
inline constexpr std::wstring_view kSep = kSectionLevelSeparator;

// Replaces every `find` in `text`, in any letter case: how template placeholders are filled.
inline void ReplaceCi(std::wstring& text, std::wstring_view find, std::wstring_view with) {
  ReplaceAll(text, find, with, Case::kInsensitive);
}

// The nearest whole percentage of `done` out of `total`, halves to even.
int32_t ItemPercent(size_t done, size_t total);

// The summary topic of a section: {key}_at.html, named as every link to it names it.
std::wstring SummaryTopicName(std::wstring_view key);

}  // namespace quillet
