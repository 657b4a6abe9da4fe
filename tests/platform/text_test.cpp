// The text engine on Debian's fonts: direction, shaping, font fallback, line
// breaking, alignment, best fit, bad input, the cache and the font table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/log.hpp"
#include "platform/text/text_engine.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Font table and text cache outlive a single test, so the content folder's table is loaded before
// and after each one. A test that loads a table of its own therefore can't pass it on to the next.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { loadFontTable(FK_SOURCE_CONTENT_DIR); }
    void TearDown() override { loadFontTable(FK_SOURCE_CONTENT_DIR); }
};

// Fields not set here keep TextStyle's defaults. A test that needs another font, wrapping or line
// spacing changes them on the returned copy.
TextStyle style(float size, TextAlign align = TextAlign::UpperLeft) {
    TextStyle s;
    s.size = size;
    s.align = align;
    return s;
}

// Order tests on Arabic compare centres, because the boxes of joined letters can overlap at their
// edges.
float centerX(const PlacedGlyph& g) { return g.box.x + g.box.w / 2; }
float centerY(const PlacedGlyph& g) { return g.box.y + g.box.h / 2; }

// A glyph's coverage as stored in the atlas.
std::vector<uint8_t> pixels(const TextImage& im, const PlacedGlyph& g) {
    // Only the alpha byte is read, since it carries the coverage. In an atlas 256 wide, a glyph at
    // x 10, y 2 starts at byte (2 * 256 + 10) * 4 + 3 = 2091.
    std::vector<uint8_t> out;
    for (int y = 0; y < static_cast<int>(g.atlas.h); ++y)
        for (int x = 0; x < static_cast<int>(g.atlas.w); ++x)
            out.push_back(im.atlas->rgba[((static_cast<size_t>(g.atlas.y) + y) * im.atlas->width + static_cast<size_t>(g.atlas.x) + x) * 4 + 3]);
    return out;
}

// The limits start inside out, so the first glyph replaces all four. An image without glyphs
// leaves them that way, with left far greater than right.
struct Bounds {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};
Bounds inkBounds(const TextImage& im) {
    Bounds b;
    for (const auto& g : im.glyphs) {
        b.left = std::min(b.left, g.box.x);
        b.top = std::min(b.top, g.box.y);
        b.right = std::max(b.right, g.box.x + g.box.w);
        b.bottom = std::max(b.bottom, g.box.y + g.box.h);
    }
    return b;
}

// Index of the line each glyph sits on, from jumps in glyph centre heights (reading order).
std::vector<int> lineOf(const TextImage& im) {
    // The result has one entry per glyph and is empty for an image without glyphs, so back() needs
    // at least one.
    std::vector<int> out;
    int line = 0;
    for (size_t i = 0; i < im.glyphs.size(); ++i) {
        // Only a downward jump counts, and it must exceed 0.6 of the size actually drawn: 14.4
        // pixels at size 24. Smaller steps, as between a tall letter and a low one, stay on the
        // line.
        if (i > 0 && centerY(im.glyphs[i]) - centerY(im.glyphs[i - 1]) > im.fontSize * 0.6f) ++line;
        out.push_back(line);
    }
    return out;
}

