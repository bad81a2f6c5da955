/*
 * Runs the inline element parser's anchor scan over a masked text of a file, with the parser set
 * up from the file's variables, methods, path, folder and processed text. The anchors found are
 * then added to the given items.
 */
#include "engine/elements/file_anchor_scan.h"

#include "engine/analysis/file.h"
#include "engine/analysis/methods.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/html_items.h"

namespace quillet {

void ScanFileAnchors(const File& file, std::wstring_view masked_text, HTMLItems& items) {
  InlineHTMLParser parser;
  parser.SetResolvedVariables(file.AttributeList());
  parser.SetMethods(file.GetMethods());
  parser.SetFileName(file.FilePath());
  parser.SetSourcePath(file.FolderPath());
  parser.SetPageText(file.ProcessedText());
  parser.SetParseAnchor(true);
  parser.ParseAnchors(masked_text);
  items.AddHTMLItems(parser.Anchors());
}

}  // namespace quillet
