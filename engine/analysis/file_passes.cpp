// The loader's passes: the procedure passes of the ASP preprocessor, the expansion of
// procedure calls, the COM object scan and the file's anchor scan.
#include "engine/analysis/file_passes.h"

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/file.h"
#include "engine/analysis/methods.h"
#include "engine/analysis/page_object_scan.h"
#include "engine/analysis/proc.h"
#include "engine/analysis/proc_expansion.h"
#include "engine/analysis/procs.h"
#include "engine/model/html_items.h"
#include "engine/model/page_objects.h"

namespace quillet {

std::shared_ptr<Procs> NewProcs() {
  return std::make_shared<Procs>();
}

void LocateProcsPass(ASPParser& parser, std::wstring_view raw_text, std::wstring_view run_at,
                     Procs* procs) {
  // With no collection nothing is located; otherwise the parser records the procedures into
  // `procs` in place.
  if (procs != nullptr) parser.LocateProcs(raw_text, run_at, *procs);
}

std::wstring ExtractProcsPass(ASPParser& parser, std::wstring_view text, Procs* procs) {
  // Without a collection the text comes back unchanged as a new string, so callers get a usable
  // text whether or not procedures are tracked.
  if (procs == nullptr) return std::wstring(text);
  return parser.ExtractProcs(text, *procs);
}

void AddProcsPass(Procs* to, const Procs* from) {
  if (to != nullptr && from != nullptr) to->ShareProcs(*from);
}

void ReleaseProcsPass(Procs* procs) {
  if (procs != nullptr) procs->ReleaseSourceTexts();
}

void ExpandProcsPass(File& file, bool remove, bool parse_anchors) {
  if (!file.ExtractedProcs()) return;
  // Expansion runs on a copy that is written back only after ExpandProcs returns, so an exception
  // leaves ProcessedText as it was.
  std::wstring text = file.ProcessedText();
  ProcExpansionHooks hooks;
  // The anchor hook is set only when the file has a scan; each call gives the masked text a fresh
  // anchors collection of its own and returns it.
  if (file.GetAnchorScan()) {
    hooks.parse_anchors = [&file](std::wstring_view masked_text) {
      auto items = std::make_shared<HTMLItems>(kAnchorsKind);
      file.GetAnchorScan()(file, masked_text, *items);
      return items;
    };
  }
  ExpandProcs(text, *file.ExtractedProcs(), remove, parse_anchors, hooks);
  file.SetProcessedText(std::move(text));
}

void FindObjectsPass(std::wstring_view path, std::wstring_view run_at, std::wstring_view code,
                     std::wstring_view text, PageObjects& objects) {
  // The collection is labelled with the file's path before either scan adds to it.
  objects.SetFileName(path);
  ParsePageObjects(objects, code, run_at);
  // The type-library scan reads `text`, which still has its HTML comments, while the object scan
  // reads `code`.
  ParseTypeLibraryReferences(objects, text);
}

void ParseAnchorsPass(File& file, std::wstring_view masked_text, HTMLItems& items) {
  // A file without an anchor scan leaves `items` untouched.
  if (file.GetAnchorScan()) file.GetAnchorScan()(file, masked_text, items);
}

}  // namespace quillet
