/*
 * Holds the engine library's class table in a function-local static array, so each call returns a
 * span over the same four entries, each joining a class identifier and ProgID with a description
 * and the factory maker for its object class.
 */
#include "engine/component/velloran_classes.h"

#include "engine/component/attributes_object.h"
#include "engine/component/html_generator_object.h"
#include "engine/component/parser_object.h"

namespace quillet {

std::span<const ClassEntry> VelloranClasses() {
  static const ClassEntry kClasses[] = {
      {kParserClsid, kParserProgId, L"Velloran batch parser", &MakeClassFactory<ParserObject>},
      {kHTMLGeneratorClsid, kHTMLGeneratorProgId, L"Velloran HTML generator",
       &MakeClassFactory<HTMLGeneratorObject>},
      {kAttributesClsid, kAttributesProgId,
       L"A collection of Attribute.  Used for SessionVariables",
       &MakeClassFactory<AttributesObject>},
      {kAttributeItemClsid, kAttributeItemProgId, L"A Key Value structure",
       &MakeClassFactory<AttributeItemObject>},
  };
  return kClasses;
}

}  // namespace quillet
