// The UI module: canvases, rectangles, graphics, controls, scroll views, layout
// and pointer routing.
#pragma once

#include "platform/ui/canvas.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
