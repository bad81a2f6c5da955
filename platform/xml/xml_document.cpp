/*
 * Wraps libxml2 and libxslt behind XmlDocument and XmlNode handles. Every document and style sheet
 * is parsed through ParseBytes with network access, entity substitution and DTD loading turned
 * off, and the first parse error is kept as an XmlParseError. Other messages reach the
 * MessageScope of the running operation through a thread-local pointer. Each handle holds a shared
 * DocumentState, so the document lives as long as any handle to it, and nodes taken out of the
 * tree or never put into it are recorded there and freed with it. InitialiseOnce runs before
 * parsing, XPath or transformation and installs the loaders and security settings those steps rely
 * on.
 */
#include "platform/xml/xml_document.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_set>

#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The source named in every EngineError this file raises.
const wchar_t kSource[] = L"XmlDocument";

// Loading options for every document and style sheet: no network, no entity substitution, no
// DTD loading or defaulting, default size limits (no XML_PARSE_HUGE), and no printing of errors
// (they are collected instead).
constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// How many characters entity references may add to one Text() result.
constexpr size_t kMaxEntityText = 10 * 1024 * 1024;

// Error numbers (the runtime's "invalid procedure call" is the one callers of this layer
// expect for a misuse).
[[noreturn]] void Raise(const std::wstring& description) {
  // Every misuse found here goes through this, so all such errors carry kInvalidCallError and
  // kSource; being [[noreturn]], it can end a switch default or an error branch.
  throw EngineError(kInvalidCallError, kSource, description);
}

// Borrows the buffer of `s`, so the pointer is valid only while `s` lives; calls such as
// X(ToUtf8(name)) depend on the temporary lasting to the end of the full expression.
const xmlChar* X(const std::string& s) {
  return reinterpret_cast<const xmlChar*>(s.c_str());
}

// A null libxml2 string becomes empty text.
std::wstring FromXml(const xmlChar* s) {
  return s == nullptr ? std::wstring() : FromUtf8(reinterpret_cast<const char*>(s));
}

// Messages formatted with a trailing "\n" (as LoadForStylesheet does) would otherwise end reasons
// and error texts with a line break.
std::wstring WithoutTrailingBreaks(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
    message.pop_back();
  return FromUtf8(message);
}

// Messages of the XSLT processor and of libxml2's generic channel go to the collector of the
// operation running on this thread, never to the standard error stream.
thread_local std::string* current_messages = nullptr;

void CollectGenericMessage(void*, const char* format, ...) {
  if (current_messages == nullptr) return;
  // vsnprintf cuts a message longer than 1023 bytes; pieces are appended one after another with no
  // separator added.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  current_messages->append(buffer);
}

// Only errors and fatal errors are kept; warnings are dropped.
void CollectStructuredError(void*, xmlErrorPtr error) {
  if (current_messages != nullptr && error != nullptr && error->message != nullptr &&
      error->level >= XML_ERR_ERROR) {
    current_messages->append(error->message);
  }
}

// Collects the messages of one operation and keeps libxml2's per-thread handlers pointed at
// the collector while it lasts.
class MessageScope {
 public:
  // The previous collector is saved so nested scopes chain: the inner one takes the messages until
  // it ends, then the outer one resumes. The handler functions stay installed after the scope ends
  // and do nothing while the pointer is null.
  MessageScope() : previous_(current_messages) {
    current_messages = &messages_;
    xmlSetGenericErrorFunc(nullptr, CollectGenericMessage);
    xmlSetStructuredErrorFunc(nullptr, CollectStructuredError);
  }
  ~MessageScope() { current_messages = previous_; }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

  std::wstring Text() const { return WithoutTrailingBreaks(messages_); }

 private:
  std::string messages_;
  std::string* previous_;
};

// `ok` is false when the file cannot be opened or the stream goes bad while reading; an empty file
// gives true with no bytes. Reading in binary mode keeps CR LF pairs, which LineOf strips itself.
std::string ReadFileBytes(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ok = !in.bad();
  return bytes;
}

