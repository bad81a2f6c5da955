// The anchor scan that the file loader runs over a page, an include or the body of an
// expanded procedure: the element parser's anchor scan set up with the file's variable
// descriptions, link methods, path and folder. The generator hands it to every file as its
// AnchorScan.
#pragma once

#include <string_view>

namespace quillet {

class File;
class HTMLItems;

// Adds the anchors of `masked_text` (a text of `file` with its ASP delimiters masked) to
// `items`. Variables looked up on the page are cached in the file's variable list; the
// file's processed text is where assignments are looked for.
void ScanFileAnchors(const File& file, std::wstring_view masked_text, HTMLItems& items);

}  // namespace quillet
