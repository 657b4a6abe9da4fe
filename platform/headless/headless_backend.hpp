// The backend for tests and --headless runs: no window, a fixed frame time, and
// input events that the test driver queues.
#pragma once

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/draw/draw_list.hpp"

namespace eng {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Vec2 screen = {1920, 1080}, double frameTime = 1.0 / 60.0) : screen_(screen), frameTime_(frameTime) {}

    void pollEvents(std::vector<InputEvent>& out) override {
        out.insert(out.end(), queued_.begin(), queued_.end());
        queued_.clear();
    }
    double frameSeconds() override { return frameTime_; }
    Vec2 screenSize() const override { return screen_; }
    void render(Engine& engine) override;
    bool headless() const override { return true; }

    void queue(InputEvent e) { queued_.push_back(e); }
    void setScreenSize(Vec2 s) { screen_ = s; }
    double frameTime() const { return frameTime_; }

    // Hook for drawing modules: the headless draw list is built by whoever registers here.
    void setRenderHook(std::function<void(Engine&)> hook) { renderHook_ = std::move(hook); }

    // What the last frame drew, as the window would draw it. Built on the first
    // request after each frame, so runs that never look pay nothing for it.
    const DrawList& drawList();

private:
    Vec2 screen_;
    double frameTime_;
    std::vector<InputEvent> queued_;
    std::function<void(Engine&)> renderHook_;
    Engine* engine_ = nullptr;
    bool listStale_ = true;
    DrawList list_;
};

}  // namespace eng
