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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/model/html_items.h"
#include "platform/regexp/regexp.h"

namespace quillet {

class Attributes;
class LinkMethodResolver;

// The patterns that find an element's name: by its name attribute (the default) or, when
// the page's documentation asks for it, by its id attribute.
inline constexpr std::wstring_view kNameAttributePattern = L"\\s+name\\s*=\\s*";
inline constexpr std::wstring_view kIdAttributePattern = L"\\s+id\\s*=\\s*";
// The method of a form that names none: a browser sends it with GET.
inline constexpr std::wstring_view kNoFormMethod =
    L"Unspecified.  Most browsers will default to GET.";
// The action of a form that names none: the browser posts it back to its own page.
inline constexpr std::wstring_view kNoFormAction =
    L"No action was specified.  The default action is to reload the page.";

// Whether a page's documentation text asks for identification by id: it holds "##ID"
// (ignoring case).
bool CheckID(std::wstring_view documentation);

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
  // Empties PageText and gives its memory back, once the page is analysed.
  void ReleasePageText() { std::wstring().swap(page_text_); }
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
  // Chooses kIdAttributePattern or kNameAttributePattern.
  void SetIdentifyById(bool by_id) {
    name_pattern_ = by_id ? kIdAttributePattern : kNameAttributePattern;
  }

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

  // The Status event: a progress text ("Parsing HTML Forms... (25 of 60)"), raised every
  // 25th tag of the anchor, form, image-map and area scans. The pipeline relays it as its
  // step text.
  using StatusCallback = std::function<void(const std::wstring& text)>;
  void SetStatusCallback(StatusCallback callback) { status_ = std::move(callback); }

  // --- Preparation and scans (all texts masked, as PrepareText returns them) ---

  // Gives the parser its page (file name, source folder, and the page text, kept unmasked
  // for the assignment search) and returns the page text masked for the scans: "<%=" as
  // ASPExprMark, "<%" as ASPOpenMark, "%>" as ASPCloseMark, runs of spaces made one.
  std::wstring PrepareText(std::wstring_view file_name, std::wstring_view source_path,
                           std::wstring_view page_text);

  // Records every anchor outside ASP blocks into Anchors: its link text or a made-up key
  // (made unique with " #n"), its href split into action, query items and bookmark, its
  // name, onclick and image. An anchor without its closing tag carries a red warning in its
  // Description when it has an href.
  void ParseAnchors(std::wstring_view text);
  // Records every form into Forms (only with ParseHTMLForm), with its action, method and
  // the named input, textarea and select elements of its body. A form whose closing tag is
  // missing carries a red warning and ends at the next form or at the end of the text.
  void ParseForms(std::wstring_view text);
  // Adds the named elements that `pattern` finds in a form body to the form's Elements;
  // `type_name`, when not empty, is their type.
  void AddFormElements(std::wstring_view body, HTMLItem& form, std::wstring_view pattern,
                       std::wstring_view type_name);
  // Records every frame and inline frame into Frames (only with ParseFrames).
  void ParseFrames(std::wstring_view text);
  // Records every image map with its areas into ImageMaps (only with ParseImageMaps).
  void ParseImageMaps(std::wstring_view text);
  // Adds the areas of one map's text to the map's SubItems (only with ParseImageMaps).
  void ParseImageMapAreas(std::wstring_view map_text, HTMLItem& map);
  // Records the target of every match of `pattern` (kRedirectPattern) in the server script
  // `text` into Redirects (only with ParseRedirect). Raises an unexpected error with the
  // stage it was in after the description.
  void ParseRedirects(std::wstring_view pattern, std::wstring_view text);
  // The page title: the text between "<title>" and "</title>", written as a concatenation
  // after "The title for this page is obtained from the following ASP: " when it holds ASP
  // expressions; empty without both tags. The result is plain text (the writer escapes it).
  std::wstring Title(std::wstring_view text);

  // --- Documentation tags ---

  // Applies the item tags of the page's documentation text, for each kind whose option is on,
  // in the order anchors ("##AN", "##QI"), forms ("##FR", "##FV"), image maps ("##IM", areas
  // "##IMA", area query items "##QIM"), redirections ("##RR", "##RQI"), frames ("##FM",
  // "##FMV"): single-line tags, then blocks; container tags, then element tags. A tag adds
  // its text to the description of the item (or the value of the element) its keys name;
  // in annotate-only mode a missing item or element is created, the default tags ("##ANLD",
  // "##FRLD", "##FRAM", "##IMLD", "##FMLD", "##QID", "##FVD", "##FVT", "##QIMD", "##RQID",
  // "##FMVD") giving its location, method, default and type, else a text saying it was not
  // specified. A tag for a missing item is ignored otherwise. An unexpected error is logged
  // with "InlineHTMLParser::" + the operation's name + "::" and raised again.
  void AddHelp(std::wstring_view text);

