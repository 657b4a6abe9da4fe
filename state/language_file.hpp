// One language table as the game ships it: a JSON text resource in
// content/texts holding {"items": [{"key": ..., "value": ...}, ...]}.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fk {

struct LocalizationItem {
    std::string key;
    std::string value;
};

struct LocalizationData {
    std::vector<LocalizationItem> items;
};

struct LanguageFile {
    static constexpr const char* English = "localizedText_en";
    static constexpr const char* Arabic = "localizedText_Arabic";
    static constexpr const char* Chinese = "localizedText_Chinese";
    // The tables the game ships; "Language" only ever names one of these.
    static constexpr std::array<const char*, 3> Shipped{English, Arabic, Chinese};
    static bool isShipped(std::string_view name);

    // Parses a table's text. On a fault (not JSON, a wrong shape, a key given
    // twice) returns false with the reason in `error` and leaves `out` empty.
    static bool parse(const std::string& text, LocalizationData& out, std::string& error);

    // The content check of the shipped tables in `textsFolder`: each parses,
    // and each holds the same keys as the others. One line per problem.
    static std::vector<std::string> checkShipped(const std::string& textsFolder);
};

}  // namespace fk
