// Whether downloaded bytes may replace one of the game's save files: a
// well-formed save document (root "item") that holds the records the file's
// owner reads and nothing else, every value the owner reads parsing as its kind,
// and counts and levels within what the game can hold. A file that passes
// loads into its owner as it stands; one that fails is never written.
#pragma once

#include <string>
#include <string_view>

namespace fk {

struct StateFileCheck {
    // `localFile` is the save file's name ("Currency.dat", ...); an unknown name fails.
    // On failure `why` says what is wrong, for the log.
    static bool check(const std::string& localFile, std::string_view bytes, std::string& why);
};

}  // namespace fk
