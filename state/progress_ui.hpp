// Small helpers of the task and achievement pop-ups: looked-up texts, showing
// and hiding parts of a row, and the active scene's name. Each takes a
// reference that may be empty (a row the designer left without that part).
#pragma once

#include <string>

#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk::progress_ui {

// The display text of `key` in the loaded language (the key itself without a
// language table), with the font of `t` set for it.
std::string localized(const std::string& key, eng::Text* t);

void setText(const eng::Ref<eng::Text>& t, const std::string& value);
// The text on an object (a badge).
void setText(const eng::Ref<eng::Object>& o, const std::string& value);
void show(const eng::Ref<eng::Object>& o, bool shown);
void setSprite(const eng::Ref<eng::Image>& image, const eng::Sprite& sprite);

// Fills every looked-up label below `root` again (after a language change).
void relocalize(eng::Object* root);

std::string activeSceneName();

}  // namespace fk::progress_ui
