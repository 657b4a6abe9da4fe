// Small helpers over the preferences store, with the game's defaults for
// missing keys.
#pragma once

#include <string>

namespace fk {

struct MyUtils {
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key);  // 0 when missing
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key);     // empty when missing
    static void SetBool(const std::string& key, bool value);  // stored as 1 or 0
    static bool GetBool(const std::string& key);              // true only for exactly 1
    static std::string pathForDocumentsFile(const std::string& filename);
};

}  // namespace fk
