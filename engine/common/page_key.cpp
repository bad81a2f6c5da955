// Page keys and the paths they stand for.
#include "engine/common/page_key.h"

#include <optional>

#include "engine/common/hex_name.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

constexpr wchar_t kSeparator = L'!';
constexpr wchar_t kFormMark = L'%';

// Whether a part of a path is written in its "%" form in a key; `first` for the first part,
// which may not begin with the "__" every include's topic stem begins with, and `last` for the
// file name, which may not end with the suffix of another of its page's topics.
bool NeedsForm(std::wstring_view part, bool first, bool last) {
  return part.find(kSeparator) != std::wstring_view::npos ||
         (!part.empty() && part.front() == kFormMark) || (first && part.starts_with(L"__")) ||
         (last && EndsWithTopicSuffix(part));
}

void AppendForm(std::wstring& key, std::wstring_view part) {
  key += kFormMark;
  key += HexForm(part);
}

// Calls `visit` with every part of `text` between the separators `separators`, whether it is
// the first and whether it is the last.
template <typename Visit>
void ForEachPart(std::wstring_view text, std::wstring_view separators, Visit visit) {
  size_t from = 0;
  while (true) {
    const size_t end = text.find_first_of(separators, from);
    const bool last = end == std::wstring_view::npos;
    visit(text.substr(from, last ? std::wstring_view::npos : end - from), from == 0, last);
    if (last) return;
    from = end + 1;
  }
}

// The key of `path` with every part in its "%" form (`all`), or only those that need it.
std::wstring KeyOf(std::wstring_view path, bool all) {
  std::wstring key;
  key.reserve(path.size());
  ForEachPart(path, L"/\\", [&](std::wstring_view part, bool first, bool last) {
    if (!first) key += kSeparator;
    if (all || NeedsForm(part, first, last)) {
      AppendForm(key, part);
    } else {
      key += part;
    }
  });
  return key;
}

// The path of `key`; with `shown`, a "%" part whose text needs no "%" form keeps it.
std::wstring PathOf(std::wstring_view key, bool shown) {
  std::wstring path;
  path.reserve(key.size());
  ForEachPart(key, std::wstring_view(&kSeparator, 1),
              [&](std::wstring_view part, bool first, bool last) {
                if (!first) path += L'/';
                if (!part.empty() && part.front() == kFormMark) {
                  const std::optional<std::wstring> text = FromHexForm(part.substr(1));
                  if (text && (!shown || NeedsForm(*text, first, last))) {
                    path += *text;
                    return;
                  }
                }
                path += part;
              });
  return path;
}

}  // namespace

std::wstring PageKey(std::wstring_view path) {
  return KeyOf(path, false);
}

std::wstring DistinctPageKey(std::wstring_view path) {
  return KeyOf(path, true);
}

std::wstring PagePath(std::wstring_view key) {
  return PathOf(key, false);
}

std::wstring PageShownName(std::wstring_view key) {
  return PathOf(key, true);
}

std::wstring PageLinkFolder(std::wstring_view key) {
  const size_t last = InStrRev(key, L"!");
  return last < 2 ? std::wstring() : Left(key, last);
}

}  // namespace quillet
