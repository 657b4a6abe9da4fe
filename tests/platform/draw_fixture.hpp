// Shared set-up of the drawing tests: a temporary folder of pictures with known
// sizes (real PNG files), a driver on the test content that finds them, and the
// sorting layers Background, Default, Front for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "png_file.hpp"
#include "support/engine_test.hpp"

namespace draw_testing {

using platform_tests::writePng;

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        assets_ = std::filesystem::temp_directory_path() / ("fk-draw-" + std::to_string(rd()));
        std::filesystem::create_directories(assets_ / "pictures");
        writePng(assets_ / "pictures" / "square.png", 100, 100, 0xff0000ff);
        writePng(assets_ / "pictures" / "wide.png", 200, 100, 0x00ff00ff);
        writePng(assets_ / "pictures" / "corner.png", 100, 100, 0x0000ffff);
        std::ofstream(assets_ / "pictures" / "fake.png") << "not a picture";
        std::ofstream(assets_ / "pictures" / "sprites.json")
            << R"({ "sprites": { "corner": { "pivot": [0, 0], "pixelsPerUnit": 50 } } })";
        eng::DriverOptions o = testing_support::testContent();
        o.assetRoots = {assets_};
        driver_ = std::make_unique<eng::TestDriver>(o);
        savedLayers_ = eng::sortingLayers().names();
        eng::sortingLayers().set({"Background", "Default", "Front"});
    }
    void TearDown() override {
        driver_.reset();
        eng::sortingLayers().set(savedLayers_);
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    eng::TestDriver& d() { return *driver_; }
    eng::Object* find(const std::string& path) { return d().find(path); }
    const eng::DrawList& frame() { return d().backend().drawList(); }
    std::vector<std::string> drawn() {
        std::vector<std::string> out;
        for (const auto& b : frame().batches()) out.push_back(b.source());
        return out;
    }
    const eng::DrawBatch* batchOf(const std::string& path) {
        for (const auto& b : frame().batches())
            if (b.source() == path) return &b;
        return nullptr;
    }
    // A sprite object made in code, in the active scene.
    eng::SpriteRenderer* sprite(const std::string& name, const std::string& picture, eng::Vec2 at = {0, 0}) {
        eng::Object* o = eng::createObject(name);
        o->setLocalPosition({at, 0});
        auto* r = o->add<eng::SpriteRenderer>();
        r->picture.name = picture;
        return r;
    }

    std::filesystem::path assets_;

private:
    std::unique_ptr<eng::TestDriver> driver_;
    std::vector<std::string> savedLayers_;
};

}  // namespace draw_testing
