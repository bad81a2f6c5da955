// ASP preprocessing: rewrites a page's text into the normalised form the element, variable
// and procedure parsers read — With blocks expanded, Response.Write statements replaced by the
// page text they write, script elements taken out (inline client script kept apart).
//
// Every member runs in the propagating error style: an unexpected error is logged with
// "ASPParser::" + the member's name + "::" in front of its description and raised again.
// Expected oddities of a page (unbalanced quotes, an unclosed block) are logged at level 0
// and give a neutral result; no page text makes a member raise.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

class Procs;
class TextBlocks;

// Pairs of (character, marker) that mask characters inside string literals. Keys and values
// are kept as given (not trimmed).
using StringTokenTable = std::vector<std::pair<std::wstring, std::wstring>>;

class ASPParser {
 public:
  // The markers that stand for "(", ")", "+", "&" and a space inside string literals.
  static constexpr unsigned kOpenParenMarkCode = 130;
  static constexpr unsigned kCloseParenMarkCode = 131;
  static constexpr unsigned kPlusMarkCode = 132;
  static constexpr unsigned kAmpersandMarkCode = 133;
  static constexpr unsigned kSpaceMarkCode = 134;

  // The path of the file being processed; messages name the file through it.
  const std::wstring& SourceFile() const { return source_file_; }
  // The file's folder: its path up to and including the last separator.
  const std::wstring& SourceFolder() const { return source_folder_; }
  void SetSourceFile(std::wstring_view path);
  const std::wstring& RootPath() const { return root_path_; }
  void SetRootPath(std::wstring_view path) { root_path_ = path; }
  // The characters a string's text hides from the operator scans, and their markers: one
  // table for every parser.
  static const StringTokenTable& StringTokens();

  // The text with its With blocks expanded, or unchanged when it holds no With statement.
  std::wstring PrepareWithBlocks(std::wstring_view text) const;
  // The text with every leading-dot member reference inside a With block qualified with the
  // block's object expression.
  std::wstring ExpandWithBlocks(std::wstring_view text) const;
  // Handles one nesting level of the blocks cut at With / End With statements, from `index`
  // on, editing block texts in place; returns with `index` at the End With block that closes
  // the level, or at the number of blocks. Nesting is kept on an explicit stack, so a page
  // of thousands of unclosed With statements cannot exhaust the call stack.
  void RecurseWithBlocks(TextBlocks& blocks, size_t& index) const;
  // The text with each dot that follows "(", white space, "+" or "&" outside page text
  // preceded by the object expression.
  std::wstring ExpandWithSegment(std::wstring_view text, std::wstring_view object) const;

  // The text with its Response.Write statements replaced by the page text they write, the
  // dynamic parts kept as ASP expression blocks.
  std::wstring ExpandResponseWrites(std::wstring_view text) const;
  // The fragment between two statements with "<%" / "%>" added so that it is balanced.
  // `statement` is the matched statement text that follows the fragment.
  std::wstring GetBracketedLine(std::wstring_view fragment, std::wstring_view statement) const;
  // The page text a Response.Write argument writes.
  std::wstring AdjustResponse(std::wstring_view argument) const;
  // The text with each doubled double quote inside a string literal (a quote the literal
  // holds) replaced by EscapedQuoteMark; an empty literal ("") stays as it is.
  static std::wstring AdjustASPStrings(std::wstring_view text);
  // The leading operand of an expression: the text before its first operator outside string
  // literals, or a function call through its matching parenthesis. `operator_branch` is set
  // when the text follows a concatenation operator (then a leading apostrophe is no comment).
  std::wstring GetFullFunction(std::wstring_view text, bool operator_branch) const;

  // The text with the table's characters masked inside the string literals delimited by
  // `quote_pattern`. With `operator_branch` false a text beginning with an apostrophe is a
  // comment and gives empty text.
  std::wstring RemoveTokensInStrings(std::wstring_view text, const StringTokenTable& table,
                                     std::wstring_view quote_pattern, bool operator_branch) const;
  // The text with every marker of the table turned back into its character. The pattern and
  // flag have no effect.
  std::wstring ReplaceTokensInStrings(std::wstring_view text, const StringTokenTable& table,
                                      std::wstring_view quote_pattern = {},
                                      bool operator_branch = false) const;
  static std::wstring ReplaceTokens(std::wstring_view text, const StringTokenTable& table);

  // The number of occurrences of `delimiter`, ignoring case.
  static size_t CharCount(std::wstring_view text, std::wstring_view delimiter);
  // Characters `start` through `end` (1-based, inclusive); empty when start < 1 or end < start.
  static std::wstring Chop(std::wstring_view text, size_t start, size_t end);

  // The text with every match of `pattern` replaced by a line break (see the .cpp for the
  // exact rules).
  std::wstring RemoveEmptyASPTags(std::wstring_view pattern, std::wstring_view text) const;
  // The text without its script elements, the remaining pieces joined with single spaces;
  // inline client script is appended to `client_script`.
  std::wstring ExtractClientScript(std::wstring_view text, std::wstring& client_script) const;

  // --- Procedures (asp_parser_procs.cpp) ---

  // Records every procedure declaration of `text` (a page as read) into `procs`: name,
  // kind, execution context ("Server " when `runat` is "server", or, without a runat value,
  // when the declaration lies inside ASP; else "Client "), line, event, parameters, and the
  // text up to the next declaration.
  void LocateProcs(std::wstring_view text, std::wstring_view runat, Procs& procs) const;
  // The processed text without its server procedures. Those that write HTML or use the ASP
  // objects are recorded into `procs` with their bodies; event procedures leave their body
  // in place; client procedures stay. Unbalanced declarations are logged at level 0 and the
  // rest of the text is kept as it is.
  std::wstring ExtractProcs(std::wstring_view text, Procs& procs) const;
  // Records one server procedure (`text` runs from after the declaration keyword through its
  // end statement) and returns what stays in its place: its body for an event procedure,
  // else empty text.
  std::wstring ExtractProc(std::wstring_view text, Procs& procs, std::wstring_view declaration,
                           std::wstring_view context) const;
  // The kind of a declaration ("private sub" gives "Private Subroutine", "function"
  // "Function").
  static std::wstring GetMethodType(std::wstring_view declaration);

 private:
  friend class ASPParserTestPeer;
  class ArgumentScanner;

  // AdjustResponse; with `fast` off the operands are measured by GetFullFunction itself
  // rather than by a scanner made once for the argument (the results are the same).
  std::wstring AdjustResponseWith(std::wstring_view argument, bool fast) const;

  std::wstring source_file_;
  std::wstring source_folder_;
  std::wstring root_path_;
};

}  // namespace quillet
