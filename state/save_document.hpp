// How every save file of the game is written and read: an XML document with
// the root element "item", numbers in the C locale, flags as "True"/"False",
// and, in the files that keep one, a `Time` element with the moment of the
// write. Files are replaced atomically; a file that is not well-formed is set
// aside under a new name (and logged) so that its owner starts from memory.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/storage/xml_document.hpp"

namespace fk {

struct SaveDocument {
    static constexpr const char* RootName = "item";
    static constexpr const char* TimeElement = "Time";

    // A new document: an empty `item` root for the owner to fill.
    static eng::XmlDocument create();

    // Loads a save file. Missing and not well-formed both come back without a
    // document (status Missing or Corrupt); a corrupt file has been set aside.
    static eng::XmlDocument::LoadResult load(const std::filesystem::path& file, std::string_view owner);

    // As load, for the owner's own reading of its file: a well-formed file whose
    // root has children but none named in `ownElements` (another file's content,
    // say a restored state of the wrong kind) is loaded as it is, and a copy of
    // it is kept beside the corrupt ones first, since the owner will fill it
    // from memory. An empty root is a normal start and keeps no copy.
    static eng::XmlDocument::LoadResult loadOwn(const std::filesystem::path& file, std::string_view owner,
                                                std::initializer_list<std::string_view> ownElements);

    // Writes the whole document over the file; a failure is logged (once per
    // file until a write succeeds again) and returned.
    static bool write(const eng::XmlDocument& document, const std::filesystem::path& file, std::string_view owner);

    // Appends `Time` with the device's local date and time (YYYY-MM-DDTHH:MM:SS).
    static pugi::xml_node appendTime(pugi::xml_node root);
    // Seconds from the time stored in a `Time` element to now; a missing or
    // unparsable time counts as 0 seconds (and is logged).
    static double secondsSince(pugi::xml_node timeElement, const std::string& where);

    // The one-world-element form: the other worlds' elements stay as they are,
    // this world's element is emptied (or created), filled and moved to the end
    // of the root, and the whole document is written back. `fill` is told
    // whether the file had no such element before.
    static bool writeWorldElement(const std::filesystem::path& file, std::string_view owner,
                                  std::string_view elementName,
                                  const std::function<void(pugi::xml_node element, bool fresh)>& fill);
};

}  // namespace fk
