// A language table's text through the table parser.
#include <string>

#include "fuzz_support.hpp"
#include "state/language_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::engine();  // quiet log
    fk::LocalizationData table;
    std::string error;
    (void)fk::LanguageFile::parse(std::string(reinterpret_cast<const char*>(data), size), table, error);
    return 0;
}
