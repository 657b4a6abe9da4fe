/*
 * Passes reads and writes on to the engine's preferences and keeps no copy. Booleans go through
 * the integer pair, so a flag and a number under the same key share one value.
 */
#include "state/my_utils.hpp"

#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "state/my_constants.hpp"

namespace fk {

void MyUtils::SetInt(const std::string& key, int value) { eng::engine().prefs().setInt(key, value); }
int MyUtils::GetInt(const std::string& key) { return eng::engine().prefs().getInt(key, 0); }
void MyUtils::SetString(const std::string& key, const std::string& value) {
    eng::engine().prefs().setString(key, value);
}
std::string MyUtils::GetString(const std::string& key) { return eng::engine().prefs().getString(key, ""); }
void MyUtils::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
// A stored 2 reads as false, as does a missing key, which GetInt gives as 0.
bool MyUtils::GetBool(const std::string& key) { return GetInt(key) == 1; }
std::string MyUtils::pathForDocumentsFile(const std::string& filename) {
    return MyConstants::pathForDocumentsFile(filename);
}

}  // namespace fk
