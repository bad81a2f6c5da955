// The element parser of one page: it finds the page's anchors, forms, frames, image maps and
// redirections in its masked text and records them as found items, reading attribute values
// that server code builds (literal text mixed with ASP expressions) into readable text.
//
// The value routines live in inline_html_parser_values.cpp; the scans in their own files.
// Every routine logs an unexpected error with "InlineHTMLParser::" + its name + "::" in front
// of the description and raises it again. Odd page text (an unclosed ASP block, a tag without
// its ">") is logged at level 0 and read as well as it can be; no page text makes a value
// routine raise.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/elements/html_items.h"
#include "platform/regexp/regexp.h"

namespace quillet {

class Attributes;
class LinkMethodResolver;

class InlineHTMLParser {
 public:
  InlineHTMLParser();
  ~InlineHTMLParser();
  InlineHTMLParser(const InlineHTMLParser&) = delete;
  InlineHTMLParser& operator=(const InlineHTMLParser&) = delete;

  // --- Settings (set by the pipeline before the scans) ---

  // The page's file name; appended to log messages.
  const std::wstring& FileName() const { return file_name_; }
  void SetFileName(std::wstring_view name) { file_name_ = name; }
  // The source folder, handed to link-method resolution.
  const std::wstring& SourcePath() const { return source_path_; }
  void SetSourcePath(std::wstring_view path) { source_path_ = path; }
  // The page's text before masking, searched for variable assignments.
  const std::wstring& PageText() const { return page_text_; }
  void SetPageText(std::wstring_view text) { page_text_ = text; }
  // The cache of page variables already looked up (never null; an empty one at creation).
  const std::shared_ptr<Attributes>& ResolvedVariables() const { return resolved_variables_; }
  void SetResolvedVariables(std::shared_ptr<Attributes> variables);
  // The project's link methods; null when the project has none.
  const std::shared_ptr<const LinkMethodResolver>& Methods() const { return methods_; }
  void SetMethods(std::shared_ptr<const LinkMethodResolver> methods) {
    methods_ = std::move(methods);
  }
  // The pattern that finds an element's name attribute.
  const std::wstring& NamePattern() const { return name_pattern_; }
  void SetNamePattern(std::wstring_view pattern) { name_pattern_ = pattern; }

  bool ParseAnchor() const { return parse_anchor_; }
  void SetParseAnchor(bool on) { parse_anchor_ = on; }
  bool ParseHTMLForm() const { return parse_html_form_; }
  void SetParseHTMLForm(bool on) { parse_html_form_ = on; }
  bool ParseFrames() const { return parse_frames_; }
  void SetParseFrames(bool on) { parse_frames_ = on; }
  bool ParseImageMaps() const { return parse_image_maps_; }
  void SetParseImageMaps(bool on) { parse_image_maps_ = on; }
  bool ParseRedirect() const { return parse_redirect_; }
  void SetParseRedirect(bool on) { parse_redirect_ = on; }
  bool AnnotateOnly() const { return annotate_only_; }
  void SetAnnotateOnly(bool on) { annotate_only_ = on; }

  // --- The found items ---

  HTMLItems& Anchors() { return anchors_; }
  HTMLItems& Forms() { return forms_; }
  HTMLItems& ImageMaps() { return image_maps_; }
  HTMLItems& Redirects() { return redirects_; }
  HTMLItems& Frames() { return frames_; }

  // --- Value routines (all texts masked: ASP delimiters as marker characters) ---

  // The tag that begins at the 1-based `start`, up to (without) its closing ">", trimmed. A
  // ">" inside an ASP block or inside a quoted attribute value does not end the tag. A
  // result as long as the rest of the text means the tag has no end.
  std::wstring GetXMLElement(std::wstring_view text, size_t start);

  // The text from the 1-based `start` up to the first `delimiter` (looked for from the
  // second character on, ignoring case) that lies outside ASP blocks, trimmed.
  std::wstring GetName(std::wstring_view delimiter, std::wstring_view text, size_t start);

  // The text with every double quote inside an ASP block (one that does not start the text)
  // replaced by ASPQuoteMark. An ASP block without its end is logged and its opening mark
  // dropped.
  std::wstring RemoveQuotesInASP(std::wstring_view text);

  // The value of the attribute whose "name =" part `match` found in `tag`, resolved where
  // the page says what its ASP expressions hold. A value that starts with an ASP code block
  // reads as empty; a value built by script reads "Value is from script block: <nobr>" +
  // the concatenation + "</nobr>". With `skip_conversion` the expressions are left as they
  // are (and with `cut_at_expression` the value is cut before the first one).
  std::wstring GetDetailName(std::wstring_view tag, const RegExpMatch& match,
                             bool skip_conversion = false, bool cut_at_expression = false);

  // The text with every ASP code block (not expression block) removed, the pieces joined
  // with one space. A block without its end is logged and the rest of the text dropped.
  std::wstring SkipASPBlocks(std::wstring_view text);

  // A value that mixes literal text and ASP expressions written as one concatenation
  // ("\"edit.asp?id=\" & nID"); `from_script` tells whether there were expressions. Text
  // without expressions comes back unchanged.
  std::wstring ResolveASPAssignmentBlocks(std::wstring_view text, bool& from_script);

  // The value with its ASP expressions resolved where possible: a variable assigned on the
  // page becomes what it was assigned (cached in ResolvedVariables), a concatenation of
  // literals and link-method calls is evaluated. What cannot be resolved stays as it is.
  std::wstring ResolveVariable(std::wstring_view value);

  // A link value taken apart.
  struct HrefParts {
    std::wstring location;
    std::wstring query;
    std::wstring bookmark;
  };
  // Splits a link value read up to `delimiter` (a quote, or a space for an unquoted value;
  // empty for a value taken whole) into location, query and bookmark. `start` is the
  // 1-based position from which a literal "?" is looked for. A location built by script
  // reads "Value is from script block: <nobr>" + the concatenation + "</nobr>".
  HrefParts SplitHref(std::wstring_view delimiter, std::wstring_view href, size_t start);

  // Adds the items of a query ("a=1&amp;b=<%=x%>") to the item's elements, each with a
  // description of its value; a name met twice is stored the second time under the name,
  // kDuplicateElementMark and the piece's index. Pieces without "=" are skipped.
  void AddQueryItems(std::wstring_view query, HTMLItem& item);

 private:
  std::wstring ResolveVariableAt(std::wstring_view value);
  std::wstring ResolveTwice(std::wstring_view value);
  std::wstring ResolveVariableName(std::wstring_view value, const std::wstring& name);
  std::wstring EvaluateConcatenation(std::wstring_view expression, std::wstring_view value);

  std::wstring file_name_;
  std::wstring source_path_;
  std::wstring page_text_;
  std::shared_ptr<Attributes> resolved_variables_;
  std::shared_ptr<const LinkMethodResolver> methods_;
  std::wstring name_pattern_ = L"\\s+name\\s*=\\s*";
  bool parse_anchor_ = false;
  bool parse_html_form_ = false;
  bool parse_frames_ = false;
  bool parse_image_maps_ = false;
  bool parse_redirect_ = false;
  bool annotate_only_ = false;

  HTMLItems anchors_{kAnchorsKind};
  HTMLItems forms_{kFormsKind};
  HTMLItems image_maps_{kImageMapsKind};
  HTMLItems redirects_{kRedirectsKind};
  HTMLItems frames_{kFramesKind};

  // How deep ResolveVariable is nested; link methods call back into it.
  int resolve_depth_ = 0;
};

}  // namespace quillet
