// The restore panel: the player types a code that names a saved-state file on
// the state server; the panel fetches it and, once it has checked that the
// bytes are a sound file of the kind the code names, puts it in place of that
// save file. The owner of the file reads the restored state when it next loads
// it. Each outcome shows in the status line, most of them for 2 seconds.
//
// A code is an identifier, "-", a file part and optionally more "-"-separated
// pieces, in letters and digits only. The file part picks the local file from a
// fixed table; the server file is the state server's path, the whole code
// (escaped) and ".dat".
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"

namespace eng {
class HttpRequest;
}

namespace fk {

struct StateRestoreCode {
    static constexpr size_t MaxLength = 64;
    static constexpr char Separator = '-';

    // Letters, digits and the separator only, at most MaxLength long, with at
    // least two pieces and no empty one.
    static bool wellFormed(std::string_view code);
    // The text between the first separator and the next one (or the end).
    static std::string filePart(std::string_view code);
    // The save file the code's file part names ("Currency.dat", ...), from the
    // fixed table; none for a code that is not well formed or names no save file.
    static std::optional<std::string> localFile(std::string_view code);
    // The code as it goes into an address: every byte but letters, digits and
    // "-._~" percent-encoded.
    static std::string escaped(std::string_view code);
};

class RedeemCodeManager : public eng::Behaviour {
public:
    static constexpr const char* SPACE_FOUND = "SPACE FOUND";
    static constexpr const char* NO_INTERNET_CONNECTION = "NO INTERNET CONNECTION,PLEASE RETRY.";
    static constexpr const char* NO_FILE_EXISTS = "WRONG CODE,PLEASE TRY AGAIN.";
    static constexpr const char* FILE_DOWNLOADED = "DOWNLOADED.";
    static constexpr const char* BLANK_MSG = " ";
    // Added to the state server's address when the scene leaves `path` empty.
    static constexpr const char* StatesFolder = "Brothwick/GameStates/";
    // The state server when none is configured: a local address with nothing behind it.
    static constexpr const char* NoStateServer = "http://127.0.0.1:9/";
    static constexpr float ClearWait = 0.2f;
    static constexpr float ShowSeconds = 2.0f;
    // The replaced save file is kept beside it under its name and this ending;
    // no owner reads it.
    static constexpr const char* BackupSuffix = ".before-restore";

    eng::Ref<eng::InputField> input;
    eng::Ref<eng::Button> submit;
    eng::Ref<eng::Text> ShowText;
    std::string path;            // the state server's base URL, ending in "/"
    std::string fileNameToRead;  // the code last submitted

    void Submit();
    eng::Routine DownloadFile(std::string fileName);
    eng::Routine MessageTextDisplayE(std::string message);
    // Probes `url`; `fetched` is true when it answered with a success.
    eng::Routine CheckWebsite(std::string url, bool& fetched);
    // The local file's full path; empty when the code names no save file.
    static std::string pathForDocumentsFile(std::string_view code);
    // The code's pieces with a file part "C" written out as "Currency".
    static std::vector<std::string> MapInitialsToFileName(std::vector<std::string> parts);
    // Puts `bytes` in place of `file` through a temporary file, keeping the old
    // file as a backup first; false (and logged) when it could not.
    static bool WriteAllBytesToFile(const std::filesystem::path& file, std::string_view bytes);

    void start() override;
    void onDisable() override;

    static void describe(eng::TypeBuilder<RedeemCodeManager>& t);

private:
    void offerSubmit();
    void showMessage(const std::string& message);
    std::shared_ptr<eng::HttpRequest> request_;
    bool busy_ = false;
};

}  // namespace fk