TEST_F(TextTest, LatinRunsLeftToRightIntoAWhiteAtlas) {
    TextImage im = renderText("Kitchen", style(32), {600, 80});
    // Later checks index the glyphs, so a wrong count has to end the test here.
    ASSERT_EQ(im.glyphs.size(), 7u);
    EXPECT_GE(im.glyphs.front().box.x, 0);
    EXPECT_LT(im.glyphs.front().box.x, 5);
    for (size_t i = 1; i < im.glyphs.size(); ++i) EXPECT_GT(im.glyphs[i].box.x, im.glyphs[i - 1].box.x) << i;
    EXPECT_EQ(im.fontSize, 32);
    EXPECT_GT(im.size.x, 80);
    // 32 * 1.362 is about 43.6. The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(im.size.y, 32 * 1.362f, 2) << "one line of Noto Sans";

    // Every glyph is inside the atlas, apart from the others, white with coverage in alpha.
    const Bitmap& a = *im.atlas;
    ASSERT_EQ(a.rgba.size(), static_cast<size_t>(a.width) * a.height * 4);
    for (size_t i = 0; i < im.glyphs.size(); ++i) {
        const Rect& r = im.glyphs[i].atlas;
        // Equal sizes mean that a glyph is drawn one atlas pixel to one box pixel, without
        // scaling.
        EXPECT_EQ(r.w, im.glyphs[i].box.w);
        EXPECT_EQ(r.h, im.glyphs[i].box.h);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= a.width && r.y + r.h <= a.height) << i;
        for (size_t j = 0; j < i; ++j) {
            const Rect& o = im.glyphs[j].atlas;
            // Two glyphs may share one identical rectangle, as a repeated letter could. Otherwise
            // they must be clear of each other on at least one axis; touching edges are allowed.
            bool same = r == o, apart = r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
            EXPECT_TRUE(same || apart) << i << " overlaps " << j;
        }
        auto cov = pixels(im, im.glyphs[i]);
        EXPECT_GT(*std::max_element(cov.begin(), cov.end()), 200) << "glyph " << i << " has ink";
    }
    // The colour must be white even where alpha is zero. ASSERT stops at the first bad pixel
    // instead of reporting each one.
    for (size_t p = 0; p < a.rgba.size(); p += 4) ASSERT_TRUE(a.rgba[p] == 255 && a.rgba[p + 1] == 255 && a.rgba[p + 2] == 255);
}

TEST_F(TextTest, ArabicRunsRightToLeftWordByWord) {
    // "Hello world": 12 letters in two words; glyphs come back in reading order.
    TextImage im = renderText("مرحبا بالعالم", style(32), {600, 80});
    // The space draws no glyph, which leaves 5 letters of the first word at indices 0 to 4 and 7
    // of the second at 5 to 11.
    ASSERT_EQ(im.glyphs.size(), 12u);
    for (size_t i = 1; i < im.glyphs.size(); ++i)
        EXPECT_LT(centerX(im.glyphs[i]), centerX(im.glyphs[i - 1])) << "letter " << i << " is left of the one before";
    // The leftmost edge of the first word is compared with the rightmost edge of the second, so
    // the words may not overlap at all.
    float firstWordLeft = 1e9f, secondWordRight = -1e9f;
    for (size_t i = 0; i < 5; ++i) firstWordLeft = std::min(firstWordLeft, im.glyphs[i].box.x);
    for (size_t i = 5; i < 12; ++i) secondWordRight = std::max(secondWordRight, im.glyphs[i].box.x + im.glyphs[i].box.w);
    EXPECT_GT(firstWordLeft, secondWordRight) << "the first word is on the right";
}

TEST_F(TextTest, ArabicLettersJoin) {
    const TextStyle s = style(32);
    TextImage word = renderText("مرحبا", s, {600, 80});
    ASSERT_EQ(word.glyphs.size(), 5u);
    float isolated = 0;
    // Each letter is rendered as a text of its own, so it has no neighbour to join and takes its
    // isolated form.
    for (const char* letter : {"م", "ر", "ح", "ب", "ا"}) isolated += renderText(letter, s, {600, 80}).size.x;
    EXPECT_LT(word.size.x, isolated * 0.9f) << "joined forms are narrower than the letters alone";

    // The word's first meem is the initial form, not the isolated one with its tail.
    TextImage meem = renderText("م", s, {600, 80});
    ASSERT_EQ(meem.glyphs.size(), 1u);
    EXPECT_NE(pixels(word, word.glyphs[0]), pixels(meem, meem.glyphs[0]));
    // The isolated form's tail goes below the baseline and makes its box taller.
    EXPECT_LT(word.glyphs[0].box.h, meem.glyphs[0].box.h);
}

struct MixedCase {
    const char* text;
    bool arabicOnTheRight;  // whole Arabic word right of the Latin one
};

// GoogleTest finds PrintTo by name and uses it to show the parameter, which would otherwise appear
// as raw bytes.
void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.text; }

