// One entry of the table of contents: a topic listed under a section, with the kind of
// object it documents and the image the contents file shows for it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/common/shared_text.h"

namespace quillet {

// Object types of entries that are not files of the site (files carry their `FileType`).
constexpr int32_t kConfiguredEntryObjectType = 8;  // an entry given in the configuration
constexpr int32_t kPageObjectType = 13;            // a documented page

// The highest HTML Help image number a contents entry may name.
constexpr int32_t kMaxImageNumber = 41;

// A page is filed under many sections with the same target and index key: those are shared
// texts, held once for all its entries.
struct TOCDatum {
  std::wstring Key;  // entry name shown in the contents
  SharedText Value;  // target: an output file path or a configured file name
  int32_t ObjectType = 0;
  int32_t IconIndex = 0;      // HTML Help image number; 0 for none
  SharedText IndexKey;        // key of the object for cross-references
  bool FixedContent = false;  // given in the configuration rather than found in the site
};

}  // namespace quillet
