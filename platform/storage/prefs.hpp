// The preferences store: integer, float and text values by key, kept in one
// JSON file in the save folder and written atomically. Reads always take a default.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace eng {

class Prefs {
public:
    // An empty path keeps the values in memory only.
    explicit Prefs(std::filesystem::path file = {});
    ~Prefs();

    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;
    void remove(const std::string& key);
    void clear();

    // Writes pending changes (the engine calls this at the end of every frame, on
    // pause and on quit). Returns false when the file could not be written.
    bool flush();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    void load();
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace eng