// The failing line, 1-based, of the bytes that were parsed.
std::wstring LineOf(std::string_view bytes, int line) {
  if (line <= 0) return {};
  size_t start = 0;
  for (int i = 1; i < line; ++i) {
    size_t next = bytes.find('\n', start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  size_t end = bytes.find('\n', start);
  std::string_view text =
      bytes.substr(start, end == std::string_view::npos ? bytes.size() - start : end - start);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // A message quotes the line; a hostile one-line document must not make it huge.
  constexpr size_t kMaxQuoted = 1000;
  // The limit counts bytes, and "..." marks the cut.
  if (text.size() > kMaxQuoted) return DecodeSourceText(text.substr(0, kMaxQuoted)) + L"...";
  return DecodeSourceText(text);
}

// The document, when set, belongs to the receiver, which must free it or hand it to a
// DocumentState.
struct ParseResult {
  xmlDocPtr doc = nullptr;
  XmlParseError error;
};

// Records the first error of a parse.
void RecordParseError(void* user_data, xmlErrorPtr error) {
  // ParseBytes points the context's `_private` at its local ParseResult for the duration of the
  // parse; a null there means no parse is collecting.
  auto* ctxt = static_cast<xmlParserCtxtPtr>(user_data);
  auto* result = static_cast<ParseResult*>(ctxt->_private);
  if (result == nullptr || error == nullptr || error->level < XML_ERR_ERROR) return;
  // Only the first error is kept, since later ones usually follow from it.
  if (result->error.ErrorCode != 0) return;
  // A code of 0 is replaced so that a non-zero ErrorCode always marks a failed parse; `int2`
  // carries the column.
  result->error.ErrorCode = error->code != 0 ? error->code : XML_ERR_INTERNAL_ERROR;
  result->error.Line = error->line;
  result->error.LinePosition = error->int2;
  result->error.Reason = WithoutTrailingBreaks(error->message != nullptr ? error->message : "");
  if (error->code == XML_ERR_ENTITY_LOOP) {
    // libxml2 reports an entity that expands out of all proportion ("billion laughs") as a
    // loop; say what happened.
    result->error.Reason =
        L"The document's entities refer to each other too deeply or expand too far (an entity "
        L"loop or an entity expansion bomb); the document is refused. Parser: " +
        result->error.Reason;
  }
}

// The longest text or CDATA node a document may hold, libxml2's own limit for documents that
// are not parsed as huge: the parser does not apply it to every way text arrives.
constexpr size_t kMaxTextNodeBytes = 10000000;

// The first text or CDATA node longer than kMaxTextNodeBytes, in document order, or null.
xmlNodePtr FindOversizedText(xmlDocPtr doc) {
  // An iterative depth-first walk, so a deeply nested document does not deepen the call stack. It
  // descends only into elements with children; otherwise it climbs through parents until one has a
  // next sibling, and returns null once the climb reaches the document node.
  xmlNodePtr node = doc->children;
  while (node != nullptr) {
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
        node->content != nullptr &&
        xmlStrlen(node->content) > static_cast<int>(kMaxTextNodeBytes)) {
      return node;
    }
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == nullptr || node->type == XML_DOCUMENT_NODE) return nullptr;
    }
    if (node != nullptr) node = node->next;
  }
  return nullptr;
}

// The one way bytes become a document here. `encoding` forces a character encoding (for
// Unicode text); `dict` shares a name dictionary (style sheets need theirs).
ParseResult ParseBytes(std::string_view bytes, const std::string& url, const char* encoding,
                       xmlDictPtr dict = nullptr, int extra_options = 0) {
  // Returns a document with no error recorded, or no document with an ErrorCode set and, when a
  // line is known, SourceText quoting that line.
  ParseResult result;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) throw std::bad_alloc();
  // The context's own dictionary is replaced by the shared one, and a reference is taken so both
  // the caller and the parsed document keep it alive.
  if (dict != nullptr) {
    if (ctxt->dict != nullptr) xmlDictFree(ctxt->dict);
    ctxt->dict = dict;
    xmlDictReference(dict);
  }
  ctxt->_private = &result;
  ctxt->sax->serror = RecordParseError;
  // xmlCtxtReadMemory takes an int length, so longer input is refused before parsing.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    result.error.ErrorCode = XML_ERR_INTERNAL_ERROR;
    result.error.Reason = L"The document is too large.";
  } else {
    result.doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()),
                                   url.empty() ? nullptr : url.c_str(), encoding,
                                   kSafeParseOptions | extra_options);
    // A document that is not well formed, or breaks namespace rules, is discarded even when
    // libxml2 returned one.
    if (result.doc != nullptr && (!ctxt->wellFormed || !ctxt->nsWellFormed)) {
      xmlFreeDoc(result.doc);
      result.doc = nullptr;
    }
    if (result.doc != nullptr) {
      // Text that reached a node by a path the parser's own limit missed is caught here, after
      // parsing.
      if (xmlNodePtr text = FindOversizedText(result.doc)) {
        result.error.ErrorCode = XML_ERR_INTERNAL_ERROR;
        result.error.Line = static_cast<int32_t>(xmlGetLineNo(text));
        result.error.Reason = L"A text of the document is longer than " +
                              std::to_wstring(kMaxTextNodeBytes) +
                              L" bytes; the document is refused.";
        xmlFreeDoc(result.doc);
        result.doc = nullptr;
      }
    }
  }
  // `_private` is cleared before the context is freed so nothing can write into the local result
  // afterwards.
  ctxt->_private = nullptr;
  xmlFreeParserCtxt(ctxt);
  // A parse can fail without reporting a structured error; this gives such a failure a code and
  // reason.
  if (result.doc == nullptr && result.error.ErrorCode == 0) {
    result.error.ErrorCode = XML_ERR_DOCUMENT_EMPTY;
    result.error.Reason = L"The document could not be parsed.";
  }
  if (result.error.ErrorCode != 0) result.error.SourceText = LineOf(bytes, result.error.Line);
  return result;
}

