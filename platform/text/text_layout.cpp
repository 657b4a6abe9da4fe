/*
 * Turns UTF-8 text into positioned glyphs in three steps: decodeUtf8() gives code points,
 * shapeText() gives paragraphs of shaped runs, and layoutText() breaks them into lines and places
 * them. Shaping works in ems and knows nothing of the box, so the same paragraphs can be laid out
 * repeatedly at different sizes. Per-character advances and cluster starts link the two halves:
 * lines are broken in logical order with them, and the runs are then cut and reordered for display
 * line by line.
 */
#include "platform/text/text_layout.hpp"

#include <fribidi.h>

#include <algorithm>
#include <string_view>

namespace eng::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+00A0 and the figure space U+2007 are left out on purpose of the breaking rules: text does not
// break after them and they are not trimmed from line ends. The zero-width space U+200B counts, so
// it offers a break.
bool isSpace(char32_t c) {
    return c == 0x20 || c == 0x3000 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B && c != 0x2007) || c == 0x205F;
}

// Ideographs, kana, Hangul and full-width forms: a line may break between any two.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line, and that must not end one.
bool noBreakBefore(char32_t c) {
    static constexpr std::u32string_view closing = U"、。，．・：；？！ー）］｝〕〉》」』】〙〗〟’”｠»ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々,.!?:;)]}%";
    return closing.find(c) != std::u32string_view::npos;
}
bool noBreakAfter(char32_t c) {
    static constexpr std::u32string_view opening = U"（［｛〔〈《「『【〘〖〝‘“｟«([{";
    return opening.find(c) != std::u32string_view::npos;
}

// Characters with no script of their own, such as digits, punctuation and combining marks.
bool weakScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Line-break characters split paragraphs; other controls are dropped, tabs become spaces.
std::vector<std::u32string> splitParagraphs(const std::u32string& text) {
    std::vector<std::u32string> out;
    if (text.empty()) return out;
    out.emplace_back();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The '\r' of a "\r\n" pair is skipped so that the pair splits once, at the '\n'.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
            out.emplace_back();
        } else if (c == '\t') {
            out.back().push_back(' ');
        } else if (c >= 0x20 && c != 0x7F) {
            out.back().push_back(c);
        }
    }
    return out;
}

// Splits one paragraph into runs of equal direction, script and font, shapes them, and fills the
// per-character arrays that breakLines() reads. fonts must not be empty; shapeText() checks that.
Paragraph shapeParagraph(std::u32string text, const std::vector<Font*>& fonts, hb_buffer_t* buffer) {
    Paragraph p;
    p.text = std::move(text);
    const int n = static_cast<int>(p.text.size());
    p.advance.assign(n, 0);
    p.clusterStart.assign(n, 0);
    p.breakBefore.assign(n, 0);
    if (n == 0) return p;
    const auto* chars = reinterpret_cast<const FriBidiChar*>(p.text.data());

    // Bidi levels; the paragraph's direction comes from its first strong letter.
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n, 0);
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    // The neutral value asks fribidi to work the direction out, and the call writes its answer
    // back here. A return of 0 means failure, in which case the text is treated as left to right.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), 0);
    p.rightToLeft = FRIBIDI_IS_RTL(direction);

    // Scripts: spaces, digits and marks belong to the letters around them.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> raw(n), scripts(n);
    hb_script_t firstStrong = HB_SCRIPT_COMMON;
    for (int i = 0; i < n; ++i) {
        raw[i] = hb_unicode_script(unicode, p.text[i]);
        if (firstStrong == HB_SCRIPT_COMMON && !weakScript(raw[i])) firstStrong = raw[i];
    }
    // Leading neutral characters take the first real script, later ones the script before them. In
    // "(abc) 12" all the characters end up as Latin and make no extra runs.
    hb_script_t current = firstStrong;
    for (int i = 0; i < n; ++i) {
        if (!weakScript(raw[i])) current = raw[i];
        scripts[i] = current;
    }

    // Fonts: the first that has the letter; neutral characters stay with the
    // font before them when it has them, so runs do not split at every space.
    std::vector<Font*> pick(n);
    for (int i = 0; i < n; ++i) {
        char32_t c = p.text[i];
        // A combining mark stays with the previous character's font even if that font lacks it,
        // because in a run of its own it could not attach to its base letter.
        if (i > 0 && (raw[i] == HB_SCRIPT_INHERITED || (weakScript(raw[i]) && pick[i - 1]->has(c)))) {
            pick[i] = pick[i - 1];
            continue;
        }
        pick[i] = nullptr;
        for (Font* f : fonts)
            if (f->has(c)) {
                pick[i] = f;
                break;
            }
        if (!pick[i]) pick[i] = i > 0 ? pick[i - 1] : fonts.front();  // no font has it: the first font's missing-glyph box
    }

    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && levels[end] == levels[start] && scripts[end] == scripts[start] && pick[end] == pick[start]) ++end;
        Run run;
        run.start = start;
        run.end = end;
        run.level = levels[start];
        run.font = pick[start];
        hb_buffer_clear_contents(buffer);
        // The whole paragraph is passed with the run's range, so HarfBuzz sees the neighbouring
        // letters and Arabic joins correctly at run edges. Cluster values then index the
        // paragraph, not the run.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(p.text.data()), n, start, end - start);
        // Odd bidi levels run right to left.
        hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[start]);
        // Direction and script are already set, so this fills in just the language.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(run.font->shaper, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const float em = run.font->unitsPerEm;
        run.glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph s;
            s.id = info[g].codepoint;
            // A cluster is the index of its first character. If characters 3 and 4 form one
            // ligature, its whole advance lands on 3, while 4 keeps advance 0 and no cluster
            // start, so no line can break inside it.
            s.cluster = std::clamp(static_cast<int>(info[g].cluster), start, end - 1);
            s.advance = pos[g].x_advance / em;
            s.dx = pos[g].x_offset / em;
            s.dy = pos[g].y_offset / em;
            p.advance[s.cluster] += s.advance;
            p.clusterStart[s.cluster] = 1;
            run.glyphs.push_back(s);
        }
        // A run's first character counts as a cluster start even if no glyph reports it, so the
        // edge between two runs can always be a break.
        p.clusterStart[start] = 1;
        p.runs.push_back(std::move(run));
        start = end;
    }

    for (int i = 1; i < n; ++i) {
        if (!p.clusterStart[i]) continue;
        char32_t a = p.text[i - 1], b = p.text[i];
        // The break falls before the first letter after the spaces, which leaves the spaces at the
        // end of the earlier line, where they are trimmed.
        bool afterSpace = isSpace(a) && !isSpace(b);
        // One CJK neighbour is enough, so a line may also break between an ideograph and a Latin
        // word. The punctuation rules still hold: no break comes before "。" or after "（".
        bool betweenCjk = (isCjk(a) || isCjk(b)) && !isSpace(a) && !isSpace(b) && !noBreakBefore(b) && !noBreakAfter(a);
        p.breakBefore[i] = afterSpace || betweenCjk;
    }
    return p;
}

