#include "state/loading.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/progress_ui.hpp"

namespace fk {

void loading::awake() {
    // Kept for the run: the copy that the first scene brought wins.
    if (_loading && _loading.get() != this) {
        eng::destroy(&object());
        return;
    }
    _loading = this;
    object().keepAcrossLoads();
}

void loading::start() {
    if (object().destroyPending()) return;  // a later copy on its way out
    _loading = this;
}

void loading::onDisable() {
    // Switching the overlay off stops its routine; the next change may go ahead.
    running_ = false;
}

eng::Object* loading::cover() const { return object().child(0); }

void loading::LoadScene() {
    if (running_) {
        eng::logWarning("loading: already changing scenes; '", SceneName, "' ignored");
        return;
    }
    eng::Engine& e = eng::engine();
    if (!e.scenes().sceneExists(SceneName)) {
        eng::logError("loading: no scene named '", SceneName, "'; staying in '", e.scenes().activeName(), "'");
        if (eng::Object* c = cover()) c->setActive(false);
        return;
    }
    if (!object().activeInHierarchy()) {
        eng::logError("loading: the overlay is switched off; '", SceneName, "' not loaded");
        return;
    }
    running_ = true;
    startRoutine(ShowAndLoad(SceneName));
}

void loading::showTip() {
    if (tips.empty()) return;
    int picked = eng::engine().random.range(0, static_cast<int>(tips.size()));
    for (auto& tip : tips)
        if (tip) tip->setEnabled(false);
    if (tips[picked]) tips[picked]->setEnabled(true);
}

eng::Routine loading::ShowAndLoad(std::string sceneName) {
    if (eng::Object* c = cover()) {
        c->setActive(true);
        // The overlay lives for the run: its texts follow the language chosen since.
        progress_ui::relocalize(c);
    }
    showTip();
    co_await eng::seconds(CoverSeconds);
    // The overlay outlives the scene change, so this routine sees the load through.
    auto load = eng::engine().scenes().loadInBackground(sceneName);
    co_await eng::until([load] { return load->done; });
    if (load->failed) eng::logError("loading: '", sceneName, "' failed: ", load->error);
    if (eng::Object* c = cover()) c->setActive(false);
    running_ = false;
}

void loading::describe(eng::TypeBuilder<loading>& t) {
    t.field("SceneName", &loading::SceneName);
    t.field("tips", &loading::tips);
    t.method("LoadScene", &loading::LoadScene);
}

}  // namespace fk