class MixedDirection : public TextTest, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(MixedDirection, TheFirstLetterDecidesTheParagraphDirection) {
    // Arabic "hello" (5 letters) and "abc", in either order.
    TextImage im = renderText(GetParam().text, style(32), {600, 80});
    ASSERT_EQ(im.glyphs.size(), 8u);
    // The first byte is enough: an Arabic letter starts with a UTF-8 lead byte, never with 'a'.
    // Glyphs come in reading order, so the word that is first in the text starts at index 0. The
    // space or line break between them takes no index.
    bool arabicFirst = std::string(GetParam().text).front() != 'a';
    size_t a0 = arabicFirst ? 0 : 3, l0 = arabicFirst ? 5 : 0;
    for (size_t i = 1; i < 5; ++i) EXPECT_LT(centerX(im.glyphs[a0 + i]), centerX(im.glyphs[a0 + i - 1]));
    for (size_t i = 1; i < 3; ++i) EXPECT_GT(centerX(im.glyphs[l0 + i]), centerX(im.glyphs[l0 + i - 1]));
    // The last Arabic letter is the leftmost of its word and 'c' is the rightmost of "abc", so
    // this one comparison places the whole words. With the line break both words start at the left
    // edge of their own line, and the answer is false.
    EXPECT_EQ(centerX(im.glyphs[a0 + 4]) > centerX(im.glyphs[l0 + 2]), GetParam().arabicOnTheRight);
}

INSTANTIATE_TEST_SUITE_P(Text, MixedDirection,
                         ::testing::Values(MixedCase{"abc مرحبا", true},    // left to right: Latin first
                                           MixedCase{"مرحبا abc", true},    // right to left: Arabic starts at the right
                                           MixedCase{"abc\nمرحبا", false})); // two paragraphs, two lines

TEST_F(TextTest, ChineseComesFromTheCjkFont) {
    TextImage im = renderText("你好世界", style(40), {600, 80});
    ASSERT_EQ(im.glyphs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        auto a = pixels(im, im.glyphs[i]);
        EXPECT_GT(*std::max_element(a.begin(), a.end()), 200) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(a, pixels(im, im.glyphs[j])) << "not one missing-glyph box: " << i << " " << j;
    }
    // A full-width character advances by one em, 40 pixels here. The ink isn't exactly centred in
    // that square, hence the tolerance.
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(centerX(im.glyphs[i]) - centerX(im.glyphs[i - 1]), 40, 3) << "full-width advances";

    TextStyle cjk = style(40);
    // Naming the font directly must give the same pixels as leaving the choice to the fallback.
    cjk.font = "cjk";
    TextImage direct = renderText("你好世界", cjk, {600, 80});
    ASSERT_EQ(direct.glyphs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pixels(im, im.glyphs[i]), pixels(direct, direct.glyphs[i])) << i;
}

TEST_F(TextTest, WrapsAtSpacesWithinTheBoxWidth) {
    const std::string sentence = "The quick brown dog jumps over the lazy cat near the warm oven";
    TextImage im = renderText(sentence, style(24), {220, 400});
    auto lines = lineOf(im);
    // Lines count from 0, so an index of 2 is the third line.
    EXPECT_GE(lines.back(), 2) << "three lines or more";
    EXPECT_LE(im.size.x, 220);
    EXPECT_LE(inkBounds(im).right, 221);

    // Glyphs are the letters in order (spaces draw none): every line starts a word.
    std::vector<bool> wordStart;
    // Spaces are skipped to keep one flag per glyph at the same index. "The quick" gives true,
    // false, false, true and then four times false.
    for (size_t i = 0; i < sentence.size(); ++i)
        if (sentence[i] != ' ') wordStart.push_back(i == 0 || sentence[i - 1] == ' ');
    ASSERT_EQ(wordStart.size(), im.glyphs.size());
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i] == lines[i - 1] || wordStart[i]) << "line " << lines[i] << " starts inside a word";

    TextStyle noWrap = style(24);
    noWrap.wrap = false;
    TextImage one = renderText(sentence, noWrap, {220, 400});
    // Without wrapping the sentence stays on one line and runs past the box, and the reported
    // width is that of the text, not of the box.
    EXPECT_EQ(lineOf(one).back(), 0);
    EXPECT_GT(one.size.x, 220);
}

