// The splash's consent dialog and connection panels in the language chosen in
// an earlier run; on a first run, with no language chosen yet, in English.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/graphic.hpp"
#include "shell_fixture.hpp"
#include "state/language_file.hpp"
#include "state/localization_manager.hpp"

using namespace shell_tests;

namespace {

class ConsentLanguage : public ShellFixture {
protected:
    std::string text(const std::string& path) { return driver().find(path)->get<eng::Text>()->text; }
};

TEST_F(ConsentLanguage, ShowsInTheStoredLanguageAndInEnglishOnAFirstRun) {
    struct Case {
        const char* stored;  // empty: a first run
        const char* title;
        const char* yes;
    };
    for (Case c : {Case{"", "Your privacy", "Yes, personalised ads"},
                   Case{fk::LanguageFile::Chinese, "你的隐私", "是，个性化广告"},
                   Case{fk::LanguageFile::Arabic, "خصوصيتك", "نعم، إعلانات مخصصة"}}) {
        launch([&](eng::Prefs& p) {
            p.remove("Language");
            if (*c.stored) p.setString("Language", c.stored);
            p.setInt("showConsent", 0);
        });
        ASSERT_TRUE(load(SplashScene));
        driver().step(2);
        ASSERT_TRUE(active("/SplashCanvas/ConsentDialog")) << c.stored;
        EXPECT_EQ(text("/SplashCanvas/ConsentDialog/Panel/Title"), c.title) << c.stored;
        EXPECT_EQ(text("/SplashCanvas/ConsentDialog/Panel/YesButton/Label"), c.yes) << c.stored;
    }
}

}  // namespace
