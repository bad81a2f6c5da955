// The class table of the engine library: its four public classes with their identifiers,
// ProgIDs and factories, as its entry points register and serve them.
#pragma once

#include <span>

#include "platform/component/object.h"

namespace quillet {

std::span<const ClassEntry> VelloranClasses();

}  // namespace quillet