struct Line {
    int start = 0, end = 0;  // end leaves out trailing spaces
    float width = 0;         // ems
};

// Greedy: each line takes as many words as fit; a word wider than the box is split.
std::vector<Line> breakLines(const Paragraph& p, float maxWidth, bool& brokeWord) {
    std::vector<Line> lines;
    const int n = static_cast<int>(p.text.size());
    if (n == 0) {
        lines.push_back({});
        return lines;
    }
    // Absorbs float rounding, so a line that exactly fills the box is not wrapped.
    constexpr float kSlack = 1e-4f;
    for (int s = 0; s < n;) {
        int e = n;
        float width = 0;
        int lastBreak = -1;
        for (int i = s; i < n; ++i) {
            // Recorded before the width test, so a line can break right before the character that
            // overflows.
            if (i > s && p.breakBefore[i]) lastBreak = i;
            width += p.advance[i];
            // Spaces may hang over the edge, and i > s makes a line take at least one character,
            // so the loop moves on. With advances of 0.5 and a limit of 2, "ab cd" overflows at
            // "d", goes back to the break before "c", and leaves "ab" with width 1.
            if (maxWidth > 0 && i > s && !isSpace(p.text[i]) && width > maxWidth + kSlack) {
                if (lastBreak > s) {
                    e = lastBreak;
                } else {
                    // Backs up to the start of the cluster so that it is not cut. If that is the
                    // start of the line, one cluster is wider than the box, and it is taken whole
                    // by moving forward instead.
                    int j = i;
                    while (j > s && !p.clusterStart[j]) --j;
                    if (j == s) {
                        j = i + 1;
                        while (j < n && !p.clusterStart[j]) ++j;
                    }
                    e = j;
                    brokeWord = true;
                }
                break;
            }
        }
        Line line{s, e, 0};
        while (line.end > s && isSpace(p.text[line.end - 1])) --line.end;
        // Summed again because width may include the overflowing character and trailing spaces,
        // which would throw off centring and right alignment.
        for (int i = s; i < line.end; ++i) line.width += p.advance[i];
        lines.push_back(line);
        s = e;
    }
    return lines;
}

struct Segment {
    const Run* run;
    int start, end, level;
};

// The line's pieces of runs in visual order (rule L2 of the bidi algorithm).
std::vector<Segment> visualOrder(const Paragraph& p, const Line& line) {
    std::vector<Segment> segs;
    for (const Run& r : p.runs) {
        int a = std::max(r.start, line.start), b = std::min(r.end, line.end);
        if (a < b) segs.push_back({&r, a, b, r.level});
    }
    if (segs.empty()) return segs;
    // 1000 is above any bidi level, so a line with no right-to-left part skips the loop below.
    int highest = 0, lowestOdd = 1000;
    for (const auto& s : segs) {
        highest = std::max(highest, s.level);
        if (s.level & 1) lowestOdd = std::min(lowestOdd, s.level);
    }
    // Reverses stretches at or above each level, from the highest down. Segments A B C D at levels
    // 0 1 2 1 become A D C B. Glyphs within a right-to-left run already come from HarfBuzz in
    // visual order, so only whole segments move.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < segs.size();) {
            if (segs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < segs.size() && segs[j].level >= level) ++j;
            std::reverse(segs.begin() + static_cast<long>(i), segs.begin() + static_cast<long>(j));
            i = j;
        }
    }
    return segs;
}

