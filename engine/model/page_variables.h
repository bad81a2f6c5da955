// The six collections of request and state variable names found in one page: keys are the
// names (a Tab in front of a name read from a complete call), values the descriptions that
// documentation tags add. The page object keeps the collections it was given, so they are
// shared and a new set is made for every page.
#pragma once

#include <memory>

#include "engine/common/attributes.h"

namespace quillet {

struct PageVariables {
  std::shared_ptr<Attributes> SessionVariables;      // Session(...), Session.Contents(...)
  std::shared_ptr<Attributes> ApplicationVariables;  // Application(...)
  std::shared_ptr<Attributes> CookieKeys;            // Request.Cookies, Response.Cookies
  std::shared_ptr<Attributes> FormVariables;         // Request.Form(...)
  std::shared_ptr<Attributes> QueryStringVariables;  // Request.QueryString(...)
  std::shared_ptr<Attributes> RequestVariables;      // Request(...), .Item, .Params

  // Six new, empty collections with default settings.
  static PageVariables New() {
    return PageVariables{std::make_shared<Attributes>(), std::make_shared<Attributes>(),
                         std::make_shared<Attributes>(), std::make_shared<Attributes>(),
                         std::make_shared<Attributes>(), std::make_shared<Attributes>()};
  }
};

}  // namespace quillet