TEST_F(TextTest, WrapsBetweenChineseCharactersAndAtLineBreaks) {
    // Nine characters fit on a line, but a comma may not start one, so its
    // character moves down with it.
    TextImage cjk = renderText("今天的厨房非常忙碌，客人很多", style(30), {280, 400});
    ASSERT_EQ(cjk.glyphs.size(), 14u);
    auto lines = lineOf(cjk);
    // 280 / 30 leaves room for nine characters. The ninth goes down with the comma, so 8 stay and
    // the other 6 take 180 pixels on the second line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 0), 8);
    EXPECT_EQ(lines.back(), 1);
    EXPECT_LE(inkBounds(cjk).right, 281);

    TextStyle noWrap = style(30);
    noWrap.wrap = false;
    TextImage two = renderText("one\none", noWrap, {600, 400});
    ASSERT_EQ(two.glyphs.size(), 6u);
    // A line break in the text counts even with wrapping off, and it draws no glyph.
    EXPECT_EQ(lineOf(two), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_NEAR(two.glyphs[0].box.x, two.glyphs[3].box.x, 2) << "both lines start at the left";

    TextStyle wide = noWrap;
    wide.lineSpacing = 2;
    TextImage spaced = renderText("one\none", wide, {600, 400});
    // Glyphs 0 and 3 are both "o", so the difference of their tops is exactly the step from one
    // line to the next.
    float gap = two.glyphs[3].box.y - two.glyphs[0].box.y;
    EXPECT_NEAR(spaced.glyphs[3].box.y - spaced.glyphs[0].box.y, 2 * gap, 2) << "baselines are whole pixels";
}

struct AlignCase {
    TextAlign align;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << "column " << c.column << " row " << c.row; }

class Alignment : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Alignment, PlacesAWordInTheBox) {
    const Vec2 box{400, 120};
    const float size = 32;
    TextImage im = renderText("Soup", style(size, GetParam().align), box);
    ASSERT_EQ(im.glyphs.size(), 4u);
    Bounds b = inkBounds(im);
    // The checks measure ink, while alignment places the line with its side bearings, ascent and
    // descent. The tolerances cover that difference.
    switch (GetParam().column) {
        case 0: EXPECT_NEAR(b.left, 0, 4); break;
        case 1: EXPECT_NEAR((b.left + b.right) / 2, box.x / 2, 3); break;
        default: EXPECT_NEAR(b.right, box.x, 4); break;
    }
    switch (GetParam().row) {
        // A capital's top lies below the top of the line. At size 32 the accepted range is about
        // 4.2 to 17 pixels.
        case 0: EXPECT_NEAR(b.top, 0.33f * size, 0.2f * size) << "below the ascent"; break;
        case 1: EXPECT_NEAR((b.top + b.bottom) / 2, box.y / 2, 0.2f * size); break;
        // The "p" reaches below the baseline, so the ink must end within 4.8 pixels of the box's
        // lower edge.
        default: EXPECT_NEAR(b.bottom, box.y, 0.15f * size) << "the descender near the bottom"; break;
    }
    EXPECT_TRUE(b.bottom <= box.y && b.top >= 0);
}

INSTANTIATE_TEST_SUITE_P(Text, Alignment,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0}, AlignCase{TextAlign::UpperCenter, 1, 0},
                                           AlignCase{TextAlign::UpperRight, 2, 0}, AlignCase{TextAlign::MiddleLeft, 0, 1},
                                           AlignCase{TextAlign::MiddleCenter, 1, 1}, AlignCase{TextAlign::MiddleRight, 2, 1},
                                           AlignCase{TextAlign::LowerLeft, 0, 2}, AlignCase{TextAlign::LowerCenter, 1, 2},
                                           AlignCase{TextAlign::LowerRight, 2, 2}));

struct FitCase {
    const char* text;
    Vec2 box;
    float expected;  // 0: somewhere between the minimum and the requested size
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.text << " in " << c.box.x << "x" << c.box.y; }

class BestFit : public TextTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BestFit, ShrinksUntilTheTextFits) {
    TextStyle s = style(60, TextAlign::MiddleCenter);
    s.bestFit = true;
    s.minSize = 12;
    const FitCase& c = GetParam();
    TextImage im = renderText(c.text, s, c.box);
    if (c.expected > 0) {
        // The exact cases are the two ends of the range: the requested size when the text already
        // fits, and the minimum when even that is too large.
        EXPECT_EQ(im.fontSize, c.expected);
    } else {
        EXPECT_GT(im.fontSize, s.minSize);
        EXPECT_LT(im.fontSize, s.size);
        EXPECT_LE(im.size.x, c.box.x);
        EXPECT_LE(im.size.y, c.box.y);
        // The same text is drawn one pixel larger with fitting off. It must overflow in width or
        // height, which shows that the chosen size is the largest that fits and not just one that
        // does.
        TextStyle bigger = s;
        bigger.bestFit = false;
        bigger.size = im.fontSize + 1;
        TextImage over = renderText(c.text, bigger, c.box);
        EXPECT_TRUE(over.size.y > c.box.y || over.size.x > c.box.x) << "one pixel larger would not fit";
    }
}

