// Constants of the world content download.
#pragma once

#include <string>

#include "platform/net/http.hpp"

namespace fk {

struct APPCONSTANTS {
    // The content server's base URL, ending in "/"; a setting (the game's
    // --server-url option). The default is the folder of packages that the
    // build writes, so the game needs no content server.
    static inline std::string SERVER_URL = "file://" FK_GENERATED_DIR "/packages/";
    // Sets SERVER_URL (a "/" is added when missing); refuses, leaving it as it
    // was, an address other than https, plain http on the loopback address or a
    // local file:// folder.
    static bool setServerUrl(std::string url, std::string& error) {
        if (!url.empty() && url.back() != '/') url += '/';
        std::string why;
        if (!eng::httpAddressAllowed(url, &why)) {
            error = "content server address '" + url + "' refused: " + why;
            return false;
        }
        SERVER_URL = url;
        return true;
    }
    static constexpr const char* AS_BUNDLE_STRING = "AssetBundles";
    static constexpr const char* AS_BUNDLE_MANIFEST_STRING = "AssetBundleManifest";
    static constexpr const char* AS_BUNDLE_HASH = "AssetBundleHash";
    static constexpr const char* AS_BUNDLE_HASH_DEF_VAL = "";
    static constexpr const char* AS_BUNDLE_VERSION_FILE_NAME_JSON = "VoZaVersions.json";
    static constexpr const char* NO_INTERNET_CONNECTION_MSG =
        "UNABLE TO CONNECT TO INTERNET. CHECK YOUR INTERNET AND CLICK DOWNLOAD.";
    static constexpr const char* NOT_COMPATIBLE_ASSET_BUNDLE_AVAILABLE =
        "YOU HAVE TO UPDATE YOUR ASSETS, PLEASE UPDATE IT.";
    static constexpr const char* DOWNLOADING_GAME_ASSETS_MSG_NEW_AS_BUNDLE = "DOWNLOADING...";
};

}  // namespace fk
