#include "engine/analysis/text_blocks.h"

#include "engine/analysis/attribute_reader.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/position_tests.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/error/error.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Tokens of the two modes of SectionByType. The alternatives ending in "$" never win over
// the same alternative without it; they are kept so the token sets read as designed.
constexpr std::wstring_view kShortTokens = L"<%@?|%>|<script\\b|</script>|%>$|<!--|-->|-->$";
constexpr std::wstring_view kFullTokens =
    L"<%@?|%>|<script\\b|</script>|<style\\b|</style>|<[\\w:]+\\b|/>|</\\s*[\\w:]+\\s*>|"
    L"</\\s*[\\w:]+\\s*>$|%>$|<!--|-->|-->$|<!|<\\?|\\?>";

// Tokens are taken in order; the host gets a turn every this many.
constexpr size_t kTokensPerYield = 100;

enum class Token {
  kASPOpen,       // "<%"
  kDirective,     // "<%@"
  kASPClose,      // "%>"
  kScript,        // "<script"
  kScriptEnd,     // "</script>"
  kCommentOpen,   // "<!--"
  kCommentClose,  // "-->"
  kSelfClose,     // "/>"
  kStyle,         // "<style"
  kStyleEnd,      // "</style>"
  kEndTag,        // any other "</...>", and "?>"
  kOther,         // a tag opening, "<!", "<?"
};

Token Classify(std::wstring_view value) {
  if (value == L"<%") return Token::kASPOpen;
  if (value == L"<%@") return Token::kDirective;
  if (value == L"%>") return Token::kASPClose;
  if (value == L"<!--") return Token::kCommentOpen;
  if (value == L"-->") return Token::kCommentClose;
  if (value == L"/>") return Token::kSelfClose;
  if (SameText(value, L"<script")) return Token::kScript;
  if (SameText(value, L"</script>")) return Token::kScriptEnd;
  if (SameText(value, L"<style")) return Token::kStyle;
  if (SameText(value, L"</style>")) return Token::kStyleEnd;
  if (StartsWith(value, L"</") || value == L"?>") return Token::kEndTag;
  return Token::kOther;
}

bool IsBlank(std::wstring_view text) {
  return text.find_first_not_of(L" \t\r\n\f\v") == std::wstring_view::npos;
}

}  // namespace

void TextBlocks::SetAddStartToken(std::wstring_view token) {
  start_token_ = token;
}
void TextBlocks::SetAddEndToken(std::wstring_view token) {
  end_token_ = token;
}

std::shared_ptr<TextBlock> TextBlocks::Add(std::wstring_view text, std::wstring_view token) {
  auto block = std::make_shared<TextBlock>();
  const std::wstring key = ToText(static_cast<long long>(blocks_.Count()));
  block->SetKey(key);
  block->SetText(std::wstring(text));
  block->SetToken(std::wstring(token));
  blocks_.Add(key, block);
  return block;
}

void TextBlocks::SplitByTokens(std::wstring_view text) {
  WithErrorContext(L"TextBlocks::SplitByTokens::", [&] {
    split_text_ = text;
    if (text.empty()) return;
    RemoveAll();
    if (start_token_.empty() || end_token_.empty()) return;
    std::wstring pattern = start_token_;
    pattern += L'|';
    pattern += end_token_;
    const RegExp tokens(pattern, true, true);
    const RegExpMatches matches = tokens.Execute(text);

    std::vector<const RegExpMatch*> counting;
    for (const RegExpMatch& match : matches) {
      if (!search_asp_) {
        counting.push_back(&match);
        continue;
      }
      YieldToHost();
      if (IsASP(text, static_cast<std::ptrdiff_t>(match.FirstIndex) + 1)) {
        counting.push_back(&match);
      }
    }
    if (counting.empty()) {
      if (!matches.empty()) {
        WriteLog(L"SplitByTokens: We have no more sections to work with. No sections contain ASP.");
      }
      Add(text, L"");
      return;
    }
    const RegExpMatch* previous = counting.front();
    Add(text.substr(0, previous->FirstIndex), L"");
    for (size_t i = 1; i < counting.size(); ++i) {
      const RegExpMatch* match = counting[i];
      if (match->FirstIndex <= previous->FirstIndex) {
        WriteLog(L"SplitByTokens, middle processing end (" + ToText(match->FirstIndex) +
                 L")not greater than start (" + ToText(previous->FirstIndex) + L").");
        continue;
      }
      Add(text.substr(previous->FirstIndex, match->FirstIndex - previous->FirstIndex),
          previous->Value);
      previous = match;
    }
    Add(text.substr(previous->FirstIndex), previous->Value);
  });
}