// "Soup" at 60 is about 82 pixels high and fits in 120. In the last case a line at 12 is about 16
// high, so a box of 20 holds one line, far too little for the sentence, and the size stops at 12.
INSTANTIATE_TEST_SUITE_P(Text, BestFit,
                         ::testing::Values(FitCase{"Soup", {400, 120}, 60},  // fits already
                                           FitCase{"Best fit shrinks this sentence to fit the box", {300, 100}, 0},
                                           FitCase{"مرحبا بالعالم، المطبخ مفتوح الآن", {200, 80}, 0},
                                           FitCase{"今天的厨房非常忙碌客人很多", {200, 200}, 0},  // lines break between characters
                                           FitCase{"Far too many words for a box this small to hold", {60, 20}, 12}));

TEST_F(TextTest, InvalidUtf8ShowsReplacementCharacters) {
    // The bytes are placed between "a" and "b". A sequence cut short is thus ended by the "b",
    // which must still be drawn as a letter of its own.
    struct Case {
        const char* bytes;
        // A cut-off but so far valid sequence counts as one. Where the second byte can't follow
        // the lead byte, each byte counts by itself, so ED A0 80 gives 3.
        int replacements;
    };
    const Case cases[] = {
        {"\xFF", 1},               // never valid
        {"\x80", 1},               // a lone continuation byte
        {"\xC3", 1},               // a lead byte cut short
        {"\xE2\x82", 1},           // a three-byte sequence cut short
        {"\xC0\xAF", 2},           // overlong "/"
        {"\xED\xA0\x80", 3},       // a surrogate
        {"\xF4\x90\x80\x80", 4},   // past U+10FFFF
        {"\xF0\x9F\x98", 1},       // a four-byte sequence cut short
    };
    // This is U+FFFD in UTF-8. For C0 AF the expected text is "a", two of these, then "b".
    std::string replacement = "\xEF\xBF\xBD";
    for (const Case& c : cases) {
        std::string expected = "a";
        for (int i = 0; i < c.replacements; ++i) expected += replacement;
        expected += "b";
        TextImage bad = renderText(std::string("a") + c.bytes + "b", style(28), {600, 80});
        TextImage good = renderText(expected, style(28), {600, 80});
        ASSERT_EQ(bad.glyphs.size(), good.glyphs.size()) << c.replacements;
        EXPECT_EQ(bad.size, good.size);
        for (size_t i = 0; i < bad.glyphs.size(); ++i) EXPECT_EQ(bad.glyphs[i].box, good.glyphs[i].box);
    }
    TextImage empty = renderText("", style(28), {600, 80});
    EXPECT_TRUE(empty.glyphs.empty());
    // Text without glyphs still comes with an atlas of nonzero width, so callers need no special
    // case for it.
    ASSERT_TRUE(empty.atlas);
    EXPECT_GT(empty.atlas->width, 0);
    // The length is passed because the text starts with a zero byte, which would otherwise end it
    // at once. The box of zero size must be accepted too.
    TextImage controls = renderText(std::string("\0\x01\t\r\n", 5), style(28), {0, 0});
    EXPECT_TRUE(controls.glyphs.empty());
}

