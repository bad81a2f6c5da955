#include "engine/elements/inline_html_parser.h"

#include "engine/common/attributes.h"
#include "engine/elements/link_method_resolver.h"

namespace quillet {

InlineHTMLParser::InlineHTMLParser() : resolved_variables_(std::make_shared<Attributes>()) {}

InlineHTMLParser::~InlineHTMLParser() = default;

void InlineHTMLParser::SetResolvedVariables(std::shared_ptr<Attributes> variables) {
  resolved_variables_ = variables ? std::move(variables) : std::make_shared<Attributes>();
}

}  // namespace quillet