std::wstring TextBlocks::JoinFromTokens() const {
  return WithErrorContext(L"TextBlocks::JoinFromTokens::", [&] {
    size_t size = 0;
    for (const auto& entry : blocks_)
      size += entry.item->Text().size();
    std::wstring out;
    out.reserve(size);
    for (const auto& entry : blocks_) {
      YieldToHost();
      out += entry.item->Text();
    }
    return out;
  });
}

std::wstring TextBlocks::JoinCommentsFromTokens() const {
  return WithErrorContext(L"TextBlocks::JoinCommentsFromTokens::", [&] {
    std::wstring out;
    for (const auto& entry : blocks_) {
      YieldToHost();
      out += entry.item->Comments();
      out += L' ';
    }
    return out;
  });
}

std::wstring TextBlocks::JoinExtractedTextFromTokens() const {
  return WithErrorContext(L"TextBlocks::JoinExtractedTextFromTokens::", [&] {
    std::wstring out;
    for (const auto& entry : blocks_) {
      YieldToHost();
      out += entry.item->Code();
      out += L' ';
    }
    return out;
  });
}

void TextBlocks::ExtractHTML(std::wstring& out) {
  WithErrorContext(L"TextBlocks::ExtractHTML::", [&] {
    if (!html_computed_) {
      extracted_html_.clear();
      for (const auto& entry : blocks_) {
        const int32_t kind = entry.item->BlockType();
        if (kind == eText || kind == eMarkup || kind == eServerScript) {
          extracted_html_ += entry.item->Text();
        }
      }
      html_computed_ = true;
    }
    out = extracted_html_;
  });
}

void TextBlocks::ExtractComments(std::wstring& comments, std::wstring& code) {
  WithErrorContext(L"TextBlocks::ExtractComments::", [&] {
    if (!comments_computed_) {
      extracted_comments_.clear();
      extracted_code_.clear();
      std::wstring continuation;
      for (const auto& entry : blocks_) {
        YieldToHost();
        TextBlock& block = *entry.item;
        switch (block.BlockType()) {
          case eHTMLComment:
            block.SetComments(block.Text());
            break;
          case eServerScript:
          case eScriptContent:
            block.ExtractComments(block.Language() == eVBScript, continuation);
            break;
          default:
            if (!continuation.empty()) {
              block.SetComments(block.Text());
            } else {
              block.SetCode(block.Text());
            }
            // A comment left open by script content cannot run past the end tag of its
            // script element; without this the rest of the page would be taken for comment.
            if (block.BlockType() == eScriptTag && StartsWith(block.Text(), L"</")) {
              continuation.clear();
            }
            break;
        }
        extracted_comments_ += block.Comments();
        extracted_code_ += block.Code();
      }
      comments_computed_ = true;
    }
    comments += extracted_comments_;
    code += extracted_code_;
  });
}

