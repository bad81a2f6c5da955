// The engine's XML access (modXMLHelper): the configuration document that the readers work
// on, style-sheet transformation into "toc" nodes, value and attribute readers, and element
// building for the custom table of contents.
//
// Module state, one copy per process: `ConfigDocument`, the document the readers use when
// none is passed (set by GetXMLDOM and LoadXMLFile, dropped by ReleaseXMLDOM), and
// `TransformDocument`, the style sheet of the latest TransformNodes.
//
// Failures: the loaders log and raise error 5 with the parse-error description. The other
// operations log and raise an error again with "modXMLHelper::" + operation + "::$" in front
// of its description (AddElement adds "$ Name: " + the element name after it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"
#include "platform/xml/xml_document.h"

namespace quillet {

// The configuration document, or nothing.
std::optional<XmlDocument> ConfigDocument();
// The style sheet of the latest transformation, or nothing before the first.
std::optional<XmlDocument> TransformDocument();

// A document: a new one when there is no configuration document (it becomes that document)
// or when `force_new` is true; otherwise the configuration document.
XmlDocument GetXMLDOM(bool force_new);

// Loads `path` into the configuration document (made by GetXMLDOM when there is none).
// A parse error is logged and raised as error 5: "Error loading XML file [path].  Error
// occured at line [n], with the description of [reason], and source code of [text]."; the
// failed document stays the configuration document until released.
void LoadXMLFile(std::wstring_view path);

// Loads InstallFolder() + `name` (a name relative to the install folder, either separator)
// into the transform document; a parse error is raised as for LoadXMLFile, with "XSL".
void LoadXSLFile(std::wstring_view name);

// Forgets the configuration document.
void ReleaseXMLDOM();

// The first node that `xpath` selects in the result of transforming `document` (the
// configuration document when none) with the style sheet `stylesheet_name` (relative to the
// install folder). The null node when there is no configuration document.
XmlNode TransformNodes(std::wstring_view stylesheet_name, std::wstring_view xpath,
                       const XmlDocument* document);

// The text of the first node `xpath` selects in the configuration document, trimmed, with
// its preformatted sections rewritten (ProcessPRE) and its "SQL" sections unwrapped; "" when
// there is no document or no such node.
std::wstring GetElementValue(std::wstring_view xpath);

// The attribute's text (untrimmed) on the first node `xpath` selects; "" when the document,
// the node or the attribute is missing. `attribute` is an attribute path such as "@order".
std::wstring GetAttributeValue(std::wstring_view xpath, std::wstring_view attribute);

// True when the attribute's text in lower case is "true" or "yes", false for any other text;
// `default_value` when the document, the node or the attribute is missing.
bool GetBooleanAttributeValue(std::wstring_view xpath, std::wstring_view attribute,
                              bool default_value);

// For each node `xpath` selects, in document order: key = its "@Name", value = the text of
// `value_attribute` ("" when absent); nodes without a name are skipped. A repeated name
// replaces the earlier pair, which moves to the end.
Attributes GetAttributeValues(std::wstring_view xpath, std::wstring_view value_attribute);
// As GetAttributeValues, with value = first text + `separator` + second text.
Attributes GetSplitableAttributeValues(std::wstring_view xpath, std::wstring_view separator,
                                       std::wstring_view first_attribute,
                                       std::wstring_view second_attribute);
// Adds (key text, value text) to `target` for each selected node that has both attributes.
void GetAttributeValueList(std::wstring_view xpath, std::wstring_view key_attribute,
                           std::wstring_view value_attribute, Attributes& target);

// Creates the element `name` in the configuration document, gives it `text` (SetElementText)
// when that is not empty, appends it to `parent` and returns it.
XmlNode AddElement(XmlNode& parent, std::wstring_view name, std::wstring_view text,
                   bool force_cdata);
// The element's text becomes UnmaskCommentDelimiters(text); when the text holds "<", ">" or
// "&", or `force_cdata` is true, it is appended as a CDATA section instead.
void SetElementText(XmlNode& element, std::wstring_view text, bool force_cdata);

// Test hook: forgets both documents.
void ResetXMLHelperForTesting();

}  // namespace quillet