// Both helpers depend on TextAlign listing left, centre and right for the upper, middle and lower
// rows in turn: MiddleRight is 5, giving column 2 and row 1.
int column(TextAlign a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(TextAlign a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

// Invalid bytes become U+FFFD and decoding goes on, so bad input cannot fail the call.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        // C0 and C1 could only begin overlong forms, and F5 and above lie past U+10FFFF, so they
        // fall through to the replacement. C3 A9 starts as 3 and ends as (3 << 6) | 0x29, which is
        // U+00E9.
        if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F;
        else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0F;
        else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07;
        else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int j = 1;
        for (; j < len && i + j < n; ++j) {
            auto b = static_cast<unsigned char>(s[i + j]);
            if ((b & 0xC0) != 0x80) break;
            // Overlong forms, surrogates and values past U+10FFFF fail on the second byte.
            if (j == 1 && ((b0 == 0xE0 && b < 0xA0) || (b0 == 0xED && b > 0x9F) || (b0 == 0xF0 && b < 0x90) ||
                           (b0 == 0xF4 && b > 0x8F)))
                break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (j < len) {
            out.push_back(kReplacement);
            // Skips only the bytes that matched, so the offending byte is decoded afresh: E2 82 41
            // gives one U+FFFD and then "A".
            i += j;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::vector<Paragraph> shapeText(const std::u32string& text, const std::vector<Font*>& fonts) {
    // One buffer is reused for all runs and kept for the life of the process; shapeParagraph()
    // clears it before each run.
    static hb_buffer_t* buffer = hb_buffer_create();
    std::vector<Paragraph> out;
    if (fonts.empty()) return out;
    for (auto& para : splitParagraphs(text)) out.push_back(shapeParagraph(std::move(para), fonts, buffer));
    return out;
}

// With place false this stops after measuring, which is what the best-fit search needs. metrics
// supplies the line height and baseline for all lines, whatever fonts the runs use.
Layout layoutText(const std::vector<Paragraph>& paragraphs, const Font& metrics, const TextStyle& style, Vec2 box,
                  float size, bool place) {
    Layout out;
    const float maxWidth = style.wrap && box.x > 0 ? box.x / size : 0;
    struct ParaLines {
        const Paragraph* p;
        int offset;
        std::vector<Line> lines;
    };
    std::vector<ParaLines> all;
    int offset = 0;
    float widest = 0;
    for (const auto& p : paragraphs) {
        all.push_back({&p, offset, breakLines(p, maxWidth, out.brokeWord)});
        for (const auto& l : all.back().lines) widest = std::max(widest, l.width);
        out.lines += static_cast<int>(all.back().lines.size());
        // The extra 1 stands for the paragraph break, so glyph order numbers keep rising from one
        // paragraph to the next.
        offset += static_cast<int>(p.text.size()) + 1;
    }
    const float pitch = metrics.lineHeight * style.lineSpacing * size;
    // The last line adds only its ascent and descent, not a full pitch. At size 20 with line
    // height 1.2, ascent 0.8 and descent 0.2, three lines take 2 * 24 + 20 = 68 pixels.
    const float height = out.lines > 0 ? (out.lines - 1) * pitch + (metrics.ascent + metrics.descent) * size : 0;
    out.size = {widest * size, height};
    if (!place) return out;

    const int r = row(style.align), c = column(style.align);
    // Text taller than the box gets a negative top when centred and spills out evenly above and
    // below.
    const float top = r == 0 ? 0 : r == 1 ? (box.y - height) / 2 : box.y - height;
    int lineIndex = 0;
    for (const auto& pl : all) {
        for (const auto& line : pl.lines) {
            const float baseline = top + metrics.ascent * size + lineIndex * pitch;
            const float w = line.width * size;
            // With a box width of 0, centred lines are centred on x = 0 and right-aligned ones end
            // there.
            float pen = c == 0 ? 0 : c == 1 ? (box.x - w) / 2 : box.x - w;
            for (const Segment& seg : visualOrder(*pl.p, line)) {
                for (const ShapedGlyph& g : seg.run->glyphs) {
                    // A run can be spread over several lines, so glyphs outside this line's part
                    // are skipped and do not move the pen.
                    if (g.cluster < seg.start || g.cluster >= seg.end) continue;
                    // HarfBuzz offsets grow upwards and y grows downwards here, so dy is
                    // subtracted.
                    out.glyphs.push_back({seg.run->font, g.id, {pen + g.dx * size, baseline - g.dy * size}, pl.offset + g.cluster});
                    pen += g.advance * size;
                }
            }
            ++lineIndex;
        }
    }
    return out;
}

}  // namespace eng::text
