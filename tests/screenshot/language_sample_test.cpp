// The language sample screen in a real window (under Xvfb in CI), once in each
// shipped language: a heading, a label with a number, a loading tip and a button
// label, looked up by key after the language is loaded and the scene reloaded.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/ui/ui.hpp"
#include "screenshot_support.hpp"
#include "state/language_file.hpp"
#include "state/localization_manager.hpp"
#include "state/register_localization.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

struct Boxes {
    Rect title, label, number, tip, button;
};

struct LanguageShot {
    Shot shot;
    Boxes boxes;
};

LanguageShot shoot(const std::string& language, const std::string& png) {
    fk::registerLocalizationTypes();
    LanguageShot run;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.scene = "LanguageSample";
    r.png = png;
    r.seconds = 0.5;
    r.prepare = [&run, language](Engine& e) {
        run.boxes = {screenRect("/Canvas/Panel/Title"), screenRect("/Canvas/Panel/CoinsLabel"),
                     screenRect("/Canvas/Panel/CoinsValue"), screenRect("/Canvas/Panel/Tip"),
                     screenRect("/Canvas/Panel/NextButton/Label")};
        // What a language button does: load the table, then start the scene again.
        fk::LocalizationManager::instance->LoadLocalizedText(language);
        e.scenes().reload();
    };
    run.shot = runScene(r);
    return run;
}

// Pixels near white (the button label on its green face).
int whitePixels(const Shot& shot, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            if (near(shot.at(x, y), {255, 255, 255}, 30)) ++n;
    return n;
}

int differingPixels(const Shot& a, const Shot& b, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            if (!near(a.at(x, y), b.at(x, y), 24)) ++n;
    return n;
}

TEST(LanguageSampleScreenshot, TheSameScreenShowsInEachLanguage) {
    const std::array<const char*, 3> languages{fk::LanguageFile::English, fk::LanguageFile::Arabic,
                                               fk::LanguageFile::Chinese};
    const std::array<const char*, 3> pngs{"language_sample_en.png", "language_sample_ar.png", "language_sample_zh.png"};
    std::array<LanguageShot, 3> runs;
    for (size_t i = 0; i < languages.size(); ++i) {
        runs[i] = shoot(languages[i], pngs[i]);
        if (runs[i].shot.skipped) GTEST_SKIP() << runs[i].shot.error;
        ASSERT_TRUE(runs[i].shot.error.empty()) << languages[i] << ": " << runs[i].shot.error;
    }

    for (size_t i = 0; i < runs.size(); ++i) {
        const Shot& shot = runs[i].shot;
        const Boxes& b = runs[i].boxes;
        ASSERT_GT(b.title.w, 0) << languages[i];
        EXPECT_GT(darkPixels(shot, b.title), 600) << languages[i] << " heading";
        EXPECT_GT(darkPixels(shot, b.label), 200) << languages[i] << " label";
        EXPECT_GT(darkPixels(shot, b.number), 200) << languages[i] << " number";
        EXPECT_GT(darkPixels(shot, b.tip), 600) << languages[i] << " tip";
        EXPECT_GT(whitePixels(shot, b.button), 200) << languages[i] << " button label";
    }

    // Every text changes with the language but the number, which only Arabic writes in its own digits.
    const Boxes& b = runs[0].boxes;
    for (size_t i = 1; i < runs.size(); ++i) {
        for (auto [what, rect] : {std::pair{"heading", b.title}, std::pair{"label", b.label}, std::pair{"tip", b.tip},
                                  std::pair{"button label", b.button}})
            EXPECT_GT(differingPixels(runs[0].shot, runs[i].shot, rect), 150) << languages[i] << " " << what;
    }
    EXPECT_GT(differingPixels(runs[0].shot, runs[1].shot, b.number), 150) << "Arabic digits";
}

}  // namespace
