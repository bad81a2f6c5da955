// The regular-expression layer on PCRE2 (32-bit code units, one per wchar_t).
//
// Texts may hold wchar_t values that are not Unicode scalar values (lone surrogates, values
// above U+10FFFF, negative values). PCRE2's UTF mode would reject them, and its own UTF check
// costs a pass over the whole text on every call, which turns a global search quadratic.
// Instead every subject and pattern is checked once here; when it holds such a value it is
// matched through a copy in which each of them reads as U+FFFD, one for one, so positions
// stay the same and every matched text is cut from the original.
#include "platform/regexp/regexp.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/error/error.h"
#include "platform/text/text.h"

namespace quillet {

static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR32), "wchar_t must be 32 bits wide");

namespace {

// A search that needs more backtracking steps than this ends as "no (further) match".
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 100'000;
// Patterns built from names found in sources can be many; the cache starts afresh when it
// holds this many (patterns in use stay alive through the RegExp objects that hold them).
constexpr size_t kCacheCapacity = 4096;

bool IsScalarValue(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  return u < 0xD800 || (u > 0xDFFF && u <= 0x10FFFF);
}

// One test of every character, in runs of a fixed length that the compiler turns into
// vector instructions: the check is made on every subject of every search.
bool AllScalarValues(std::wstring_view text) {
  constexpr size_t kRun = 64;
  const wchar_t* c = text.data();
  size_t left = text.size();
  for (; left >= kRun; left -= kRun, c += kRun) {
    uint32_t outside = 0;
    for (size_t i = 0; i < kRun; ++i) {
      const auto u = static_cast<uint32_t>(c[i]);
      outside |= static_cast<uint32_t>(u - 0xD800 < 0x800) | static_cast<uint32_t>(u > 0x10FFFF);
    }
    if (outside != 0) return false;
  }
  for (; left > 0; --left, ++c) {
    if (!IsScalarValue(*c)) return false;
  }
  return true;
}

// `text`, or a copy in `buffer` with every non-scalar value read as U+FFFD.
std::wstring_view Sanitized(std::wstring_view text, std::wstring& buffer) {
  if (AllScalarValues(text)) return text;
  buffer.assign(text);
  for (wchar_t& c : buffer) {
    if (!IsScalarValue(c)) c = 0xFFFD;
  }
  return buffer;
}

PCRE2_SPTR32 Units(std::wstring_view text) {
  return reinterpret_cast<PCRE2_SPTR32>(text.data());
}

// Per-thread matching state: a match context with the limits and a JIT stack, and one
// match data block reused by every search of the thread.
class MatchState {
 public:
  MatchState() {
    context_ = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    jit_stack_ = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
    if (jit_stack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jit_stack_);
  }
  ~MatchState() {
    if (data_ != nullptr) pcre2_match_data_free(data_);
    if (jit_stack_ != nullptr) pcre2_jit_stack_free(jit_stack_);
    pcre2_match_context_free(context_);
  }
  MatchState(const MatchState&) = delete;
  MatchState& operator=(const MatchState&) = delete;

  pcre2_match_context* Context() const { return context_; }
  pcre2_match_data* Data(uint32_t pairs) {
    if (data_ == nullptr || pcre2_get_ovector_count(data_) < pairs) {
      if (data_ != nullptr) pcre2_match_data_free(data_);
      data_ = pcre2_match_data_create(pairs < 16 ? 16 : pairs, nullptr);
      if (data_ == nullptr) throw std::bad_alloc();
    }
    return data_;
  }

 private:
  pcre2_match_context* context_ = nullptr;
  pcre2_jit_stack* jit_stack_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

MatchState& ThreadMatchState() {
  thread_local MatchState state;
  return state;
}

enum : wchar_t { kFlagIgnoreCase = 1, kFlagMultiLine = 2 };

}  // namespace

class CompiledPattern {
 public:
  CompiledPattern(std::wstring_view pattern, wchar_t flags) : flags_(flags) {
    std::wstring buffer;
    const std::wstring_view units = Sanitized(pattern, buffer);
    uint32_t options = PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX |
                       PCRE2_MATCH_UNSET_BACKREF;
    if (flags & kFlagIgnoreCase) options |= PCRE2_CASELESS;
    if (flags & kFlagMultiLine) options |= PCRE2_MULTILINE;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(Units(units), units.size(), options, &error, &offset, context);
    pcre2_compile_context_free(context);
    if (code_ == nullptr) {
      PCRE2_UCHAR32 message[256];
      const int length = pcre2_get_error_message(error, message, 256);
      std::wstring text;
      if (length > 0) text.assign(reinterpret_cast<const wchar_t*>(message), length);
      throw EngineError(kRegExpSyntaxError, L"RegExp",
                        L"Syntax error in regular expression: " + std::wstring(pattern) + L" (" +
                            text + L" at offset " + ToText(static_cast<long long>(offset)) + L")");
    }
    // Without JIT support (or when it fails) the interpreter runs the same pattern.
    pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
    uint32_t groups = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups);
    groups_ = groups;
  }
  ~CompiledPattern() { pcre2_code_free(code_); }
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  wchar_t Flags() const { return flags_; }
  uint32_t Groups() const { return groups_; }