// No entity, DTD or catalog is ever fetched through libxml2's loader: documents are read by
// this layer itself and handed over as bytes.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

// Text that does not parse as a URI is taken as a plain path. The scheme comparison ignores case,
// so "FILE:" also counts as local, and a reference with no scheme, such as "inc.xsl", is local.
bool IsLocalUri(const xmlChar* uri) {
  xmlURIPtr parsed = xmlParseURI(reinterpret_cast<const char*>(uri));
  if (parsed == nullptr) return true;  // not a URI: a plain path
  bool local = parsed->scheme == nullptr || xmlStrcasecmp(X(parsed->scheme), X("file")) == 0;
  xmlFreeURI(parsed);
  return local;
}

std::string PathOfUri(const xmlChar* uri) {
  std::string text = reinterpret_cast<const char*>(uri);
  if (text.rfind("file://", 0) == 0) {
    char* unescaped = xmlURIUnescapeString(text.c_str() + 7, 0, nullptr);
    if (unescaped == nullptr) return {};
    text = unescaped;
    xmlFree(unescaped);
    if (text.rfind("localhost/", 0) == 0) text.erase(0, 9);
  }
  return text;
}

// Documents that a style sheet imports, includes or reads with document(): local files only,
// parsed with the safe options.
xmlDocPtr LoadForStylesheet(const xmlChar* uri, xmlDictPtr dict, int, void*, xsltLoadType type) {
  if (uri == nullptr || !IsLocalUri(uri)) {
    CollectGenericMessage(nullptr, "Network access to %s is not allowed.\n",
                          reinterpret_cast<const char*>(uri));
    return nullptr;
  }
  bool ok = false;
  std::string path = PathOfUri(uri);
  std::string bytes = ReadFileBytes(path, ok);
  if (!ok) {
    CollectGenericMessage(nullptr, "The file %s could not be read.\n", path.c_str());
    return nullptr;
  }
  ParseResult parsed = ParseBytes(bytes, reinterpret_cast<const char*>(uri), nullptr, dict,
                                  type == XSLT_LOAD_STYLESHEET ? XML_PARSE_NOCDATA : 0);
  if (parsed.doc == nullptr) {
    CollectGenericMessage(nullptr, "%s(%d): %s\n", path.c_str(), parsed.error.Line,
                          ToUtf8(parsed.error.Reason).c_str());
  }
  return parsed.doc;
}

// Forbids writing files, creating directories and any network reading or writing; reading local
// files stays permitted, which document() and imports need.
xsltSecurityPrefsPtr NewSafePrefs() {
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  if (prefs == nullptr) throw std::bad_alloc();
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
  xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  return prefs;
}

// std::call_once runs the setup at most once per process even when threads call this at the same
// time; every public operation calls it before touching libxml2.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    exsltRegisterAll();
    // Style sheets written for the Windows processor use its node-set() extension.
    xsltRegisterExtModuleFunction(X("node-set"), X("urn:schemas-microsoft-com:xslt"),
                                  xsltFunctionNodeSet);
    // Every style sheet import, include and document() call goes through LoadForStylesheet instead
    // of libxslt's own loader.
    xsltSetLoaderFunc(LoadForStylesheet);
    xsltSetGenericErrorFunc(nullptr, CollectGenericMessage);
    // Also governs the loading of imported and included style sheets.
    xsltSetDefaultSecurityPrefs(NewSafePrefs());
  });
}

