/*
 * Restores one save file from a server by a typed code. Submit starts DownloadFile, which maps the
 * code to a local file name, probes the address, fetches the body, has it checked and only then
 * writes it, keeping the replaced state as a copy. Its outcomes end in MessageTextDisplayE, which
 * shows the result for a while and offers the button again. busy_ and request_ are shared between
 * these routines and onDisable, which drops a transfer when the panel closes.
 */
#include "shell/redeem_code_manager.hpp"

#include <map>

#include "platform/core/log.hpp"
#include "platform/net/http.hpp"
#include "platform/net/reachability.hpp"
#include "platform/storage/atomic_file.hpp"
#include "shell/full_reset.hpp"
#include "shell/link_settings.hpp"
#include "shell/state_file_check.hpp"
#include "state/my_constants.hpp"

namespace fk {

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale and accented letters are
// refused.
bool isCodeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == StateRestoreCode::Separator;
}

// Starts with one empty piece so that back() is valid from the first character. Two separators in
// a row, or one at either end, give an empty piece, which wellFormed rejects.
std::vector<std::string> pieces(std::string_view code) {
    std::vector<std::string> out(1);
    for (char c : code) {
        if (c == StateRestoreCode::Separator) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// File part to save file: the only files a restore may replace.
const std::map<std::string, std::string, std::less<>>& saveFiles() {
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> t = {
            {"Currency", "Currency.dat"},   {"GamePlayData", "GamePlayData.dat"},
            {"GamePlayStatus", "GamePlayStatus.dat"}, {"Achivements", "Achivements.dat"},
            {"Task", "Task.dat"},           {"StoreData", "StoreData.dat"},
        };
        std::string interior = FullReset::InteriorFilename;
        // Relies on the name having a four-character ending; a shorter name would make the
        // unsigned size wrap around.
        interior.resize(interior.size() - 4);  // without ".dat"
        t.emplace(interior, FullReset::InteriorFilename);
        return t;
    }();
    return table;
}

}  // namespace

// ---- the code ----

bool StateRestoreCode::wellFormed(std::string_view code) {
    if (code.empty() || code.size() > MaxLength) return false;
    for (char c : code)
        if (!isCodeCharacter(c)) return false;
    const std::vector<std::string> parts = pieces(code);
    // The second piece names the save file, so a code without a separator is of no use.
    if (parts.size() < 2) return false;
    for (const std::string& p : parts)
        if (p.empty()) return false;
    return true;
}

std::string StateRestoreCode::filePart(std::string_view code) {
    const size_t first = code.find(Separator);
    if (first == std::string_view::npos) return {};
    const size_t next = code.find(Separator, first + 1);
    // With separators at positions 3 and 8, this takes 8 - 3 - 1 = 4 characters from position 4.
    // Without a second separator it takes the rest of the code.
    return std::string(code.substr(first + 1, next == std::string_view::npos ? std::string_view::npos : next - first - 1));
}

std::optional<std::string> StateRestoreCode::localFile(std::string_view code) {
    if (!wellFormed(code)) return std::nullopt;
    // Index 1 exists because wellFormed asks for at least two pieces. The short form is expanded
    // before the lookup: "C" becomes "Currency" and finds "Currency.dat".
    const std::vector<std::string> parts = RedeemCodeManager::MapInitialsToFileName(pieces(code));
    auto found = saveFiles().find(parts[1]);
    if (found == saveFiles().end()) return std::nullopt;
    // The name returned comes from the table, not from the typed text.
    return found->second;
}

std::string StateRestoreCode::escaped(std::string_view code) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned so that the shift below gives an index from 0 to 15 even for bytes above
    // 127. A space, hex 20, becomes "%20".
    for (unsigned char c : code) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// ---- the panel ----

std::vector<std::string> RedeemCodeManager::MapInitialsToFileName(std::vector<std::string> parts) {
    if (parts.size() > 1 && parts[1] == "C") parts[1] = "Currency";
    return parts;
}

std::string RedeemCodeManager::pathForDocumentsFile(std::string_view code) {
    const std::optional<std::string> file = StateRestoreCode::localFile(code);
    return file ? MyConstants::pathForDocumentsFile(*file) : std::string();
}

bool RedeemCodeManager::WriteAllBytesToFile(const std::filesystem::path& file, std::string_view bytes) {
    std::string error;
    // The state it replaces stays beside it, so a restore never loses progress
    // for good; nothing loads the copy by itself.
    if (std::optional<std::string> old = eng::readFile(file)) {
        // One copy is kept per file: a second restore overwrites it with the state that the first
        // one brought.
        std::filesystem::path backup = file;
        backup += BackupSuffix;
        // If the copy cannot be written, the method stops before the current save is touched.
        if (!eng::writeFileAtomically(backup, *old, &error)) {
            eng::logWarning("restore: could not keep a copy of ", file.string(), " (", error, "); nothing written");
            return false;
        }
    }
    if (!eng::writeFileAtomically(file, bytes, &error)) {
        eng::logWarning("restore: could not write ", file.string(), ": ", error);
        return false;
    }
    return true;
}

void RedeemCodeManager::start() {
    // A path already set in the scene is kept. Otherwise an empty server address is replaced
    // before back() is called, which needs at least one character, and a missing slash is added so
    // the folder can be appended.
    if (path.empty()) {
        std::string server = LinkSettings::load().StateServer;
        if (server.empty()) server = NoStateServer;
        if (server.back() != '/') server += '/';
        path = server + StatesFolder;
    }
}

void RedeemCodeManager::offerSubmit() {
    if (eng::Button* b = submit.get()) b->interactable = true;
}

