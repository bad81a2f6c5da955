/*
 * Keeps one process-wide configuration document and one style-sheet document in a function-local
 * static, and builds the XML readers on them. GetXMLDOM or LoadXMLFile creates the configuration
 * document. The readers select nodes from it and return empty results when it is absent, and
 * TransformNodes reloads the shared style-sheet document on every call. Each public operation
 * except the loaders and AddElement runs inside WithErrorContext with a "modXMLHelper::<op>::"
 * prefix, and the loaders raise through RaiseLoggedError. ReleaseXMLDOM drops only the
 * configuration document.
 */
#include "engine/frame/xml_helper.h"

#include "engine/analysis/masking.h"
#include "engine/analysis/morvane_tag.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/frame/process_pre.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The error number raised for both the XML and the XSL parse failures.
constexpr int32_t kLoadErrorNumber = 5;

struct XmlHelperState {
  std::optional<XmlDocument> config;
  std::optional<XmlDocument> transform;
};

XmlHelperState& State() {
  // Built on first use and shared by every caller for the life of the process.
  static XmlHelperState state;
  return state;
}

// For example Context(L"LoadXMLFile") gives "modXMLHelper::LoadXMLFile::".
std::wstring Context(std::wstring_view operation) {
  std::wstring context = L"modXMLHelper::";
  context += operation;
  context += L"::";
  return context;
}

// The parse-error description the two loaders share.
std::wstring LoadErrorText(std::wstring_view kind, std::wstring_view path,
                           const XmlParseError& error) {
  std::wstring text = L"Error loading ";
  text += kind;
  text += L" file [";
  text += path;
  text += L"].  Error occured at line [";
  text += ToText(error.Line);
  text += L"], with the description of [";
  text += error.Reason;
  text += L"], and source code of [";
  text += error.SourceText;
  text += L"].";
  return text;
}

// The first node `xpath` selects in the configuration document, or the null node.
XmlNode FirstConfigNode(std::wstring_view xpath) {
  const std::optional<XmlDocument>& config = State().config;
  // With no configuration document this returns a default node, which GetElementValue tests with
  // IsNull.
  if (!config) return {};
  return config->SelectSingleNode(std::wstring(xpath));
}

std::vector<XmlNode> ConfigNodes(std::wstring_view xpath) {
  const std::optional<XmlDocument>& config = State().config;
  if (!config) return {};
  return config->SelectNodes(std::wstring(xpath));
}

}  // namespace

std::optional<XmlDocument> ConfigDocument() {
  return State().config;
}
std::optional<XmlDocument> TransformDocument() {
  return State().transform;
}

// With force_new and an existing document, a fresh document is returned but the stored one stays.
// Without a stored document the new one is also stored, whatever force_new says.
XmlDocument GetXMLDOM(bool force_new) {
  XmlHelperState& state = State();
  if (state.config && !force_new) return *state.config;
  XmlDocument document;
  if (!state.config) state.config = document;
  return document;
}

void LoadXMLFile(std::wstring_view path) {
  // If there is no configuration document yet, GetXMLDOM(false) creates and stores one before
  // loading.
  XmlDocument document = State().config ? *State().config : GetXMLDOM(false);
  const std::wstring file = NormalizePath(path);
  // Loads the resolved path when ResolvePath finds one, otherwise the normalized path itself.
  if (!document.Load(ResolvePath(file).value_or(file))) {
    // The message reports the path as passed in, not the normalized or resolved one.
    RaiseLoggedError(kLoadErrorNumber, Context(L"LoadXMLFile"),
                     LoadErrorText(L"XML", path, document.ParseError()));
  }
}

void LoadXSLFile(std::wstring_view name) {
  XmlHelperState& state = State();
  // Created once; later calls load the new style sheet into the same document.
  if (!state.transform) state.transform = XmlDocument();
  // Plain concatenation: the name is appended to InstallFolder() with no separator added here.
  const std::wstring path = InstallFolder() + NormalizePath(name);
  if (!state.transform->Load(path)) {
    RaiseLoggedError(kLoadErrorNumber, Context(L"LoadXSLFile"),
                     LoadErrorText(L"XSL", path, state.transform->ParseError()));
  }
}

void ReleaseXMLDOM() {
  State().config.reset();
}

XmlNode TransformNodes(std::wstring_view stylesheet_name, std::wstring_view xpath,
                       const XmlDocument* document) {
  return WithErrorContext(Context(L"TransformNodes"), L"$", [&]() -> XmlNode {
    // Checked before the style sheet is loaded, so without a configuration document no XSL is read
    // at all.
    if (!State().config) return {};
    XmlDocument result;
    LoadXSLFile(stylesheet_name);
    // A null `document` means the configuration document is transformed.
    const XmlDocument& source = document != nullptr ? *document : *State().config;
    source.TransformNodeToObject(*State().transform, result);
    return result.SelectSingleNode(std::wstring(xpath));
  });
}