// Handles store their node as an untyped pointer; this restores its libxml2 type.
xmlNodePtr AsXml(void* node) {
  return static_cast<xmlNodePtr>(node);
}

// The node kinds that may hold child nodes appended through AppendChild.
bool IsContainer(xmlNodePtr node) {
  return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE ||
         node->type == XML_DOCUMENT_FRAG_NODE;
}

// Appends text and CDATA of the descendants in document order, skipping comments and processing
// instructions, so <a>x<!--c-->y<b>z</b></a> gives "xyz". Entity references are followed into
// internal entities only, to a depth of 40 and while the output is below kMaxEntityText.
void AppendTextOf(xmlNodePtr node, std::string& out, int entity_depth) {
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    switch (child->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (child->content != nullptr) out.append(reinterpret_cast<const char*>(child->content));
        break;
      case XML_ELEMENT_NODE:
        AppendTextOf(child, out, entity_depth);
        break;
      case XML_ENTITY_REF_NODE: {
        // Only internal entities carry parsed content; external ones were never loaded.
        auto* entity = reinterpret_cast<xmlEntityPtr>(child->children);
        if (entity != nullptr && entity->etype == XML_INTERNAL_GENERAL_ENTITY &&
            entity_depth < 40 && out.size() < kMaxEntityText) {
          AppendTextOf(reinterpret_cast<xmlNodePtr>(entity), out, entity_depth + 1);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

namespace xml_detail {

// One parsed (or built) document and the nodes that were taken out of its tree or never put
// into it; they are freed with the document, so a handle never outlives its node.
struct DocumentState {
  explicit DocumentState(xmlDocPtr d) : doc(d) {}
  // Only orphans that are still without a parent are freed one by one: a reattached node belongs
  // to the tree, and an orphan's own descendants go with it. The set drops duplicates, since a
  // node can be recorded more than once, and the orphans are freed while the document still exists
  // because xmlFreeNode consults its owning document's name dictionary.
  ~DocumentState() {
    std::unordered_set<xmlNodePtr> roots;
    for (xmlNodePtr node : orphans) {
      if (node->parent == nullptr) roots.insert(node);
    }
    for (xmlNodePtr node : roots)
      xmlFreeNode(node);
    xmlFreeDoc(doc);
  }
  DocumentState(const DocumentState&) = delete;
  DocumentState& operator=(const DocumentState&) = delete;

  // Owned; freed by the destructor.
  xmlDocPtr doc;
  // May hold duplicates and nodes that were later linked back into the tree.
  std::vector<xmlNodePtr> orphans;
};

}  // namespace xml_detail

using xml_detail::DocumentState;

namespace {

// Without a document a new empty one is made, so a failed parse leaves an empty document rather
// than none.
std::shared_ptr<DocumentState> NewState(xmlDocPtr doc = nullptr) {
  if (doc == nullptr) doc = xmlNewDoc(X("1.0"));
  if (doc == nullptr) throw std::bad_alloc();
  return std::make_shared<DocumentState>(doc);
}

// Keeps the first message only; `user_data` is the string Select provides.
void RecordXPathError(void* user_data, xmlErrorPtr error) {
  auto* message = static_cast<std::string*>(user_data);
  if (message->empty() && error != nullptr && error->message != nullptr) *message = error->message;
}

// `make` turns each result node into a handle. Results that are not node sets (a number, a string)
// give an empty list.
template <typename MakeNode>
std::vector<XmlNode> Select(xmlDocPtr doc, xmlNodePtr context, const std::wstring& xpath,
                            MakeNode make) {
  InitialiseOnce();
  MessageScope scope;
  std::vector<XmlNode> nodes;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  if (ctx == nullptr) throw std::bad_alloc();
  std::string message;
  ctx->node = context;
  ctx->userData = &message;
  ctx->error = RecordXPathError;
  xmlXPathObjectPtr result = xmlXPathEvalExpression(X(ToUtf8(xpath)), ctx);
  // The context is freed before raising, since the exception leaves this function.
  if (result == nullptr) {
    xmlXPathFreeContext(ctx);
    Raise(L"The XPath expression [" + xpath + L"] is not valid: " + WithoutTrailingBreaks(message) +
          L".");
  }
  if (result->type == XPATH_NODESET && result->nodesetval != nullptr) {
    xmlNodeSetPtr set = result->nodesetval;
    nodes.reserve(set->nodeNr);
    for (int i = 0; i < set->nodeNr; ++i) {
      xmlNodePtr node = set->nodeTab[i];
      // Namespace nodes in a result are copies that xmlXPathFreeObject frees, so a handle to one
      // would dangle.
      if (node == nullptr || node->type == XML_NAMESPACE_DECL)
        continue;  // copies owned by the result
      nodes.push_back(make(node));
    }
  }
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
  return nodes;
}

// Names of letters, digits, "_", "-", ".", ":" or non-ASCII characters are read directly as
// attribute names; anything else, such as "@*" or "b/@id", is evaluated as XPath.
bool IsPlainName(std::wstring_view name) {
  if (name.empty()) return false;
  for (wchar_t c : name) {
    if (!(std::iswalnum(c) || c == L'_' || c == L'-' || c == L'.' || c == L':' || c > 0x7F))
      return false;
  }
  return true;
}

// A node linked as the last child without libxml2's merging of adjacent text nodes, which
// would free a node a handle still refers to.
void LinkLast(xmlNodePtr parent, xmlNodePtr child) {
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last;
  if (parent->last != nullptr) {
    parent->last->next = child;
  } else {
    parent->children = child;
  }
  parent->last = child;
}

// Each child is kept as an orphan, so a handle still referring to it stays valid until the
// document is freed.
void DetachChildren(DocumentState& state, xmlNodePtr node) {
  while (node->children != nullptr) {
    xmlNodePtr child = node->children;
    xmlUnlinkNode(child);
    state.orphans.push_back(child);
  }
}

void RequireNode(const void* node, const wchar_t* operation) {
  if (node == nullptr)
    Raise(std::wstring(L"Object required: ") + operation + L" on an empty node.");
}

}  // namespace

// ---- XmlNode ----

std::wstring XmlNode::Name() const {
  // For an element or attribute in a namespace with a prefix, the prefix is added, so "item" under
  // prefix "x" gives "x:item"; other kinds fall back to libxml2's node name.
  if (node_ == nullptr) return {};
  xmlNodePtr node = AsXml(node_);
  switch (node->type) {
    case XML_TEXT_NODE:
      return L"#text";
    case XML_CDATA_SECTION_NODE:
      return L"#cdata-section";
    case XML_COMMENT_NODE:
      return L"#comment";
    case XML_DOCUMENT_NODE:
      return L"#document";
    default:
      break;
  }
  std::wstring name = FromXml(node->name);
  if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns != nullptr &&
      node->ns->prefix != nullptr) {
    name = FromXml(node->ns->prefix) + L":" + name;
  }
  return name;
}

// Containers and attributes give the concatenated text of their descendants; leaf kinds give their
// own content; other kinds give empty text.
std::wstring XmlNode::Text() const {
  if (node_ == nullptr) return {};
  xmlNodePtr node = AsXml(node_);
  std::string out;
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
    case XML_ATTRIBUTE_NODE:
      AppendTextOf(node, out, 0);
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      if (node->content != nullptr) out = reinterpret_cast<const char*>(node->content);
      break;
    default:
      break;
  }
  return FromUtf8(out);
}

// A leading "@" is dropped before the plain-name test, so "@id" and "id" read the same attribute;
// a plain name on a node that is not an element gives empty text. Other names are run as XPath
// from this node with the "@" kept, returning the text of the first match.
std::wstring XmlNode::Attribute(const std::wstring& name) const {
  if (node_ == nullptr) return {};
  xmlNodePtr node = AsXml(node_);
  std::wstring_view plain = name;
  if (!plain.empty() && plain.front() == L'@') plain.remove_prefix(1);
  if (IsPlainName(plain)) {
    if (node->type != XML_ELEMENT_NODE) return {};
    xmlAttrPtr attr = xmlHasProp(node, X(ToUtf8(plain)));
    if (attr == nullptr) return {};
    return XmlNode(state_, attr).Text();
  }
  return SelectSingleNode(name).Text();
}

// Follows the same rules as Attribute: a plain name is checked on elements only, and other names
// are tested as XPath from this node.
bool XmlNode::HasAttribute(const std::wstring& name) const {
  if (node_ == nullptr) return false;
  xmlNodePtr node = AsXml(node_);
  std::wstring_view plain = name;
  if (!plain.empty() && plain.front() == L'@') plain.remove_prefix(1);
  if (IsPlainName(plain)) {
    return node->type == XML_ELEMENT_NODE && xmlHasProp(node, X(ToUtf8(plain))) != nullptr;
  }
  return !SelectSingleNode(name).IsNull();
}

std::vector<XmlNode> XmlNode::SelectNodes(const std::wstring& xpath) const {
  if (node_ == nullptr) return {};
  // Each handle shares this node's state, which keeps the document alive.
  return Select(state_->doc, AsXml(node_), xpath, [&](xmlNodePtr n) { return XmlNode(state_, n); });
}

XmlNode XmlNode::SelectSingleNode(const std::wstring& xpath) const {
  // Evaluates the whole expression and keeps the first node in document order.
  std::vector<XmlNode> nodes = SelectNodes(xpath);
  return nodes.empty() ? XmlNode() : nodes.front();
}

XmlNode XmlNode::ParentNode() const {
  if (node_ == nullptr) return {};
  xmlNodePtr parent = AsXml(node_)->parent;
  return parent == nullptr ? XmlNode() : XmlNode(state_, parent);
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
  std::vector<XmlNode> nodes;
  if (node_ == nullptr) return nodes;
  xmlNodePtr node = AsXml(node_);
  // An attribute's children are its text nodes; kinds other than containers and attributes have
  // none.
  if (!IsContainer(node) && node->type != XML_ATTRIBUTE_NODE) return nodes;
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    nodes.push_back(XmlNode(state_, child));
  }
  return nodes;
}

// Replacing an element's or attribute's text detaches all its children as orphans and adds one
// text node, or none when the text is empty. Text, CDATA and comment nodes have their content
// replaced in place; other kinds raise.
void XmlNode::SetText(const std::wstring& text) {
  RequireNode(node_, L"SetText");
  xmlNodePtr node = AsXml(node_);
  std::string utf8 = ToUtf8(text);
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: {
      DetachChildren(*state_, node);
      if (!utf8.empty()) {
        xmlNodePtr child = xmlNewDocTextLen(state_->doc, X(utf8), static_cast<int>(utf8.size()));
        if (child == nullptr) throw std::bad_alloc();
        LinkLast(node, child);
      }
      break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
      xmlNodeSetContentLen(node, X(utf8), static_cast<int>(utf8.size()));
      break;
    default:
      Raise(L"The text of a " + Name() + L" node cannot be set.");
  }
}

// A CDATA section cannot contain "]]>", so the text is split after each "]]", and the next section
// starts with ">": "a]]>b" becomes "a]]" and ">b". Empty text adds one empty section.
void XmlNode::AppendCData(const std::wstring& text) {
  RequireNode(node_, L"AppendCData");
  xmlNodePtr node = AsXml(node_);
  if (node->type != XML_ELEMENT_NODE) Raise(L"A CDATA section can only be added to an element.");
  std::string utf8 = ToUtf8(text);
  size_t start = 0;
  while (true) {
    size_t end = utf8.find("]]>", start);
    size_t length = end == std::string::npos ? utf8.size() - start : end + 2 - start;
    xmlNodePtr section = xmlNewCDataBlock(state_->doc, X(utf8) + start, static_cast<int>(length));
    if (section == nullptr) throw std::bad_alloc();
    LinkLast(node, section);
    if (end == std::string::npos) break;
    start = end + 2;
  }
}

// The name is validated without namespaces. An existing attribute is rewritten through SetText,
// which leaves its old text node as an orphan.
void XmlNode::SetAttribute(const std::wstring& name, const std::wstring& value) {
  RequireNode(node_, L"SetAttribute");
  xmlNodePtr node = AsXml(node_);
  if (node->type != XML_ELEMENT_NODE) Raise(L"Only an element has attributes.");
  std::string utf8_name = ToUtf8(name);
  if (xmlValidateName(X(utf8_name), 0) != 0)
    Raise(L"The name [" + name + L"] is not a valid attribute name.");
  xmlAttrPtr existing = xmlHasProp(node, X(utf8_name));
  if (existing != nullptr) {
    XmlNode(state_, existing).SetText(value);
  } else if (xmlNewProp(node, X(utf8_name), X(ToUtf8(value))) == nullptr) {
    throw std::bad_alloc();
  }
}

// Returns the handle of the node that ends up in this tree: the child itself when it belongs to
// this document, otherwise a deep copy, leaving the original untouched.
XmlNode XmlNode::AppendChild(const XmlNode& child) {
  RequireNode(node_, L"AppendChild");
  RequireNode(child.node_, L"AppendChild");
  xmlNodePtr parent = AsXml(node_);
  xmlNodePtr node = AsXml(child.node_);
  if (!IsContainer(parent)) Raise(L"A " + Name() + L" node cannot have children.");
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      break;
    default:
      Raise(L"A " + child.Name() + L" node cannot be appended.");
  }
  // Appending the existing root element again is allowed and moves it to the end.
  if (parent->type == XML_DOCUMENT_NODE && node->type == XML_ELEMENT_NODE) {
    xmlNodePtr root = xmlDocGetRootElement(state_->doc);
    if (root != nullptr && root != node)
      Raise(L"Only one top level element is allowed in an XML document.");
  }
  if (child.state_ != state_) {
    xmlNodePtr copy = xmlDocCopyNode(node, state_->doc, 1);
    if (copy == nullptr) throw std::bad_alloc();
    LinkLast(parent, copy);
    return XmlNode(state_, copy);
  }
  // Walking up from the parent finds the node only when it is the parent itself or one of its
  // ancestors, which would create a cycle.
  for (xmlNodePtr up = parent; up != nullptr; up = up->parent) {
    if (up == node) Raise(L"A node cannot be appended to itself or to a node below it.");
  }
  // A node created by CreateElement has no parent and is already recorded as an orphan; a node
  // moved within its own parent ends up as the last child.
  if (node->parent != nullptr) {
    xmlUnlinkNode(node);
    state_->orphans.push_back(node);  // freed with the document should it stay out of the tree
  }
  LinkLast(parent, node);
  return child;
}

