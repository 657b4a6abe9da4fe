// A save file's bytes, as the shared reader and two owners (the wallet and a
// world record) meet them at start-up.
#include <filesystem>

#include "fuzz_support.hpp"
#include "platform/storage/xml_document.hpp"
#include "state/currency_controller.hpp"
#include "state/world_data_managers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& engine = fuzz_support::engine();
    std::filesystem::path file = fuzz_support::writeInput("input.xml", data, size);
    eng::XmlDocument::LoadResult loaded = eng::XmlDocument::load(file);
    if (loaded.status == eng::XmlDocument::LoadStatus::Loaded) {
        (void)loaded.document.toString();
        for (pugi::xml_node node : loaded.document.root().children()) {
            (void)eng::XmlDocument::readInt(node, "value", 0, "fuzz");
            (void)eng::XmlDocument::readDateTime(node, "value", {2024, 1, 1, 0, 0, 0}, "fuzz");
        }
    }
    // The owners read their own files from the save folder.
    const std::filesystem::path saves = engine.config().saveDir;
    std::filesystem::create_directories(saves);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(saves, ec)) std::filesystem::remove_all(entry.path(), ec);
    std::filesystem::copy_file(file, saves / "Currency.dat", ec);
    std::filesystem::copy_file(file, saves / "GamePlayData.dat", ec);
    {
        fk::CurrencyController wallet;
        wallet.LoadDetails();
        wallet.UpdateCurrency(1);
    }
    {
        fk::DovaRureDataController record;
        record.ElementName = "Burger";
        record.LoadDetails();
        record.SaveDetails();
    }
    return 0;
}