TEST_F(TextTest, TheCacheReturnsTheSameAtlasUntilTheFontsChange) {
    const TextStyle s = style(30);
    TextImage first = renderText("Coins 120", s, {300, 60});
    TextImage again = renderText("Coins 120", s, {300, 60});
    // Equal atlas pointers show a cache hit. The three lookups after it change only the text, the
    // box height or the font size, and each must miss.
    EXPECT_EQ(first.atlas, again.atlas);
    EXPECT_EQ(first.atlas->id, again.atlas->id);
    EXPECT_NE(renderText("Coins 121", s, {300, 60}).atlas, first.atlas);
    EXPECT_NE(renderText("Coins 120", s, {300, 61}).atlas, first.atlas);
    EXPECT_NE(renderText("Coins 120", style(31), {300, 60}).atlas, first.atlas);
    // Hundreds of other texts push it out; what is left still draws the same.
    for (int i = 0; i < 400; ++i) renderText("n" + std::to_string(i), s, {300, 60});
    // "first" still holds its atlas after the cache has dropped it. Its pixels can therefore be
    // compared, and the new atlas can't reuse its address.
    TextImage later = renderText("Coins 120", s, {300, 60});
    EXPECT_NE(later.atlas, first.atlas);
    EXPECT_EQ(later.atlas->rgba, first.atlas->rgba);
    // Loading the very same folder again is enough to empty the cache.
    loadFontTable(FK_SOURCE_CONTENT_DIR);
    EXPECT_NE(renderText("Coins 120", s, {300, 60}).atlas, later.atlas) << "a new font table drops the cache";
}

// A font table in its own folder, removed afterwards.
class FontTableTest : public TextTest {
protected:
    // The base SetUp isn't called, as each test here writes and loads its own table.
    void SetUp() override {
        static int counter = 0;
        // The process id separates test runs going on at the same time, and the counter separates
        // tests within one process. Remains under the same name are cleared first.
        dir_ = fs::temp_directory_path() / ("fk-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "fonts");
    }
    void TearDown() override {
        // The content fonts are loaded again before the folder goes, so the engine no longer uses
        // a table whose files are being deleted.
        TextTest::TearDown();
        std::error_code ec;
        // With an error code a failed removal doesn't throw out of the teardown.
        fs::remove_all(dir_, ec);
    }
    // The temporary stream closes at the end of the statement, so the table is fully written
    // before a test loads it.
    void writeTable(const std::string& json) { std::ofstream(dir_ / "fonts.json") << json; }
    fs::path dir_;
};

TEST_F(FontTableTest, RelativeFilesAndAMissingFontFallBack) {
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir_ / "fonts" / "mono.ttf");
    // "gone.ttf" is never created. The mono path is relative and must be resolved from the table's
    // folder, not from the working directory.
    writeTable(R"({"fonts": {"sans": ")" + (dir_ / "gone.ttf").string() +
               R"(", "mono": "fonts/mono.ttf", "cjk": {"file": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "face": 2}},
                  "fallback": ["sans", "cjk"]})");
    // Capturing starts before the load, so a warning is seen whether it comes while loading or at
    // the first use of the font.
    LogCapture log;
    loadFontTable(dir_.string());

    TextStyle mono = style(30);
    mono.font = "mono";
    // Four narrow and four wide letters have equal width only in a monospaced font, so a fallback
    // to another font would show here.
    EXPECT_NEAR(renderText("iiii", mono, {600, 80}).size.x, renderText("WWWW", mono, {600, 80}).size.x, 0.01f)
        << "the monospaced file next to the table";

    TextImage a = renderText("Table", style(30), {600, 80});
    TextImage b = renderText("Chairs", style(30), {600, 80});
    EXPECT_EQ(a.glyphs.size(), 5u) << "the missing sans falls back to the next font";
    EXPECT_EQ(b.glyphs.size(), 6u);
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.find("gone.ttf") != std::string::npos;
    // Two texts have asked for the missing file by now, yet it may be reported only once.
    EXPECT_EQ(warnings, 1);

    TextStyle unknown = style(30);
    unknown.font = "nope";
    // An unknown font name still draws every letter, and the name goes to the log.
    EXPECT_EQ(renderText("Soup", unknown, {600, 80}).glyphs.size(), 4u);
    EXPECT_TRUE(log.contains("nope"));
}

TEST_F(FontTableTest, ABrokenTableKeepsTheBuiltInFonts) {
    writeTable("{ not json");
    LogCapture log;
    loadFontTable(dir_.string());
    EXPECT_TRUE(log.contains("fonts.json"));
    TextImage im = renderText("Soup 你好 مرحبا", style(30), {600, 80});
    // 4 Latin, 2 Chinese and 5 Arabic letters make 11, and the spaces add none.
    EXPECT_EQ(im.glyphs.size(), 11u);
}

}  // namespace