// The document node serializes with an XML declaration in UTF-8; other nodes are dumped alone,
// without indentation or formatting.
std::wstring XmlNode::Xml() const {
  if (node_ == nullptr) return {};
  xmlNodePtr node = AsXml(node_);
  if (node->type == XML_DOCUMENT_NODE) {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(state_->doc, &mem, &size, "UTF-8");
    std::wstring text = mem == nullptr
                            ? std::wstring()
                            : FromUtf8(std::string_view(reinterpret_cast<char*>(mem), size));
    xmlFree(mem);
    return text;
  }
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) throw std::bad_alloc();
  xmlNodeDump(buffer, state_->doc, node, 0, 0);
  std::wstring text =
      FromUtf8(std::string_view(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                static_cast<size_t>(xmlBufferLength(buffer))));
  xmlBufferFree(buffer);
  return text;
}

// ---- XmlDocument ----

struct XmlDocument::Impl {
  // Replaced by every Load, LoadXml or transformation into this document; handles to the old state
  // keep that state alive.
  std::shared_ptr<DocumentState> state;
  XmlParseError error;
};

// Starts with an empty document, so DocumentElement, CreateElement and the others work before any
// load.
XmlDocument::XmlDocument() : impl_(std::make_shared<Impl>()) {
  InitialiseOnce();
  impl_->state = NewState();
}