std::wstring GetElementValue(std::wstring_view xpath) {
  return WithErrorContext(Context(L"GetElementValue"), L"$", [&]() -> std::wstring {
    const XmlNode node = FirstConfigNode(xpath);
    if (node.IsNull()) return {};
    std::wstring text = Trim(node.Text());
    // Order matters: the text is trimmed first, then PRE sections are rewritten, then SQL sections
    // unwrapped.
    ProcessPRE(text);
    ProcessMorvaneTag(text, L"SQL");
    return text;
  });
}

std::wstring GetAttributeValue(std::wstring_view xpath, std::wstring_view attribute) {
  return WithErrorContext(Context(L"GetAttributeValue"), L"$", [&]() -> std::wstring {
    return FirstConfigNode(xpath).Attribute(std::wstring(attribute));
  });
}

bool GetBooleanAttributeValue(std::wstring_view xpath, std::wstring_view attribute,
                              bool default_value) {
  return WithErrorContext(Context(L"GetBooleanAttributeValue"), L"$", [&]() -> bool {
    const XmlNode node = FirstConfigNode(xpath);
    const std::wstring name(attribute);
    // A missing node or attribute gives the default; any present text other than "true" or "yes"
    // (any case) gives false, even when the default is true.
    if (node.IsNull() || !node.HasAttribute(name)) return default_value;
    const std::wstring value = LCase(node.Attribute(name));
    return value == L"true" || value == L"yes";
  });
}

Attributes GetAttributeValues(std::wstring_view xpath, std::wstring_view value_attribute) {
  return WithErrorContext(Context(L"GetAttributeValues"), L"$", [&]() -> Attributes {
    Attributes values;
    const std::wstring value_name(value_attribute);
    for (const XmlNode& node : ConfigNodes(xpath)) {
      const std::wstring key = node.Attribute(L"@Name");
      // Nodes whose "@Name" is empty are skipped just like nodes without one.
      if (!key.empty()) values.Add(key, node.Attribute(value_name));
    }
    return values;
  });
}

Attributes GetSplitableAttributeValues(std::wstring_view xpath, std::wstring_view separator,
                                       std::wstring_view first_attribute,
                                       std::wstring_view second_attribute) {
  return WithErrorContext(Context(L"GetSplitableAttributeValues"), L"$", [&]() -> Attributes {
    Attributes values;
    const std::wstring first_name(first_attribute), second_name(second_attribute);
    for (const XmlNode& node : ConfigNodes(xpath)) {
      const std::wstring key = node.Attribute(L"@Name");
      if (key.empty()) continue;
      std::wstring value = node.Attribute(first_name);
      // For example first "a", separator ";" and second "b" give the value "a;b".
      value += separator;
      value += node.Attribute(second_name);
      values.Add(key, value);
    }
    return values;
  });
}

void GetAttributeValueList(std::wstring_view xpath, std::wstring_view key_attribute,
                           std::wstring_view value_attribute, Attributes& target) {
  WithErrorContext(Context(L"GetAttributeValueList"), L"$", [&] {
    const std::wstring key_name(key_attribute), value_name(value_attribute);
    for (const XmlNode& node : ConfigNodes(xpath)) {
      // Both attributes must exist; pairs are added to the caller's collection, which is not
      // cleared first.
      if (node.HasAttribute(key_name) && node.HasAttribute(value_name)) {
        target.Add(node.Attribute(key_name), node.Attribute(value_name));
      }
    }
  });
}

XmlNode AddElement(XmlNode& parent, std::wstring_view name, std::wstring_view text,
                   bool force_cdata) {
  try {
    if (!State().config) {
      throw EngineError(kInvalidCallError, L"modXMLHelper",
                        L"There is no configuration document to add an element to.");
    }
    XmlNode element = State().config->CreateElement(std::wstring(name));
    // Empty text leaves the new element with no text node at all.
    if (!text.empty()) SetElementText(element, text, force_cdata);
    return parent.AppendChild(element);
  } catch (...) {
    // The element name goes after the description, which the shared helper does not do.
    const EngineError e = CurrentError();
    // For example a failure with description "D" for name "x" is raised again as
    // "modXMLHelper::AddElement::$D$ Name: x", keeping the original number, source and help data.
    std::wstring description = Context(L"AddElement");
    description += L"$";
    description += e.Description();
    description += L"$ Name: ";
    description += name;
    RaiseLoggedError(e.Number(), e.Source(), description, e.HelpFile(), e.HelpContext());
  }
}

void SetElementText(XmlNode& element, std::wstring_view text, bool force_cdata) {
  // Uses the "AddElement" label, so failures here report as AddElement.
  WithErrorContext(Context(L"AddElement"), L"$", [&] {
    const std::wstring unmasked = UnmaskCommentDelimiters(text);
    // The test for markup characters looks at the text before unmasking, not at what is stored.
    if (force_cdata || text.find_first_of(L"<>&") != std::wstring_view::npos) {
      element.AppendCData(unmasked);
    } else {
      element.SetText(unmasked);
    }
  });
}

void ResetXMLHelperForTesting() {
  // Clears both documents so each test starts without configuration or style sheet.
  State().config.reset();
  State().transform.reset();
}

}  // namespace quillet
