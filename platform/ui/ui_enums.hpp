// Enumerations of the UI components, read from content by name ("Filled",
// "MiddleCenter") or by number, and written back by name.
#pragma once

#include <iterator>
#include <string>

#include "platform/core/types.hpp"
#include "platform/text/text_engine.hpp"

namespace eng {

// Content may store these enumerations by number, so the order of the values is part of the data
// format: inserting one in the middle changes what existing numbers mean.
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class FitMode { Unconstrained, PreferredSize };
// How a canvas meets a window of another shape than its reference resolution:
// blending the two ratios, or growing so that the whole reference area is seen.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

// One row of a name table; load and save search such tables from the front, so the first match
// wins.
template <class E>
struct EnumName {
    const char* name;
    E value;
};

// Shared load and save logic for an enumeration with N names. The table is passed in by reference
// to an array, which lets the compiler check its length against N.
template <class E, size_t N>
struct NamedEnumCodec {
    static const char* kind() { return "a name"; }
    static void load(E& v, const Json& j, LoadContext& ctx, const EnumName<E> (&names)[N]) {
        if (j.is_number_integer()) {
            long long n = j.get<long long>();
            // Numbers are accepted from 0 to N - 1, which needs values that run from 0 without
            // gaps and a name for each. ImageType has two names, so 0 and 1 load while 2 falls
            // through to the error.
            if (n >= 0 && n < static_cast<long long>(N)) { v = static_cast<E>(n); return; }
        } else if (j.is_string()) {
            for (const auto& e : names)
                if (j.get<std::string>() == e.name) { v = e.value; return; }
        }
        std::string known;
        for (const auto& e : names) known += std::string(known.empty() ? "" : ", ") + e.name;
        // Reached by an unknown name, a number out of range or another JSON type, including a
        // fraction such as 1.5. This function leaves v as it was and reports the accepted names.
        ctx.error("expected one of " + known + ", got " + j.dump());
    }
    static Json save(const E& v, const EnumName<E> (&names)[N]) {
        for (const auto& e : names)
            if (e.value == v) return e.name;
        // A value without a name is written as its number, so it is not lost on saving.
        return static_cast<long long>(v);
    }
};

// Specialises FieldCodec for one enumeration. The commas inside the braced pairs split them into
// several macro arguments, but __VA_ARGS__ puts them back together with their commas, and
// std::size then supplies N.
#define ENG_UI_NAMED_ENUM(E, ...)                                                                         \
    template <> struct FieldCodec<E> {                                                                    \
        static constexpr EnumName<E> names[] = {__VA_ARGS__};                                             \
        using Codec = NamedEnumCodec<E, std::size(names)>;                                                \
        static const char* kind() { return Codec::kind(); }                                              \
        static void load(E& v, const Json& j, LoadContext& ctx) { Codec::load(v, j, ctx, names); }        \
        static Json save(const E& v) { return Codec::save(v, names); }                                    \
        static void copy(const E& s, E& d, const CopyContext&) { d = s; }                                 \
    }

ENG_UI_NAMED_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled});
ENG_UI_NAMED_ENUM(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                  {"Radial360", FillMethod::Radial360});
ENG_UI_NAMED_ENUM(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
                  {"RightToLeft", SliderDirection::RightToLeft}, {"BottomToTop", SliderDirection::BottomToTop},
                  {"TopToBottom", SliderDirection::TopToBottom});
ENG_UI_NAMED_ENUM(GridConstraint, {"Flexible", GridConstraint::Flexible},
                  {"FixedColumnCount", GridConstraint::FixedColumnCount},
                  {"FixedRowCount", GridConstraint::FixedRowCount});
ENG_UI_NAMED_ENUM(FitMode, {"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize});
ENG_UI_NAMED_ENUM(ScreenMatchMode, {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                  {"Expand", ScreenMatchMode::Expand});
ENG_UI_NAMED_ENUM(TextAlign, {"UpperLeft", TextAlign::UpperLeft}, {"UpperCenter", TextAlign::UpperCenter},
                  {"UpperRight", TextAlign::UpperRight}, {"MiddleLeft", TextAlign::MiddleLeft},
                  {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
                  {"LowerLeft", TextAlign::LowerLeft}, {"LowerCenter", TextAlign::LowerCenter},
                  {"LowerRight", TextAlign::LowerRight});

#undef ENG_UI_NAMED_ENUM

// Where an alignment puts things: 0, 0.5 or 1 across (left to right) and down (top to bottom).
inline Vec2 alignmentFactors(TextAlign a) {
    // Needs TextAlign to be numbered row by row from UpperLeft at 0. MiddleRight is then 5: 5 % 3
    // = 2 gives 1 across, and 5 / 3 = 1 gives 0.5 down.
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace eng
