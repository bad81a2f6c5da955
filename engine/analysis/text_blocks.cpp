#include "engine/analysis/text_blocks.h"

#include <optional>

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
    std::optional<ASPPositions> asp;
    if (search_asp_ && !matches.empty()) asp.emplace(text);
    for (const RegExpMatch& match : matches) {
      if (!search_asp_) {
        counting.push_back(&match);
        continue;
      }
      YieldToHost();
      if (asp->IsASP(static_cast<std::ptrdiff_t>(match.FirstIndex) + 1)) {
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

namespace {

// Separates one block's comments from its code (its Comments and Code); `continuation` carries
// a comment that script content leaves open into the blocks after it.
void SeparateComments(TextBlock& block, std::wstring& continuation) {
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
      // A comment left open by script content cannot run past the end tag of its script
      // element; without this the rest of the page would be taken for comment.
      if (block.BlockType() == eScriptTag && StartsWith(block.Text(), L"</")) {
        continuation.clear();
      }
      break;
  }
}

}  // namespace

void TextBlocks::ExtractComments(std::wstring& comments, std::wstring& code) {
  WithErrorContext(L"TextBlocks::ExtractComments::", [&] {
    if (!comments_computed_) {
      extracted_comments_.clear();
      extracted_code_.clear();
      std::wstring continuation;
      for (const auto& entry : blocks_) {
        YieldToHost();
        TextBlock& block = *entry.item;
        SeparateComments(block, continuation);
        extracted_comments_ += block.Comments();
        extracted_code_ += block.Code();
      }
      comments_computed_ = true;
    }
    comments += extracted_comments_;
    code += extracted_code_;
  });
}

void TextBlocks::TakeComments(std::wstring& comments, std::wstring& code) {
  WithErrorContext(L"TextBlocks::TakeComments::", [&] {
    size_t size = 0;
    for (const auto& entry : blocks_)
      size += entry.item->Text().size();
    code.reserve(code.size() + size);
    std::wstring continuation;
    for (const auto& entry : blocks_) {
      YieldToHost();
      TextBlock& block = *entry.item;
      SeparateComments(block, continuation);
      comments += block.Comments();
      code += block.Code();
      block.ReleaseText();
      block.SetComments({});
      block.SetCode({});
    }
    blocks_.RemoveAll();
  });
}

// The cut of one text: the elements the text is inside at the token being handled, the
// start of the block under way and the link from an interrupted block to its continuation.
// Each kind of token has a step of its own; a step whose token does not apply in the
// current state does nothing.
class TextBlocks::SectionCutter {
 public:
  SectionCutter(TextBlocks& blocks, std::wstring_view text, bool library, int32_t library_language,
                bool short_mode)
      : blocks_(blocks),
        text_(text),
        library_(library),
        library_language_(library_language),
        short_mode_(short_mode),
        default_kind_(library ? eScriptContent : eText),
        in_script_(library),
        script_language_(library ? library_language : blocks.client_script_language_) {
    attribute_reader_.SetIgnoreCase(true);
  }

  void Run() {
    static const RegExp kShort(kShortTokens, true, true);
    static const RegExp kFull(kFullTokens, true, true);
    size_t count = 0;
    for (const RegExpMatch& match : (short_mode_ ? kShort : kFull).Execute(text_)) {
      if (++count % kTokensPerYield == 0) YieldToHost();
      ++step_;
      const size_t at = match.FirstIndex;
      // A token inside text already emitted (a start tag, the rest of a split tag) is part
      // of that block.
      if (at < start_) continue;
      const size_t token_end = at + match.Length;
      switch (Classify(match.Value)) {
        case Token::kASPOpen:
          ASPOpen(at);
          break;
        case Token::kDirective:
          Directive(at);
          break;
        case Token::kASPClose:
          ASPClose(token_end);
          break;
        case Token::kScript:
          ScriptStart(at, token_end);
          break;
        case Token::kScriptEnd:
          ScriptEnd(at, token_end);
          break;
        case Token::kCommentOpen:
          CommentOpen(at);
          break;
        case Token::kCommentClose:
          CommentClose(token_end);
          break;
        case Token::kSelfClose:
          SelfClose(token_end);
          break;
        case Token::kStyle:
          StyleStart(at, token_end);
          break;
        case Token::kStyleEnd:
          StyleEnd(at, token_end);
          break;
        case Token::kEndTag:
          EndTag(token_end);
          break;
        case Token::kOther:
          TagStart(at);
          break;
      }
    }
    Finish();
  }

 private:
  // Adds text[start, end) as a block (nothing for empty text) and moves the start past it.
  std::shared_ptr<TextBlock> Emit(size_t end, int32_t kind, int32_t language,
                                  bool mask_escapes = false) {
    if (end <= start_) return nullptr;
    std::wstring_view piece = text_.substr(start_, end - start_);
    start_ = end;
    last_ = mask_escapes && script_language_ == eJScript
                ? blocks_.Add(MaskScriptEscapes(piece), L"")
                : blocks_.Add(piece, L"");
    last_->SetBlockType(kind);
    last_->SetLanguage(language);
    last_step_ = step_;
    return last_;
  }

  // The pending link goes to a block emitted for the current token only: when the token
  // emitted nothing, no block continues the interrupted one.
  void ResolveLink() {
    if (pending_link_ && last_ && last_step_ == step_) last_->SetLink(pending_link_);
    pending_link_.reset();
  }

  // Pending text before a script or style start tag or an HTML comment.
  void EmitBeforeElement(size_t at) {
    if (in_tag_) {
      if (Emit(at, eMarkup, library_language_)) {
        ResolveLink();
        pending_link_ = last_;
      }
    } else if (Emit(at, default_kind_, library_language_)) {
      ResolveLink();
    }
  }

  // The end of a start tag whose rest begins at `from`: past its ">", or at a "<%" that
  // comes first (`cut` set); npos when there is neither. One forward scan, so that many
  // unfinished tags cannot make the cut quadratic.
  size_t TagEnd(size_t from, bool& cut) const {
    cut = false;
    for (size_t i = text_.find_first_of(L"<>", from); i != std::wstring_view::npos;
         i = text_.find_first_of(L"<>", i + 1)) {
      if (text_[i] == L'>') return i + 1;
      if (i + 1 < text_.size() && text_[i + 1] == L'%') {
        cut = true;
        return i;
      }
    }
    return std::wstring_view::npos;
  }

  static EngineError UnendedScriptTag(size_t position) {
    return EngineError(
        kInvalidCallError, L"TextBlocks",
        L"Script start tag without an end at position " + ToText(static_cast<long long>(position)));
  }

  // "<%": the text before it becomes a block of the element it lies in, linked to the
  // block that the ASP code interrupts.
  void ASPOpen(size_t at) {
    if (in_asp_ || in_directive_) return;
    blocks_.contains_server_script_ = true;
    if (at > start_) {
      int32_t kind = default_kind_;
      int32_t language = library_language_;
      if (in_script_) {
        kind = eScriptContent;
        language = script_language_;
      } else if (in_style_) {
        kind = eStyleContent;
        language = eCSS;
      } else if (in_tag_) {
        kind = !short_mode_ && IsBlank(text_.substr(start_, at - start_)) ? eText : eMarkup;
      } else if (in_comment_) {
        kind = eHTMLComment;
      }
      const auto link = pending_link_;
      pending_link_.reset();
      const auto block = Emit(at, kind, language);
      block->SetLink(link);
      if (kind == eScriptContent || kind == eStyleContent || kind == eMarkup ||
          kind == eHTMLComment) {
        pending_link_ = block;
      }
    }
    in_asp_ = true;
    start_ = at;
  }

  // "<%@".
  void Directive(size_t at) {
    if (in_asp_ || in_directive_ || in_tag_ || in_script_) return;
    Emit(at, default_kind_, library_language_);
    in_directive_ = true;
    start_ = at;
  }

  // "%>": ends the ASP block or directive; a script start tag that the ASP code split goes
  // on after it.
  void ASPClose(size_t token_end) {
    if (!in_asp_ && !in_directive_) return;
    if (in_directive_) {
      Emit(token_end, eDirective, library_language_);
    } else {
      Emit(token_end, eServerScript, blocks_.server_script_language_);
    }
    in_asp_ = false;
    in_directive_ = false;
    if (!split_tag_) return;
    bool cut = false;
    const size_t end = TagEnd(token_end, cut);
    if (end == std::wstring_view::npos) throw UnendedScriptTag(token_end);
    split_tag_ = cut;
    if (const auto rest = Emit(end, eScriptTag, library_language_)) {
      rest->SetLink(split_tag_first_);
      if (EndsWith(rest->Text(), L"/>")) in_script_ = false;
    }
  }

  // "<script": the start tag becomes a block; its runat and language attributes say what
  // the page holds and in which language the content is.
  void ScriptStart(size_t at, size_t token_end) {
    if (in_script_ || in_asp_ || in_directive_ || in_comment_ || library_) return;
    EmitBeforeElement(at);
    bool cut = false;
    const size_t end = TagEnd(token_end, cut);
    if (end == std::wstring_view::npos) throw UnendedScriptTag(at);
    split_tag_ = cut;
    const auto tag = Emit(end, eScriptTag, library_language_);
    split_tag_first_ = tag;
    const std::wstring_view tag_text = tag ? std::wstring_view(tag->Text()) : L"";
    const std::wstring runat =
        ExtractItemFromObject(attribute_reader_, L"\\s+runat\\s*=\\s*", tag_text);
    if (runat.empty()) {
      blocks_.contains_client_script_ = true;
    } else if (SameText(runat, L"server")) {
      blocks_.contains_server_script_ = true;
    }
    const int32_t language = ScriptTagLanguage(tag_text, cut);
    if (!cut || language != eNoLanguage) script_language_ = language;
    if (!EndsWith(tag_text, L"/>")) in_script_ = true;
  }

  // The language a script start tag names; without a name the client script language, or
  // none yet for a tag that ASP code cuts.
  int32_t ScriptTagLanguage(std::wstring_view tag_text, bool cut) {
    const std::wstring name =
        LCase(ExtractItemFromObject(attribute_reader_, L"\\s+language\\s*=\\s*", tag_text));
    if (name.empty()) return cut ? eNoLanguage : blocks_.client_script_language_;
    if (StartsWith(name, L"vbs")) return eVBScript;
    if (StartsWith(name, L"java") || StartsWith(name, L"ecma") || name == L"jscript") {
      return eJScript;
    }
    WriteLog(L"TextBlocks::SectionByType:: - Unknown script language [" + name + L"].");
    return eUnknownLanguage;
  }

  // "</script>".
  void ScriptEnd(size_t at, size_t token_end) {
    if (!in_script_ || in_asp_ || in_comment_ || library_) return;
    Emit(at, eScriptContent, script_language_);
    ResolveLink();
    Emit(token_end, eScriptTag, library_language_, true);
    in_script_ = false;
    split_tag_ = false;
  }

  // "<!--".
  void CommentOpen(size_t at) {
    if (in_asp_ || in_directive_ || in_script_ || in_comment_) return;
    blocks_.contains_comments_ = true;
    EmitBeforeElement(at);
    in_comment_ = true;
    start_ = at;
  }

  // "-->".
  void CommentClose(size_t token_end) {
    if (!in_comment_ || in_asp_) return;
    Emit(token_end, eHTMLComment, library_language_);
    ResolveLink();
    in_comment_ = false;
  }

  // "/>": ends a tag, or a script element written as one tag.
  void SelfClose(size_t token_end) {
    if ((!in_tag_ && !in_script_) || in_asp_) return;
    if (in_tag_) {
      Emit(token_end, eMarkup, library_language_, true);
      in_tag_ = false;
    } else {
      Emit(token_end, eScriptContent, script_language_, true);
    }
    ResolveLink();
  }

  // "<style": the start tag is markup.
  void StyleStart(size_t at, size_t token_end) {
    if (in_asp_ || in_directive_ || in_script_ || in_style_) return;
    EmitBeforeElement(at);
    bool cut = false;
    size_t end = TagEnd(token_end, cut);
    if (end == std::wstring_view::npos) end = text_.size();
    Emit(end, eMarkup, library_language_);
    in_style_ = true;
  }

  // "</style>".
  void StyleEnd(size_t at, size_t token_end) {
    if (!in_style_ || in_script_ || in_asp_) return;
    Emit(at, eStyleContent, eCSS);
    ResolveLink();
    Emit(token_end, eMarkup, library_language_, true);
    in_style_ = false;
  }

  // Any other end tag, and "?>".
  void EndTag(size_t token_end) {
    if (in_asp_ || in_script_ || in_comment_) return;
    Emit(token_end, eMarkup, library_language_, true);
    ResolveLink();
    in_tag_ = false;
  }

  // A tag opening, "<!" or "<?" (full mode only).
  void TagStart(size_t at) {
    if (short_mode_ || in_asp_ || in_directive_ || in_tag_ || in_script_ || in_style_ ||
        in_comment_) {
      return;
    }
    blocks_.contains_html_ = true;
    if (at > start_) {
      Emit(at, IsBlank(text_.substr(start_, at - start_)) ? eText : default_kind_,
           library_language_);
      ResolveLink();
    }
    in_tag_ = true;
    start_ = at;
  }

  // The text after the last token.
  void Finish() {
    ++step_;
    if (start_ < text_.size()) {
      Emit(text_.size(), default_kind_, library_language_, true);
      ResolveLink();
    }
  }

  TextBlocks& blocks_;
  const std::wstring_view text_;
  const bool library_;
  const int32_t library_language_;
  const bool short_mode_;
  const int32_t default_kind_;
  bool in_asp_ = false;
  bool in_directive_ = false;
  bool in_script_;
  bool in_style_ = false;
  bool in_tag_ = false;
  bool in_comment_ = false;
  bool split_tag_ = false;
  std::shared_ptr<TextBlock> split_tag_first_;
  int32_t script_language_;
  std::shared_ptr<TextBlock> pending_link_;
  std::shared_ptr<TextBlock> last_;
  size_t start_ = 0;
  size_t step_ = 0;       // the number of the token being handled
  size_t last_step_ = 0;  // the step that emitted `last_`
  RegExp attribute_reader_;
};

void TextBlocks::SectionByType(std::wstring_view text, bool library, int32_t library_language,
                               bool short_mode) {
  WithErrorContext(L"TextBlocks::SectionByType::", [&] {
    SectionCutter(*this, text, library, library_language, short_mode).Run();
  });
}

}  // namespace quillet
