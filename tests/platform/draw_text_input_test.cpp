// Typed text reaches the engine as a per-frame query for input fields.
#include <gtest/gtest.h>

#include "support/engine_test.hpp"

using namespace eng;

namespace {

TEST(DrawTextInput, TypedTextCollectsOneFramesEventsAndClearsOnTheNext) {
    TestDriver d(testing_support::testContent());
    ASSERT_TRUE(d.loadScene("Second"));
    for (const char* t : {"h", "\xc3\xa9", "\b", "\n"}) d.backend().queue({InputEvent::Kind::Text, {}, t});
    d.step();
    EXPECT_EQ(d.engine().typedText(), "h\xc3\xa9\b\n");
    EXPECT_FALSE(d.engine().pointerDown()) << "text is not a tap";
    d.step();
    EXPECT_EQ(d.engine().typedText(), "");
}

}  // namespace