void RedeemCodeManager::showMessage(const std::string& message) {
    if (eng::Text* t = ShowText.get()) t->text = message;
}

void RedeemCodeManager::Submit() {
    if (busy_) return;
    // Switched off at once, so every way out from here on has to lead to offerSubmit.
    if (eng::Button* b = submit.get()) b->interactable = false;
    fileNameToRead = input ? input->text : std::string();
    // Refused without starting a routine: the message appears immediately and the typed text stays
    // in the field for correction.
    if (fileNameToRead.find(' ') != std::string::npos) {
        showMessage(SPACE_FOUND);
        offerSubmit();
        return;
    }
    startRoutine(DownloadFile(fileNameToRead));
}

// The result goes out through a reference to the caller's local variable, which stays alive
// because DownloadFile waits for this routine to end.
eng::Routine RedeemCodeManager::CheckWebsite(std::string url, bool& fetched) {
    std::shared_ptr<eng::HttpRequest> probe = eng::httpProbe(url);
    request_ = probe;
    co_await eng::until([probe] { return probe->finished(); });
    fetched = probe->succeeded();
    // A status of 0 means that no answer came, so the error text is logged in its place.
    if (!fetched)
        eng::logInfo("restore: no state at ", url, " (", probe->status() ? "status " + std::to_string(probe->status()) : probe->error(), ")");
    request_.reset();
}

eng::Routine RedeemCodeManager::DownloadFile(std::string fileName) {
    busy_ = true;
    // Built from the code as typed, not from its expanded form: a code whose second piece is "C"
    // is requested with that "C", though it restores "Currency.dat".
    const std::string url = path + StateRestoreCode::escaped(fileName) + ".dat";
    if (!eng::networkReachable()) {
        busy_ = false;
        offerSubmit();
        startRoutine(MessageTextDisplayE(NO_INTERNET_CONNECTION));
        co_return;
    }
    const std::optional<std::string> local = StateRestoreCode::localFile(fileName);
    // Decided before any request is sent, so an unknown code costs no traffic.
    if (!local) {
        eng::logInfo("restore: '", fileName, "' is not a code of a save file");
        busy_ = false;
        offerSubmit();
        startRoutine(MessageTextDisplayE(NO_FILE_EXISTS));
        co_return;
    }
    bool found = false;
    co_await CheckWebsite(url, found);
    if (!found) {
        busy_ = false;
        offerSubmit();
        startRoutine(MessageTextDisplayE(NO_FILE_EXISTS));
        co_return;
    }

    std::shared_ptr<eng::HttpRequest> download = eng::httpGet(url);
    request_ = download;
    bool offline = false;
    // The network is tested once per frame, so a lost connection ends the wait without relying on
    // the request to finish.
    while (!download->finished()) {
        if (!eng::networkReachable()) {
            offline = true;
            break;
        }
        co_await eng::nextFrame();
    }
    request_.reset();
    busy_ = false;
    if (offline) {
        // request_ has already let go of the transfer; the local pointer keeps it alive for this
        // call.
        download->cancel();
        startRoutine(MessageTextDisplayE(NO_INTERNET_CONNECTION));
        offerSubmit();
        co_return;
    }
    if (!download->succeeded()) {
        // An answer with an error status means the file is not there after all;
        // no answer at all, that the connection went.
        eng::logWarning("restore: download of ", url, " failed: ", download->error());
        offerSubmit();
        startRoutine(MessageTextDisplayE(download->status() != 0 ? NO_FILE_EXISTS : NO_INTERNET_CONNECTION));
        co_return;
    }
    const std::string bytes = download->body();
    std::string why;
    // The whole body is checked as the kind of file it would replace before the disk is touched,
    // so a rejected download leaves the current save as it was.
    if (!StateFileCheck::check(*local, bytes, why)) {
        eng::logWarning("restore: ", url, " is not a sound ", *local, ": ", why, "; nothing written");
        offerSubmit();
        startRoutine(MessageTextDisplayE(NO_FILE_EXISTS));
        co_return;
    }
    if (!WriteAllBytesToFile(MyConstants::pathForDocumentsFile(*local), bytes)) {
        // Logged where it failed; the status line says nothing was restored.
        startRoutine(MessageTextDisplayE(BLANK_MSG));
        co_return;
    }
    eng::logInfo("restore: ", *local, " restored from ", url);
    startRoutine(MessageTextDisplayE(FILE_DOWNLOADED));
}

// The text is taken by value because the routine outlives the call that started it. After a write
// attempt, the offerSubmit at the end is what makes the button usable again.
eng::Routine RedeemCodeManager::MessageTextDisplayE(std::string message) {
    if (eng::InputField* field = input.get()) field->setText("");
    co_await eng::seconds(ClearWait);
    showMessage(message);
    co_await eng::seconds(ShowSeconds);
    showMessage(BLANK_MSG);
    offerSubmit();
}

void RedeemCodeManager::onDisable() {
    // The panel's routines stop with it: a download under way is abandoned
    // (nothing is written) and the panel is offered afresh next time.
    if (request_) request_->cancel();
    request_.reset();
    // A stopped DownloadFile does not reach its own reset of this flag, and Submit would ignore
    // every later tap if it stayed set.
    busy_ = false;
    showMessage(BLANK_MSG);
    offerSubmit();
}

void RedeemCodeManager::describe(eng::TypeBuilder<RedeemCodeManager>& t) {
    t.field("input", &RedeemCodeManager::input);
    t.field("submit", &RedeemCodeManager::submit);
    t.field("ShowText", &RedeemCodeManager::ShowText);
    t.field("path", &RedeemCodeManager::path);
    t.method("Submit", &RedeemCodeManager::Submit);
}

}  // namespace fk