  // Calls on_match(ovector) for the first match, or with `global` for every match, from
  // left to right without overlap; an empty match moves the next search on by one.
  template <typename OnMatch>
  void Scan(std::wstring_view text, bool global, OnMatch on_match) const {
    std::wstring buffer;
    const std::wstring_view subject = Sanitized(text, buffer);
    MatchState& state = ThreadMatchState();
    pcre2_match_data* data = state.Data(groups_ + 1);
    const size_t length = subject.size();
    size_t start = 0;
    while (start <= length) {
      const int rc = pcre2_match(code_, Units(subject), length, start, PCRE2_NO_UTF_CHECK, data,
                                 state.Context());
      // No match, or a limit hit: either way there is no further match.
      if (rc < 0) break;
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
      const size_t first = ovector[0];
      const size_t end = ovector[1] < first ? first : ovector[1];
      on_match(ovector);
      if (!global) break;
      size_t next = end > first ? end : first + 1;
      if (next <= start) next = start + 1;
      start = next;
    }
  }

 private:
  wchar_t flags_;
  uint32_t groups_ = 0;
  pcre2_code* code_ = nullptr;
};

namespace {

std::shared_ptr<const CompiledPattern> LookUp(const std::wstring& pattern, wchar_t flags) {
  thread_local std::unordered_map<std::wstring, std::shared_ptr<const CompiledPattern>> cache;
  std::wstring key;
  key.reserve(pattern.size() + 1);
  key.push_back(flags);
  key += pattern;
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  auto compiled = std::make_shared<const CompiledPattern>(pattern, flags);
  if (cache.size() >= kCacheCapacity) cache.clear();
  cache.emplace(std::move(key), compiled);
  return compiled;
}

std::wstring Group(std::wstring_view text, const PCRE2_SIZE* ovector, uint32_t group) {
  const PCRE2_SIZE first = ovector[2 * group];
  const PCRE2_SIZE end = ovector[2 * group + 1];
  if (first == PCRE2_UNSET || end < first) return {};
  return std::wstring(text.substr(first, end - first));
}

}  // namespace

RegExp::RegExp(std::wstring_view pattern, bool global, bool ignore_case)
    : pattern_(pattern), global_(global), ignore_case_(ignore_case) {}

void RegExp::SetPattern(std::wstring_view pattern) {
  if (pattern == pattern_) return;
  pattern_.assign(pattern);
  compiled_.reset();
}

const CompiledPattern& RegExp::Compiled() const {
  const wchar_t flags = static_cast<wchar_t>((ignore_case_ ? kFlagIgnoreCase : 0) |
                                             (multi_line_ ? kFlagMultiLine : 0));
  if (!compiled_ || compiled_->Flags() != flags) compiled_ = LookUp(pattern_, flags);
  return *compiled_;
}

RegExpMatches RegExp::Execute(std::wstring_view text) const {
  const CompiledPattern& compiled = Compiled();
  RegExpMatches matches;
  compiled.Scan(text, global_, [&](const PCRE2_SIZE* ovector) {
    RegExpMatch& match = matches.emplace_back();
    match.FirstIndex = ovector[0];
    match.Value = Group(text, ovector, 0);
    match.Length = match.Value.size();
    match.SubMatches.reserve(compiled.Groups());
    for (uint32_t g = 1; g <= compiled.Groups(); ++g) {
      match.SubMatches.push_back(Group(text, ovector, g));
    }
  });
  return matches;
}

std::wstring RegExp::Replace(std::wstring_view text, std::wstring_view replacement) const {
  const CompiledPattern& compiled = Compiled();
  std::wstring out;
  size_t copied = 0;
  compiled.Scan(text, global_, [&](const PCRE2_SIZE* ovector) {
    const size_t first = ovector[0];
    const size_t end = ovector[1] < first ? first : ovector[1];
    if (first < copied) return;  // a match reaching back before the last one (\K): leave it
    // Most replacements keep the text's length: room for it once, not a doubling on the way.
    if (out.capacity() < text.size()) out.reserve(text.size());
    out.append(text.substr(copied, first - copied));
    for (size_t i = 0; i < replacement.size(); ++i) {
      const wchar_t c = replacement[i];
      if (c != L'$' || i + 1 == replacement.size()) {
        out.push_back(c);
        continue;
      }
      const wchar_t n = replacement[i + 1];
      if (n == L'$') {
        out.push_back(L'$');
      } else if (n == L'&') {
        out.append(text.substr(first, end - first));
      } else if (n == L'`') {
        out.append(text.substr(0, first));
      } else if (n == L'\'') {
        out.append(text.substr(end));
      } else if (n >= L'1' && n <= L'9' && static_cast<uint32_t>(n - L'0') <= compiled.Groups()) {
        out += Group(text, ovector, static_cast<uint32_t>(n - L'0'));
      } else {
        out.push_back(c);  // not a reference: the dollar sign stands for itself
        continue;
      }
      ++i;
    }
    copied = end;
  });
  if (copied == 0 && out.empty()) return std::wstring(text);
  out.append(text.substr(copied));
  return out;
}

bool RegExp::Test(std::wstring_view text) const {
  bool found = false;
  Compiled().Scan(text, false, [&](const PCRE2_SIZE*) { found = true; });
  return found;
}

std::wstring EscapeRegExp(std::wstring_view literal) {
  std::wstring pattern;
  pattern.reserve(literal.size() * 2);
  for (wchar_t c : literal) {
    if (std::wstring_view(L"\\^$.|?*+()[]{}/").find(c) != std::wstring_view::npos) pattern += L'\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace quillet
