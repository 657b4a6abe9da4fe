// The content check: loads every scene and template in the content folder,
// resolves every reference, method name and asset, and reports each problem.
#pragma once

#include "platform/core/engine.hpp"

namespace eng {

// Returns the problems found (empty when the content is clean) and logs them.
ContentReport checkAllContent(Engine& engine);

}  // namespace eng
