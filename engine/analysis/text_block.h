// One block of a text cut into consecutive typed blocks (text, markup, HTML comment, ASP
// block, directive, script tag, script or style content), and the two enumerations that
// type it. The blocks of one text live in a TextBlocks collection (text_blocks.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// The kind of a block. The values 4 and 5 are not used.
enum enumBlockType : int32_t {
  eText = 0,           // text outside markup, or white space between tags
  eMarkup = 1,         // a tag through its end, "/>" or "?>"; style start and end tags
  eHTMLComment = 2,    // "<!--" through "-->"
  eServerScript = 3,   // an ASP block "<%" through "%>"
  eScriptContent = 6,  // the body of a script element, or of a whole script library
  eDirective = 7,      // "<%@" through "%>"
  eScriptTag = 8,      // a script start tag (or a piece of one) or "</script>"
  eStyleContent = 9,   // the body of a style element
};

// The script language of a block (and of a file).
enum enumScriptLanguage : int32_t {
  eNoLanguage = 0,
  eVBScript = 1,
  eUnknownLanguage = 2,
  eJScript = 3,  // also JavaScript and ECMAScript
  eCSS = 4,
};

class TextBlock {
 public:
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring key) { key_ = std::move(key); }
  const std::wstring& Text() const { return text_; }
  void SetText(std::wstring text) { text_ = std::move(text); }
  // Empties Text and gives its memory back.
  void ReleaseText() { std::wstring().swap(text_); }
  // The token that opens the block (SplitByTokens); empty for the first block and for
  // blocks made by SectionByType.
  const std::wstring& Token() const { return token_; }
  void SetToken(std::wstring token) { token_ = std::move(token); }
  int32_t BlockType() const { return block_type_; }
  void SetBlockType(int32_t type) { block_type_ = type; }
  int32_t Language() const { return language_; }
  void SetLanguage(int32_t language) { language_ = language; }
  // The earlier block this one continues after an ASP block interrupted it; may be empty.
  const std::shared_ptr<TextBlock>& Link() const { return link_; }
  void SetLink(std::shared_ptr<TextBlock> link) { link_ = std::move(link); }
  // Comment text taken out by ExtractComments.
  const std::wstring& Comments() const { return comments_; }
  void SetComments(std::wstring comments) { comments_ = std::move(comments); }
  // The block text with its comments taken out.
  const std::wstring& Code() const { return code_; }
  void SetCode(std::wstring code) { code_ = std::move(code); }
  // State the colour coder carries from one block to the next.
  const std::wstring& ColorCarry() const { return color_carry_; }
  void SetColorCarry(std::wstring carry) { color_carry_ = std::move(carry); }

  // Separates the comments of a script block from its code: appends to Comments and sets
  // Code. `strContinuation` carries an unfinished comment from the previous block ("/*", or
  // the line-comment delimiter) and is updated for the next one. Errors are logged with
  // "TextBlock::ExtractComments::" in front and raised again.
  void ExtractComments(bool blnIsVBScript, std::wstring& strContinuation);

  // As many "\r\n" pairs as the text holds line breaks ("\r\n", a lone "\n" or "\r"), so that
  // a block comment replaced by them keeps later line numbers right.
  std::wstring GetNewLineOffset(std::wstring_view text) const;

 private:
  std::wstring key_;
  std::wstring text_;
  std::wstring token_;
  int32_t block_type_ = eText;
  int32_t language_ = eNoLanguage;
  std::shared_ptr<TextBlock> link_;
  std::wstring comments_;
  std::wstring code_;
  std::wstring color_carry_;
};

}  // namespace quillet
