#include "engine/analysis/text_block.h"

#include "engine/analysis/masking.h"
#include "engine/analysis/position_tests.h"
#include "engine/common/error_context.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The end of the line that starts at `from`: the index of its line break ("\r\n", a lone
// "\n" or "\r") and the break's length, or npos.
struct LineEnd {
  size_t at = std::wstring_view::npos;
  size_t length = 0;
};

LineEnd FindLineEnd(std::wstring_view text, size_t from) {
  const size_t at = text.find_first_of(L"\r\n", from);
  if (at == std::wstring_view::npos) return {};
  if (text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') return {at, 2};
  return {at, 1};
}

bool IsLineCommentContinuation(std::wstring_view continuation) {
  return StartsWith(continuation, L"//") || StartsWith(continuation, L"'") ||
         SameText(continuation, L"rem");
}

}  // namespace

std::wstring TextBlock::GetNewLineOffset(std::wstring_view text) const {
  return WithErrorContext(L"TextBlock::GetNewLineOffset::", [&] {
    // Every line break counts once, whichever convention it follows, so that the lines
    // after a replaced comment keep their numbers.
    size_t breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'\r') {
        ++breaks;
        if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      } else if (text[i] == L'\n') {
        ++breaks;
      }
    }
    std::wstring out;
    out.reserve(breaks * 2);
    for (size_t i = 0; i < breaks; ++i)
      out += L"\r\n";
    return out;
  });
}

void TextBlock::ExtractComments(bool blnIsVBScript, std::wstring& strContinuation) {
  WithErrorContext(L"TextBlock::ExtractComments::", [&] {
    static const RegExp kVBScriptDelimiters(L"'+|\"+|\\brem\\b", true, true);
    static const RegExp kScriptDelimiters(L"\\*/|/\\*|//|'+|\"+", true, true);
    const std::wstring_view text = text_;
    const RegExpMatches delimiters =
        (blnIsVBScript ? kVBScriptDelimiters : kScriptDelimiters).Execute(text);

    // The working text is built left to right: `copied` is the end of the part of the text
    // already handed to it. Comments are replaced as they are found, strings masked as they
    // close.
    std::wstring work;
    work.reserve(text.size());
    size_t copied = 0;
    auto copy_to = [&](size_t end) {
      if (end > copied) work.append(text, copied, end - copied);
      if (end > copied) copied = end;
    };
    bool in_block = false;
    size_t block_start = 0;
    bool in_string = false;
    size_t string_start = 0;
    size_t last_handled_work = 0;  // where the last comment replacement ended in `work`

    if (!strContinuation.empty() && !text.empty()) {
      if (strContinuation == L"/*") {
        in_block = true;
        block_start = 0;
      } else if (IsLineCommentContinuation(strContinuation)) {
        const LineEnd end = FindLineEnd(text, 0);
        const size_t stop = end.at == std::wstring_view::npos ? text.size() : end.at + end.length;
        comments_.append(text, 0, stop);
        work += L' ';
        if (end.at != std::wstring_view::npos) {
          work.append(text, end.at, end.length);
          strContinuation.clear();
        }
        copied = stop;
        last_handled_work = work.size();
      }
    }

    for (const RegExpMatch& match : delimiters) {
      const size_t at = match.FirstIndex;
      if (at < copied) continue;  // inside a comment already taken out
      const std::wstring_view delimiter = std::wstring_view(text).substr(at, match.Length);
      const wchar_t first = delimiter.front();
      const bool plain = !in_block && !in_string;

      if (!blnIsVBScript && delimiter == L"/*") {
        if (!plain) continue;
        copy_to(at);
        if (IsInSingleLineComment(std::wstring_view(work).substr(last_handled_work), L"//")) {
          continue;
        }
        in_block = true;
        block_start = at;
        strContinuation = L"/*";
      } else if (!blnIsVBScript && delimiter == L"*/") {
        if (!in_block) continue;
        const size_t end = at + match.Length;
        const std::wstring_view comment = text.substr(block_start, end - block_start);
        comments_ += L' ';
        comments_ += comment;
        copy_to(block_start);
        work += GetNewLineOffset(comment);
        copied = end;
        last_handled_work = work.size();
        in_block = false;
        strContinuation.clear();
      } else if ((!blnIsVBScript && delimiter == L"//") ||
                 (blnIsVBScript && (first == L'\'' || first == L'r' || first == L'R'))) {
        if (!plain) continue;
        const LineEnd line_end = FindLineEnd(text, at + match.Length);
        // Looked for on this line only, so that many comments in a long text stay linear.
        const size_t after = at + match.Length;
        const size_t line_stop = line_end.at == std::wstring_view::npos ? text.size() : line_end.at;
        size_t close = text.substr(after, line_stop - after).find(L"%>");
        if (close != std::wstring_view::npos) close += after;
        copy_to(at);
        work += L' ';
        if (close != std::wstring_view::npos) {
          comments_.append(text, at, close - at);
          copied = close;  // the "%>" stays in the code
          strContinuation.clear();
        } else if (line_end.at != std::wstring_view::npos) {
          const size_t stop = line_end.at + line_end.length;
          comments_.append(text, at, stop - at);
          work.append(text, line_end.at, line_end.length);
          copied = stop;
          strContinuation.clear();
        } else {
          comments_.append(text, at, text.size() - at);
          copied = text.size();
          strContinuation = std::wstring(delimiter);
        }
        last_handled_work = work.size();
      } else if (first == L'"') {
        if (in_block) continue;
        const bool odd = match.Length % 2 == 1;
        if (!in_string) {
          if (odd) {
            in_string = true;
            string_start = at;
          }
        } else if (odd) {
          // The literal is masked so that nothing later takes a delimiter in it for one.
          const size_t end = at + match.Length;
          copy_to(string_start);
          work += MaskCommentDelimiters(text.substr(string_start, end - string_start),
                                        kMaskTick | kMaskDoubleSlash | kMaskStars);
          copied = end;
          in_string = false;
        }
      }
      // Apostrophe runs outside VBScript are not delimiters.
    }

    if (in_block) {
      const std::wstring_view comment = text.substr(block_start);
      comments_ += comment;
      copy_to(block_start);
      work += GetNewLineOffset(comment);
      copied = text.size();
      strContinuation = L"/*";
    }
    copy_to(text.size());
    code_ = UnmaskCommentDelimiters(work);
  });
}

}  // namespace quillet
