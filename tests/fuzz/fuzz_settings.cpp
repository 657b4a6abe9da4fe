// A preferences (settings) file's bytes: read at start-up, then written back.
#include "fuzz_support.hpp"
#include "platform/storage/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::engine();  // quiet log
    std::filesystem::path file = fuzz_support::writeInput("prefs.json", data, size);
    eng::Prefs prefs(file);
    (void)prefs.getInt("TotalXp");
    (void)prefs.getFloat("Sound");
    (void)prefs.getString("Language");
    prefs.setInt("TotalXp", 1);
    (void)prefs.flush();
    return 0;
}
