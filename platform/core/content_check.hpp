// The content check: loads every scene and template in the content folder,
// resolves every reference, method name and asset, checks the build list, the
// sorting layers, the font table and whatever the game adds, and reports each
// problem.
#pragma once

#include <functional>

#include "platform/core/engine.hpp"

namespace eng {

// Returns the problems found (empty when the content is clean) and logs them.
// An error logged by the loaders during the check counts as a problem too.
ContentReport checkAllContent(Engine& engine);

// A further check of the game's own content files (say, its text tables).
void addContentCheck(std::function<void(Engine&, ContentReport&)> check);

}  // namespace eng