// A file that cannot be read is reported as XML_IO_LOAD_ERROR with no parse attempted. The state
// is replaced in every case, so a failed load leaves an empty document, and the error's Url is set
// either way.
bool XmlDocument::Load(const std::wstring& path) {
  InitialiseOnce();
  MessageScope scope;
  std::string narrow = ToUtf8(path);
  bool ok = false;
  std::string bytes = ReadFileBytes(narrow, ok);
  ParseResult parsed;
  if (!ok) {
    parsed.error.ErrorCode = XML_IO_LOAD_ERROR;
    parsed.error.Reason = L"The file cannot be opened.";
  } else {
    parsed = ParseBytes(bytes, narrow, nullptr);
  }
  parsed.error.Url = path;
  impl_->state = NewState(parsed.doc);
  impl_->error = std::move(parsed.error);
  return impl_->error.ErrorCode == 0;
}

// The text is converted to UTF-8 and parsed as UTF-8 with XML_PARSE_IGNORE_ENC, so an encoding
// named in its declaration cannot make the parser reread the bytes differently.
bool XmlDocument::LoadXml(const std::wstring& text) {
  InitialiseOnce();
  MessageScope scope;
  ParseResult parsed = ParseBytes(ToUtf8(text), {}, "UTF-8", nullptr, XML_PARSE_IGNORE_ENC);
  impl_->state = NewState(parsed.doc);
  impl_->error = std::move(parsed.error);
  return impl_->error.ErrorCode == 0;
}

