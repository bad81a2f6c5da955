// The loader's passes until the procedure, COM object and anchor code is linked in: no
// procedures, objects or anchors are recorded, and texts pass through unchanged.
#include "engine/analysis/file_passes.h"

namespace quillet {

std::shared_ptr<Procs> NewProcs() {
  return nullptr;
}

void LocateProcsPass(ASPParser&, std::wstring_view, std::wstring_view, Procs*) {}

std::wstring ExtractProcsPass(ASPParser&, std::wstring_view text, Procs*) {
  return std::wstring(text);
}

void AddProcsPass(Procs*, const Procs*) {}

void ReleaseProcsPass(Procs*) {}

void ExpandProcsPass(File&, bool, bool) {}

void FindObjectsPass(std::wstring_view, std::wstring_view, PageObjects*) {}

void ParseAnchorsPass(File&, std::wstring_view, HTMLItems&) {}

}  // namespace quillet
