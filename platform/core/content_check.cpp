#include "platform/core/content_check.hpp"

#include "platform/core/log.hpp"

namespace eng {

ContentReport checkAllContent(Engine& engine) {
    ContentReport all;
    auto add = [&all](const ContentReport& r) { all.errors.insert(all.errors.end(), r.errors.begin(), r.errors.end()); };
    SceneManager& scenes = engine.scenes();
    for (const auto& name : scenes.buildList())
        if (!scenes.sceneExists(name)) all.errors.push_back("scenes/build.json: scene '" + name + "' has no file");
    for (const auto& name : scenes.sceneNames()) add(scenes.checkScene(name));
    for (const auto& name : scenes.templateNames()) add(scenes.checkTemplate(name));
    for (const auto& e : all.errors) logError(e);
    return all;
}

}  // namespace eng
