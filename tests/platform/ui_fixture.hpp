// Shared set-up of the UI tests: a driver on the test content with a folder of
// real pictures of known sizes, a log behaviour that records what the controls
// call (with the sender), and small builders for UI objects made in code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/ui.hpp"
#include "png_file.hpp"
#include "support/engine_test.hpp"

namespace ui_testing {

// Records calls as "Method arg from /Sender #siblingIndex" (no sender: "from -").
class UiTestLog : public eng::Behaviour {
public:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void note(const std::string& what) {
        std::string from = " from -";
        if (eng::Object* s = eng::ui::currentSender()) from = " from " + s->path() + " #" + std::to_string(s->siblingIndex());
        lines().push_back(what + from);
    }
    void Clicked(int n) { note("Clicked " + std::to_string(n)); }
    void Named(const std::string& s) { note("Named " + s); }
    void Value(float v) { note("Value " + std::to_string(v)); }
    void Flag(bool b) { note(std::string("Flag ") + (b ? "true" : "false")); }
    void Plain() { note("Plain"); }
    void onTap() override { lines().push_back("tap " + object().path()); }
    void onBecameVisible() override { lines().push_back("visible " + object().name()); }
    void onBecameInvisible() override { lines().push_back("invisible " + object().name()); }
    static void describe(eng::TypeBuilder<UiTestLog>& t) {
        t.method("Clicked", &UiTestLog::Clicked);
        t.method("Named", &UiTestLog::Named);
        t.method("Value", &UiTestLog::Value);
        t.method("Flag", &UiTestLog::Flag);
        t.method("Plain", &UiTestLog::Plain);
    }
};

using platform_tests::writePng;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        eng::DriverOptions o = testing_support::testContent();
        if (!registered) eng::registry().add<UiTestLog>("UiTestLog");
        registered = true;
        std::random_device rd;
        assets_ = std::filesystem::temp_directory_path() / ("fk-ui-" + std::to_string(rd()));
        std::filesystem::create_directories(assets_ / "pictures");
        writePng(assets_ / "pictures" / "wide.png", 64, 32, 0xff0000ff);
        o.assetRoots = {assets_};
        o.screen = screen();
        driver_ = std::make_unique<eng::TestDriver>(o);
        UiTestLog::lines().clear();
    }
    void TearDown() override {
        driver_.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    virtual eng::Vec2 screen() const { return {1920, 1080}; }

    eng::TestDriver& d() { return *driver_; }
    eng::Object* find(const std::string& path) { return d().find(path); }
    std::vector<std::string>& log() { return UiTestLog::lines(); }
    const eng::DrawList& frame() { return d().backend().drawList(); }
    const eng::DrawBatch* batchOf(const std::string& path) {
        for (const auto& b : frame().batches())
            if (b.source() == path) return &b;
        return nullptr;
    }

    // A canvas in the active scene (load a scene first).
    eng::Canvas* canvas(const std::string& name = "Canvas", int order = 0) {
        eng::Object* o = eng::createObject(name);
        auto* c = o->add<eng::Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // A UI rectangle under a parent.
    static eng::RectTransform* rect(eng::Object* parent, const std::string& name, eng::Vec2 anchorMin, eng::Vec2 anchorMax,
                                    eng::Vec2 pivot, eng::Vec2 pos, eng::Vec2 size) {
        eng::Object* o = eng::createObject(name, parent);
        auto* rt = o->add<eng::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // A box of a size whose top-left corner is at (x, y) from the parent's top-left, y down.
    static eng::RectTransform* box(eng::Object* parent, const std::string& name, eng::Vec2 topLeft, eng::Vec2 size) {
        return rect(parent, name, {0, 1}, {0, 1}, {0, 1}, {topLeft.x, -topLeft.y}, size);
    }

    std::filesystem::path assets_;

private:
    std::unique_ptr<eng::TestDriver> driver_;
};

inline std::string str(const eng::Rect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " + std::to_string(r.h) + "}";
}

inline ::testing::AssertionResult near(eng::Rect a, eng::Rect b, float eps = 0.01f) {
    if (std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.w - b.w) < eps && std::abs(a.h - b.h) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << str(a) << ", want " << str(b);
}

}  // namespace ui_testing
