// The reader of table-of-contents definitions: nested "group" elements that define the
// sections of a table of contents (add mode) or change and remove sections that exist
// (override mode), with the configured entries of their "content" children.
//
// Text nodes holding only white space do not count as child nodes: a group written over
// several lines with nothing inside is a group without child nodes.
#pragma once

#include <string>
#include <string_view>

#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"
#include "platform/xml/xml_document.h"

namespace quillet {

// Reads the group definitions below the first node that `xpath` selects in `document`: each
// child with a "name" attribute, in document order, is applied with RecurseGroupNodes under
// its name. Nothing happens when nothing is selected. `data` may be null (configured
// entries are then not read). Raises after logging "modXMLHelper::GetCustomGroupHeaders::".
void GetCustomGroupHeaders(const std::wstring& xpath, bool override_mode, TOCSections& sections,
                           TOCDataGroup* data, const XmlDocument& document);

// Applies one group node under `key` and its nested groups under `key` + "__" + their names.
// Raises after logging "modXMLHelper::RecurseGroupNodes::" (with "$ Parent path: " and the key
// when it is not empty).
void RecurseGroupNodes(const XmlNode& node, std::wstring_view key, std::wstring_view name,
                       bool override_mode, TOCSections& sections, TOCDataGroup* data);

// Files the "entry" children of a "content" node (each with "name" and "file", an optional
// "IconIndex") as configured entries of the section `key`; a file "!" + N ending in ".html"
// (the second copy of a topic that earlier versions wrote) is taken as N. Raises after logging
// "modXMLHelper::GetContentNodes::" (with "$ Parent path: " and the key when not empty).
void GetContentNodes(const XmlNode& content, std::wstring_view key, TOCDataGroup& data);

}  // namespace quillet
