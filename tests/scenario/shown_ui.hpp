// Walks what the screen's canvases show, in the order they are drawn: the
// canvases by their draw layer, each laid out first, then its objects in
// draw order.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/ui/canvas.hpp"

namespace scenario_tests {

// enter returns false to skip an object's children.
inline void walkShownUi(const std::function<bool(const eng::Canvas&, const eng::UiNode&)>& enter) {
    std::vector<eng::Canvas*> canvases = eng::findAll<eng::Canvas>(false);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](eng::Canvas* a, eng::Canvas* b) { return a->drawLayer() < b->drawLayer(); });
    for (eng::Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        canvas->layout();
        canvas->walk([&](const eng::UiNode& node) { return enter(*canvas, node); });
    }
}

}  // namespace scenario_tests
