// The XML document the engine reads its configuration through: load with a parse-error record,
// XPath selection, text and attributes, building elements and CDATA, saving, and XSLT.
//
// A site's XML file is outside input. Nothing is ever fetched from the network, external
// entities and external DTD subsets are never loaded, and internal entity expansion is bounded:
// a hostile document loads as a parse error or with its entities empty, never by reading a
// local file or exhausting memory. Style sheets and the documents they pull in are loaded the
// same way, and a transformation may not write files or touch the network.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

namespace xml_detail {
struct DocumentState;
}

// What went wrong in the latest load. `ErrorCode` is 0 when that load succeeded.
struct XmlParseError {
  int32_t ErrorCode = 0;
  int32_t Line = 0;          // 1-based; 0 when the failure is not tied to a line
  int32_t LinePosition = 0;  // 1-based column, 0 when unknown
  std::wstring Reason;       // the parser's message, without a trailing line break
  std::wstring SourceText;   // the text of the failing line, without its line break
  std::wstring Url;          // the path loaded, empty for text
};

// A handle to one node of a document. Copies refer to the same node; a handle keeps its
// document alive. A default-constructed handle is the null node: every read on it gives an
// empty result and every change raises.
class XmlNode {
 public:
  XmlNode() = default;

  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }

  // The qualified name ("#text", "#cdata-section", "#document" for those kinds).
  std::wstring Name() const;
  // The text of the node and everything below it, as it stands (not trimmed). References to
  // external entities contribute nothing.
  std::wstring Text() const;
  // The value of the attribute `name`, which may also be given as "@name" or as any XPath
  // relative to this node (the text of the first node it selects). "" when absent.
  std::wstring Attribute(const std::wstring& name) const;
  bool HasAttribute(const std::wstring& name) const;

  // Nodes the XPath selects, in document order, with this node as the context node. Raises
  // EngineError for an expression that does not compile; a non-node result selects nothing.
  std::vector<XmlNode> SelectNodes(const std::wstring& xpath) const;
  // The first of them, or the null node.
  XmlNode SelectSingleNode(const std::wstring& xpath) const;

  XmlNode ParentNode() const;
  std::vector<XmlNode> ChildNodes() const;

  // Changes. Each raises EngineError on the null node or on a node that cannot take them.
  // The element's children are replaced by one text node (none when `text` is empty).
  void SetText(const std::wstring& text);
  // Appends a CDATA section holding `text`. A "]]>" inside is split over two sections, the
  // only way CDATA can hold it.
  void AppendCData(const std::wstring& text);
  void SetAttribute(const std::wstring& name, const std::wstring& value);
  // Appends `child` as the last child and returns it. A node of another document is copied
  // into this one and the copy is returned.
  XmlNode AppendChild(const XmlNode& child);

  // The node serialised as XML text.
  std::wstring Xml() const;

  bool operator==(const XmlNode& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  XmlNode(std::shared_ptr<xml_detail::DocumentState> state, void* node)
      : state_(std::move(state)), node_(node) {}

  std::shared_ptr<xml_detail::DocumentState> state_;
  void* node_ = nullptr;
};

// An XML document. Copies share the document, like references to one automation object.
// A new document is empty (no root element).
class XmlDocument {
 public:
  XmlDocument();

  // Loads the file at `path`, replacing the content. A file that cannot be read or does not
  // parse leaves an empty document and fills ParseError(); nothing is raised. True on success.
  bool Load(const std::wstring& path);
  // The same for XML text (any encoding declaration in it is ignored: the text is Unicode).
  bool LoadXml(const std::wstring& text);
  const XmlParseError& ParseError() const;

  // The document node, a handle for selection from the top.
  XmlNode AsNode() const;
  // The root element, or the null node.
  XmlNode DocumentElement() const;

  // A new element of this document, not yet in the tree. Raises EngineError for a name that
  // is not a valid XML name.
  XmlNode CreateElement(const std::wstring& name);
  // Appends `child` to the document node (a document takes one root element).
  XmlNode AppendChild(const XmlNode& child);

  std::vector<XmlNode> SelectNodes(const std::wstring& xpath) const;
  XmlNode SelectSingleNode(const std::wstring& xpath) const;

  // The whole document as XML text, with an XML declaration.
  std::wstring Xml() const;
  // Writes the document as UTF-8 to `path`; raises EngineError when the file cannot be
  // written.
  void Save(const std::wstring& path) const;

  // Transforms this document with the XSLT style sheet `stylesheet` and puts the result into
  // `result` (replacing its content). Raises EngineError (number 5) when the style sheet does
  // not compile or the transformation fails, with the processor's message.
  void TransformNodeToObject(const XmlDocument& stylesheet, XmlDocument& result) const;
  XmlDocument Transform(const XmlDocument& stylesheet) const;

  // True when both refer to the same document.
  bool operator==(const XmlDocument& other) const { return impl_ == other.impl_; }

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace quillet