// The error of the latest Load or LoadXml; a successful transformation into this document clears
// it.
const XmlParseError& XmlDocument::ParseError() const {
  return impl_->error;
}

// The document itself as a node, through which the document-level calls below work.
XmlNode XmlDocument::AsNode() const {
  return XmlNode(impl_->state, reinterpret_cast<xmlNodePtr>(impl_->state->doc));
}

XmlNode XmlDocument::DocumentElement() const {
  xmlNodePtr root = xmlDocGetRootElement(impl_->state->doc);
  return root == nullptr ? XmlNode() : XmlNode(impl_->state, root);
}

// The new element has no namespace and stays outside the tree, recorded as an orphan, until it is
// appended.
XmlNode XmlDocument::CreateElement(const std::wstring& name) {
  std::string utf8 = ToUtf8(name);
  if (xmlValidateName(X(utf8), 0) != 0)
    Raise(L"The name [" + name + L"] is not a valid element name.");
  xmlNodePtr node = xmlNewDocNode(impl_->state->doc, nullptr, X(utf8), nullptr);
  if (node == nullptr) throw std::bad_alloc();
  impl_->state->orphans.push_back(node);
  return XmlNode(impl_->state, node);
}

XmlNode XmlDocument::AppendChild(const XmlNode& child) {
  return AsNode().AppendChild(child);
}

