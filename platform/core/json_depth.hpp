// A guard for JSON read from files: the parser and the loaders walk nesting by
// recursion, so a file nested deeper than any real one is refused before it
// is parsed instead of overflowing the stack.
#pragma once

#include <string_view>

namespace eng {

// Deeper than any scene, template or table of ours (they stay under 30).
constexpr int MaxJsonDepth = 128;

// True when no array or object in `text` is nested deeper than `limit`
// (brackets inside strings do not count; the text need not be valid JSON).
inline bool jsonDepthWithin(std::string_view text, int limit = MaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace eng