  // --- Merging and rendering ---

  // Adds the anchors already found for the page's includes (keys made unique).
  void AddAnchors(const HTMLItems& anchors) { anchors_.AddHTMLItems(anchors); }
  // Sets GuessHyperLinks on anchors, forms, image maps and redirections (not on frames).
  void SetGuessHyperLinks(bool guess);

  // --- Helpers of the scans, open for their tests ---

  // The text with every tag removed: of each piece after a "<", the text after its first
  // ">" (a piece without ">" whole).
  static std::wstring GetAnchorLink(std::wstring_view text);
  // Whether anchor text looks written by client script: not quoted at either end, and
  // holding ";", "+=", "-=", "*=" (spaces allowed before "=") or an escaped quote mark.
  static bool IsClientSideDynamic(std::wstring_view text);
  // The text cut before its (n + 1)-th run of spaces when it has more than n such runs.
  static std::wstring GetFirstNWordsOfString(std::wstring_view text, size_t n);

  // --- Value routines (all texts masked: ASP delimiters as marker characters) ---

  // The tag that begins at the 1-based `start`, up to (without) its closing ">", trimmed. A
  // ">" inside an ASP block or inside a quoted attribute value does not end the tag. A
  // result as long as the rest of the text means the tag has no end.
  std::wstring GetXMLElement(std::wstring_view text, size_t start);
  // GetXMLElement for a caller that walks the text itself and knows whether `start` lies
  // inside an ASP block (so the marks before it need not be searched again).
  std::wstring GetXMLElementAt(std::wstring_view text, size_t start, bool inside_asp);

  // The text from the 1-based `start` up to the first `delimiter` (looked for from the
  // second character on, ignoring case) that lies outside ASP blocks, trimmed.
  std::wstring GetName(std::wstring_view delimiter, std::wstring_view text, size_t start);

  // The text with every double quote inside an ASP block (one that does not start the text)
  // replaced by ASPQuoteMark. An ASP block without its end is logged and its opening mark
  // dropped.
  std::wstring RemoveQuotesInASP(std::wstring_view text);

  // The value of the attribute whose "name =" part `match` found in `tag`, resolved where
  // the page says what its ASP expressions hold. A value that starts with an ASP code block
  // reads as empty; a value built by script reads as ScriptBlockValue made it ("Value is
  // from script block: " and the concatenation, plain text). With
  // `skip_conversion` the expressions are left as they are (and with `cut_at_expression` the value
  // is cut before the first one).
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
  // reads as ScriptBlockValue made it.
  HrefParts SplitHref(std::wstring_view delimiter, std::wstring_view href, size_t start);

  // Adds the items of a query ("a=1&amp;b=<%=x%>") to the item's elements, each with a
  // description of its value; a name met twice is stored the second time under the name,
  // kDuplicateElementMark and the piece's index. Pieces without "=" are skipped.
  void AddQueryItems(std::wstring_view query, HTMLItem& item);

 private:
  std::wstring XMLElementFrom(std::wstring_view text, size_t start, std::optional<bool> inside_asp);
  std::wstring ResolveVariableAt(std::wstring_view value);
  std::wstring ResolveTwice(std::wstring_view value);
  std::wstring ResolveVariableName(std::wstring_view value, const std::wstring& name);
  std::wstring EvaluateConcatenation(std::wstring_view expression, std::wstring_view value);

  // A link value after its attribute match, taken apart (`dynamic_case`: the anchor and
  // form reading, with "Dynamically generated."; else the frame and area reading).
  HrefParts ReadLinkValue(std::wstring_view value, bool dynamic_case);
  // The first match of `pattern` in `tag` read by GetDetailName, or empty text.
  std::wstring AttributeValue(std::wstring_view tag, std::wstring_view pattern,
                              bool skip_conversion = false, bool cut_at_expression = false);
  // The first match of `pattern` in `text` (IgnoreCase; the scan engine's Global off).
  std::optional<RegExpMatch> FirstMatch(std::wstring_view text, std::wstring_view pattern);
  // Every match of `pattern` in `text` (Global, IgnoreCase).
  RegExpMatches AllMatches(std::wstring_view text, std::wstring_view pattern);
  void RaiseStatus(std::wstring_view scan, size_t n, size_t total);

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

  StatusCallback status_;
  // The one engine of the scans, its pattern and Global flag switched per search.
  RegExp regexp_;
};

}  // namespace quillet