std::vector<XmlNode> XmlDocument::SelectNodes(const std::wstring& xpath) const {
  return AsNode().SelectNodes(xpath);
}

XmlNode XmlDocument::SelectSingleNode(const std::wstring& xpath) const {
  return AsNode().SelectSingleNode(xpath);
}

std::wstring XmlDocument::Xml() const {
  return AsNode().Xml();
}

void XmlDocument::Save(const std::wstring& path) const {
  // Write errors are checked only once the file is closed, so one check covers opening, writing
  // and flushing.
  std::string bytes = ToUtf8(Xml());
  std::ofstream out(ToUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw EngineError(kInvalidCallError, kSource, L"The file [" + path + L"] cannot be written.");
}

// On failure the result document is left unchanged; on success it owns the output, and its parse
// error is cleared.
void XmlDocument::TransformNodeToObject(const XmlDocument& stylesheet, XmlDocument& result) const {
  InitialiseOnce();
  MessageScope scope;
  // The style sheet is copied because a compiled style sheet owns its document and frees it with
  // itself.
  xmlDocPtr sheet_doc = xmlCopyDoc(stylesheet.impl_->state->doc, 1);
  if (sheet_doc == nullptr) throw std::bad_alloc();
  xsltStylesheetPtr sheet = xsltParseStylesheetDoc(sheet_doc);
  // When compilation fails, the copy still belongs to this function and is freed here.
  if (sheet == nullptr) {
    xmlFreeDoc(sheet_doc);
    Raise(L"The style sheet cannot be compiled: " + scope.Text());
  }
  // Each transformation gets its own restrictions on top of the defaults set by InitialiseOnce.
  xsltSecurityPrefsPtr prefs = NewSafePrefs();
  xsltTransformContextPtr context = xsltNewTransformContext(sheet, impl_->state->doc);
  if (context == nullptr) {
    xsltFreeSecurityPrefs(prefs);
    xsltFreeStylesheet(sheet);
    throw std::bad_alloc();
  }
  xsltSetCtxtSecurityPrefs(prefs, context);
  xsltSetTransformErrorFunc(context, nullptr, CollectGenericMessage);
  xmlDocPtr output =
      xsltApplyStylesheetUser(sheet, impl_->state->doc, nullptr, nullptr, nullptr, context);
  // A processor that hit an error or was stopped can still return a document, so its state is
  // checked as well.
  bool failed = output == nullptr || context->state == XSLT_STATE_ERROR ||
                context->state == XSLT_STATE_STOPPED;
  // Everything is freed before any raise, since the exception leaves this function.
  xsltFreeTransformContext(context);
  xsltFreeSecurityPrefs(prefs);
  xsltFreeStylesheet(sheet);
  if (failed) {
    if (output != nullptr) xmlFreeDoc(output);
    Raise(L"The transformation failed: " + scope.Text());
  }
  result.impl_->state = NewState(output);
  result.impl_->error = {};
}

XmlDocument XmlDocument::Transform(const XmlDocument& stylesheet) const {
  // The output goes to a new document, leaving this one and the style sheet unchanged.
  XmlDocument result;
  TransformNodeToObject(stylesheet, result);
  return result;
}

}  // namespace quillet