void TextBlocks::SectionByType(std::wstring_view text, bool library, int32_t library_language,
                               bool short_mode) {
  WithErrorContext(L"TextBlocks::SectionByType::", [&] {
    static const RegExp kShort(kShortTokens, true, true);
    static const RegExp kFull(kFullTokens, true, true);
    const RegExpMatches tokens = (short_mode ? kShort : kFull).Execute(text);

    bool in_asp = false;
    bool in_directive = false;
    bool in_script = library;
    bool in_style = false;
    bool in_tag = false;
    bool in_comment = false;
    bool split_tag = false;
    std::shared_ptr<TextBlock> split_tag_first;
    int32_t script_language = library ? library_language : client_script_language_;
    const int32_t default_kind = library ? eScriptContent : eText;
    std::shared_ptr<TextBlock> pending_link;
    std::shared_ptr<TextBlock> last;
    size_t start = 0;
    size_t step = 0;       // the number of the token being handled
    size_t last_step = 0;  // the step that emitted `last`

    // Adds text[start, end) as a block (nothing for empty text) and moves the start past it.
    auto emit = [&](size_t end, int32_t kind, int32_t language,
                    bool mask_escapes = false) -> std::shared_ptr<TextBlock> {
      if (end <= start) return nullptr;
      std::wstring_view piece = text.substr(start, end - start);
      start = end;
      last = mask_escapes && script_language == eJScript ? Add(MaskScriptEscapes(piece), L"")
                                                         : Add(piece, L"");
      last->SetBlockType(kind);
      last->SetLanguage(language);
      last_step = step;
      return last;
    };
    // The pending link goes to a block emitted for the current token only: when the token
    // emitted nothing, no block continues the interrupted one.
    auto resolve_link = [&] {
      if (pending_link && last && last_step == step) last->SetLink(pending_link);
      pending_link.reset();
    };
    // Pending text before a script or style start tag or an HTML comment.
    auto emit_before_element = [&](size_t at) {
      if (in_tag) {
        if (emit(at, eMarkup, library_language)) {
          resolve_link();
          pending_link = last;
        }
      } else if (emit(at, default_kind, library_language)) {
        resolve_link();
      }
    };
    // The end of a start tag whose rest begins at `from`: past its ">", or at a "<%" that
    // comes first (`cut` set); npos when there is neither. One forward scan, so that many
    // unfinished tags cannot make the cut quadratic.
    auto tag_end = [&](size_t from, bool& cut) -> size_t {
      cut = false;
      for (size_t i = text.find_first_of(L"<>", from); i != std::wstring_view::npos;
           i = text.find_first_of(L"<>", i + 1)) {
        if (text[i] == L'>') return i + 1;
        if (i + 1 < text.size() && text[i + 1] == L'%') {
          cut = true;
          return i;
        }
      }
      return std::wstring_view::npos;
    };
    RegExp attribute_reader;
    attribute_reader.SetIgnoreCase(true);

    size_t count = 0;
    for (const RegExpMatch& match : tokens) {
      if (++count % kTokensPerYield == 0) YieldToHost();
      ++step;
      const size_t at = match.FirstIndex;
      // A token inside text already emitted (a start tag, the rest of a split tag) is part
      // of that block.
      if (at < start) continue;
      const size_t token_end = at + match.Length;
      switch (Classify(match.Value)) {
        case Token::kASPOpen: {
          if (in_asp || in_directive) break;
          contains_server_script_ = true;
          if (at > start) {
            int32_t kind = default_kind;
            int32_t language = library_language;
            if (in_script) {
              kind = eScriptContent;
              language = script_language;
            } else if (in_style) {
              kind = eStyleContent;
              language = eCSS;
            } else if (in_tag) {
              kind = !short_mode && IsBlank(text.substr(start, at - start)) ? eText : eMarkup;
            } else if (in_comment) {
              kind = eHTMLComment;
            }
            const auto link = pending_link;
            pending_link.reset();
            const auto block = emit(at, kind, language);
            block->SetLink(link);
            if (kind == eScriptContent || kind == eStyleContent || kind == eMarkup ||
                kind == eHTMLComment) {
              pending_link = block;
            }
          }
          in_asp = true;
          start = at;
          break;
        }
        case Token::kDirective:
          if (in_asp || in_directive || in_tag || in_script) break;
          emit(at, default_kind, library_language);
          in_directive = true;
          start = at;
          break;
        case Token::kASPClose: {
          if (!in_asp && !in_directive) break;
          if (in_directive) {
            emit(token_end, eDirective, library_language);
          } else {
            emit(token_end, eServerScript, server_script_language_);
          }
          in_asp = false;
          in_directive = false;
          if (split_tag) {
            bool cut = false;
            const size_t end = tag_end(token_end, cut);
            if (end == std::wstring_view::npos) {
              throw EngineError(kInvalidCallError, L"TextBlocks",
                                L"Script start tag without an end at position " +
                                    ToText(static_cast<long long>(token_end)));
            }
            split_tag = cut;
            if (const auto rest = emit(end, eScriptTag, library_language)) {
              rest->SetLink(split_tag_first);
              if (EndsWith(rest->Text(), L"/>")) in_script = false;
            }
          }
          break;
        }
        case Token::kScript: {
          if (in_script || in_asp || in_directive || in_comment || library) break;
          emit_before_element(at);
          bool cut = false;
          const size_t end = tag_end(token_end, cut);
          if (end == std::wstring_view::npos) {
            throw EngineError(kInvalidCallError, L"TextBlocks",
                              L"Script start tag without an end at position " +
                                  ToText(static_cast<long long>(at)));
          }
          split_tag = cut;
          const auto tag = emit(end, eScriptTag, library_language);
          split_tag_first = tag;
          const std::wstring_view tag_text = tag ? std::wstring_view(tag->Text()) : L"";
          const std::wstring runat =
              ExtractItemFromObject(attribute_reader, L"\\s+runat\\s*=\\s*", tag_text);
          if (runat.empty()) {
            contains_client_script_ = true;
          } else if (SameText(runat, L"server")) {
            contains_server_script_ = true;
          }
          const std::wstring name =
              LCase(ExtractItemFromObject(attribute_reader, L"\\s+language\\s*=\\s*", tag_text));
          int32_t language = eNoLanguage;
          if (name.empty()) {
            language = cut ? eNoLanguage : client_script_language_;
          } else if (StartsWith(name, L"vbs")) {
            language = eVBScript;
          } else if (StartsWith(name, L"java") || StartsWith(name, L"ecma") || name == L"jscript") {
            language = eJScript;
          } else {
            WriteLog(L"TextBlocks::SectionByType:: - Unknown script language [" + name + L"].");
            language = eUnknownLanguage;
          }
          if (!cut || language != eNoLanguage) script_language = language;
          if (!EndsWith(tag_text, L"/>")) in_script = true;
          break;
        }
        case Token::kScriptEnd:
          if (!in_script || in_asp || in_comment || library) break;
          emit(at, eScriptContent, script_language);
          resolve_link();
          emit(token_end, eScriptTag, library_language, true);
          in_script = false;
          split_tag = false;
          break;
        case Token::kCommentOpen:
          if (in_asp || in_directive || in_script || in_comment) break;
          contains_comments_ = true;
          emit_before_element(at);
          in_comment = true;
          start = at;
          break;
        case Token::kCommentClose:
          if (!in_comment || in_asp) break;
          emit(token_end, eHTMLComment, library_language);
          resolve_link();
          in_comment = false;
          break;
        case Token::kSelfClose:
          if ((!in_tag && !in_script) || in_asp) break;
          if (in_tag) {
            emit(token_end, eMarkup, library_language, true);
            in_tag = false;
          } else {
            emit(token_end, eScriptContent, script_language, true);
          }
          resolve_link();
          break;
        case Token::kStyle: {
          if (in_asp || in_directive || in_script || in_style) break;
          emit_before_element(at);
          bool cut = false;
          size_t end = tag_end(token_end, cut);
          if (end == std::wstring_view::npos) end = text.size();
          emit(end, eMarkup, library_language);
          in_style = true;
          break;
        }
        case Token::kStyleEnd:
          if (!in_style || in_script || in_asp) break;
          emit(at, eStyleContent, eCSS);
          resolve_link();
          emit(token_end, eMarkup, library_language, true);
          in_style = false;
          break;
        case Token::kEndTag:
          if (in_asp || in_script || in_comment) break;
          emit(token_end, eMarkup, library_language, true);
          resolve_link();
          in_tag = false;
          break;
        case Token::kOther:
          if (short_mode || in_asp || in_directive || in_tag || in_script || in_style ||
              in_comment) {
            break;
          }
          contains_html_ = true;
          if (at > start) {
            emit(at, IsBlank(text.substr(start, at - start)) ? eText : default_kind,
                 library_language);
            resolve_link();
          }
          in_tag = true;
          start = at;
          break;
      }
    }
    ++step;
    if (start < text.size()) {
      emit(text.size(), default_kind, library_language, true);
      resolve_link();
    }
  });
}

}  // namespace quillet
