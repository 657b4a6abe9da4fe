/*
 * Loads a downloadable package and drives the button, progress bar and status text around it. A
 * routine fetches the manifest for the wanted hash, then downloads that package or, when the
 * manifest cannot be used, tries the cached copy under the stored hash. Both paths end in
 * loadSucceeded or loadFailed, which reset the screen and call the variant's hook; the Steak
 * variant uses the failure hook to retry. Two preferences carry state between runs: a downloaded
 * flag under KEY and the package hash under hashKey.
 */
#include "shell/assets_loading_script.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/log.hpp"
#include "platform/net/http.hpp"
#include "platform/net/reachability.hpp"
#include "platform/storage/prefs.hpp"
#include "state/app_constants.hpp"
#include "state/selection_files_controller.hpp"

namespace fk {

namespace {

eng::Prefs& prefs() { return eng::engine().prefs(); }

void show(eng::Ref<eng::Object>& o, bool on) {
    if (o) o->setActive(on);
}

// The member `key` of the version table as text; a missing or non-text member reads as "".
std::string versionOf(const std::string& table, const std::string& key) {
    // Nesting depth is checked before the parser sees the text. The false passed to parse turns
    // off exceptions, so malformed text comes back as a discarded value and reads as no version.
    if (!eng::jsonDepthWithin(table)) return "";
    auto doc = nlohmann::json::parse(table, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return "";
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

std::string AssetsLoadingScript::percentText(float progress) {
    // The cast drops the fraction, so 0.999 shows as 99% and 100% appears only once progress
    // reaches 1.
    return std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

// The hash has its own preference key, a prefix plus KEY, because KEY alone already holds the
// downloaded flag.
std::string AssetsLoadingScript::hashKey() const { return std::string(APPCONSTANTS::AS_BUNDLE_HASH) + KEY; }
int AssetsLoadingScript::downloadedFlag() const { return prefs().getInt(KEY, 0); }

void AssetsLoadingScript::start() { startRule(); }

void AssetsLoadingScript::startRule() {
    if (downloadedFlag() == 1) LoadDLCButton(KEY);
    SelectionFilesController* files = SelectionFilesController::_selectionfilecontroller.get();
    // The index is checked against both ends of the status list, so a missing controller or an id
    // outside the list counts as not bought.
    const bool bought = files && GamePlayId >= 0 && GamePlayId < static_cast<int>(files->status.size()) &&
                        files->status[GamePlayId] == "BOUGHT";
    // A bought package that was never downloaded only gets its button; nothing is fetched until
    // something calls for a load.
    if (bought && downloadedFlag() == 0) EnableDownloadButton();
}

// Offers the download without looking at the purchase status, unlike the base rule.
void AssetsLoadingScriptBakery::startRule() {
    if (downloadedFlag() == 1) LoadDLCButton(KEY);
    else EnableDownloadButton();
}

// Follows the same rule as the bakery: load at once when the flag is 1, otherwise show the button
// whatever the purchase status.
void AssetLoadingScriptSports::startRule() {
    if (downloadedFlag() == 1) LoadDLCButton(KEY);
    else EnableDownloadButton();
}

void AssetsLoadingScript::DownloadAsset(const std::string& gp) { LoadDLCButton(gp); }
void AssetsLoadingScript::CheckStatus(const std::string& gp) { LoadDLCButton(gp); }

// Common entry for the start rules and the two methods above. It returns at once; the work goes on
// in the routine over later frames.
void AssetsLoadingScript::LoadDLCButton(const std::string& gp) {
    if (variant() == Variant::Generic && arrow && arrow->activeSelf()) arrow->setActive(false);
    startRoutine(LoadDLCFromCache(gp));
}

void AssetsLoadingScript::EnableDownloadButton() {
    if (downloadBtn) downloadBtn->interactable = true;
    if (downloadImg) downloadImg->object().setActive(true);
}

void AssetsLoadingScript::DisableDownloadButton() {
    if (downloadBtn) downloadBtn->interactable = false;
    if (downloadImg) downloadImg->object().setActive(false);
}

void AssetsLoadingScript::setStatus(const std::string& text) {
    if (ShowText) ShowText->text = text;
}

void AssetsLoadingScript::StartLoading() {
    if (FillBar) FillBar->fillAmount = 0;
    // With one instruction or none the step is 1 / 20 = 0.05, so ticks of 0.1 s fill the bar in 2
    // seconds, as long as waitforchange waits. Five instructions give 0.01 a tick. The minimum of
    // 1 avoids dividing by zero.
    incrementvalue = 1.0f / (static_cast<float>(std::max<std::size_t>(Instructions.size(), 1)) * 20.0f);
    startRoutine(waitforchange());
    invokeRepeating("barset", 0.1f, 0.1f);
}

void AssetsLoadingScript::barset() {
    if (FillBar) FillBar->fillAmount += incrementvalue;
}

eng::Routine AssetsLoadingScript::waitforchange() {
    co_await eng::seconds(2);
    eng::engine().scenes().load("MainMenu");
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
eng::Routine AssetsLoadingScript::LoadDLCFromCache(std::string gp) {
    const bool steak = variant() == Variant::Steak;
    const std::string base = APPCONSTANTS::SERVER_URL;
    const std::string address = base + gp;
    // 1. The class's package goes first, with everything loaded from it.
    bundleField().reset();
    // The Steak variant leaves its button and text alone here; they change later, once it is known
    // which path the load takes.
    if (!steak) {
        DisableDownloadButton();
        setStatus("Downloading...");
    }
    // The name becomes part of the request address, so one that is not a plain package name ends
    // here, before any request is made.
    if (!eng::plainPackageName(gp)) {
        loadFailed(gp, "is not a package name");
        co_return;
    }
    const std::string storedText = prefs().getString(hashKey(), APPCONSTANTS::AS_BUNDLE_HASH_DEF_VAL);
    // Text that does not parse gives a default hash. The raw text is kept too, since the version
    // check below asks whether it was empty.
    const eng::ContentHash stored = eng::ContentHash::parse(storedText).value_or(eng::ContentHash{});

    bool cacheLoad = false;
    eng::ContentHash wanted;
    {
        // 2, 3. The manifest.
        auto manifest = eng::PackageRequest::start(base + APPCONSTANTS::AS_BUNDLE_STRING, eng::PackageRequest::Mode::Plain);
        bool manifestFailed = false;
        for (;;) {
            // The order of these tests matters. A manifest that has arrived is used even if the
            // network has just gone; without one, a lost network means the cache, and only a
            // request that ended while the network was up counts as failed.
            if (manifest->finished() && manifest->package()) break;
            if (!eng::networkReachable()) {
                cacheLoad = true;
                break;
            }
            if (manifest->finished()) {
                manifestFailed = true;
                break;
            }
            co_await eng::nextFrame();
        }
        std::optional<eng::ContentHash> fromManifest;
        if (!cacheLoad && !manifestFailed) {
            // 4. A manifest without its asset, or without this package, fails as a missing manifest does.
            fromManifest = manifest->package()->manifestHash(APPCONSTANTS::AS_BUNDLE_MANIFEST_STRING, gp);
            if (!fromManifest) {
                eng::logWarning("world loader ", KEY, ": the manifest names no package '", gp, "'");
                manifestFailed = true;
            }
        }
        if (manifestFailed) {
            if (manifest->error().size()) eng::logWarning("world loader ", KEY, ": manifest: ", manifest->error());
            setStatus("");
            // With the flag at 0 no download is on record to fall back on, so the button returns
            // and the routine ends without calling loadFailed, hence without a Steak retry.
            if (downloadedFlag() == 0) {
                EnableDownloadButton();
                co_return;
            }
            cacheLoad = true;
        }
        // Copied out because the manifest request is local to this block, while the hash is needed
        // for the download.
        if (fromManifest) wanted = *fromManifest;
    }

    if (!cacheLoad) {
        // 5, 6. A changed package: the version check first.
        if (!(stored == wanted)) {
            setStatus(APPCONSTANTS::DOWNLOADING_GAME_ASSETS_MSG_NEW_AS_BUNDLE);
            EnableDownloadButton();
            auto versions = eng::httpGet(base + APPCONSTANTS::AS_BUNDLE_VERSION_FILE_NAME_JSON);
            while (!versions->finished()) co_await eng::nextFrame();
            // A version file that cannot be fetched does not stop the load; the routine carries on
            // to the package request.
            if (versions->succeeded()) {
                const std::string server = versionOf(versions->body(), KEY);
                const bool flagStops = steak || downloadedFlag() != 0;
                // All three conditions are needed to stop. With server version 2, local version 1
                // and no stored hash, a Steak load stops, but another variant whose flag is still
                // 0 goes on to download. A version missing from the table reads as empty text and
                // so differs from any non-empty local one.
                if (server != LocalVersionNo && storedText.empty() && flagStops) {
                    setStatus(APPCONSTANTS::NOT_COMPATIBLE_ASSET_BUNDLE_AVAILABLE);
                    co_return;
                }
            }
        }
        // 7, 8. The download (or the cached copy of this hash).
        auto request = eng::PackageRequest::start(address, eng::PackageRequest::Mode::Cached, wanted);
        if (steak) {
            // The cast is valid only while variant() reports Steak for objects of that class
            // alone.
            if (auto* self = static_cast<AssetsLoadingScriptSteak*>(this); self->underConstructionBtn)
                self->underConstructionBtn->interactable = false;
        }
        DisableDownloadButton();
        show(downloadProgressPanel, true);
        setStatus(APPCONSTANTS::DOWNLOADING_GAME_ASSETS_MSG_NEW_AS_BUNDLE);
        // Tells a dropped network from a request that ended by itself, so the failure message can
        // name the right cause.
        bool lost = false;
        while (!request->finished()) {
            const float p = request->progress();
            if (FillBar) FillBar->fillAmount = p;
            if (progressTxt) progressTxt->text = percentText(p);
            if (!eng::networkReachable()) {
                lost = true;
                break;
            }
            co_await eng::nextFrame();
        }
        std::string error;
        LoadedWorld world;
        // Variants other than Steak also need the network to be up still at this moment; Steak
        // mounts whatever package has arrived.
        if (!lost && request->package() && (steak || eng::networkReachable()))
            world = eng::MountedPackage::mount(eng::engine().scenes(), request->package(), error);
        else if (!lost)
            error = request->error();
        if (!world) {
            loadFailed(gp, "not loaded: " + (lost ? std::string("the network went away") : error));
            co_return;
        }
        // The flag rule; the hash is stored only now that the download worked.
        loadSucceeded(std::move(world), true);
        // Storing the hash after the mount means a failed attempt keeps the previous hash, which
        // the cache load still relies on.
        prefs().setString(hashKey(), wanted.text());
        // The flag belongs to this object's own KEY, so loading a package under another name does
        // not set it. Once it is 1, the next start loads without waiting for the button.
        if (gp == KEY && downloadedFlag() == 0) prefs().setInt(KEY, 1);
        co_return;
    }

    // 9. The cache load with the stored hash.
    auto cached = eng::PackageRequest::start(address, eng::PackageRequest::Mode::CacheOnly, stored);
    while (!cached->finished()) co_await eng::nextFrame();
    std::string error = cached->error();
    LoadedWorld world;
    // mount receives the same error text, so the message below can come from either the request or
    // the mounting.
    if (cached->package()) world = eng::MountedPackage::mount(eng::engine().scenes(), cached->package(), error);
    if (!world) {
        loadFailed(gp, "not in the cache: " + error);
        co_return;
    }
    loadSucceeded(std::move(world), false);
}

// 10. Failure.
void AssetsLoadingScript::loadFailed(const std::string& gp, const std::string& why) {
    eng::logWarning("world loader ", KEY, ": '", gp, "' ", why);
    setStatus(APPCONSTANTS::NO_INTERNET_CONNECTION_MSG);
    show(downloadProgressPanel, false);
    EnableDownloadButton();
    // Runs last, after the screen is back to its idle state, because the Steak hook may schedule
    // another attempt.
    failed(gp);
}

// 11. Success: the old package goes before the new one is kept.
void AssetsLoadingScript::loadSucceeded(LoadedWorld world, bool fromDownload) {
    const bool steak = variant() == Variant::Steak;
    // Emptied explicitly, so the old package is released before the new one is moved in.
    bundleField().reset();
    bundleField() = std::move(world);
    // The Steak variant keeps its status text after a cache load.
    if (!steak || fromDownload) setStatus("");
    DisableDownloadButton();
    show(downloadProgressPanel, false);
    if (!steak) show(play, true);
    loaded(fromDownload);
}

void AssetsLoadingScript::describe(eng::TypeBuilder<AssetsLoadingScript>& t) {
    t.field("KEY", &AssetsLoadingScript::KEY);
    t.field("LocalVersionNo", &AssetsLoadingScript::LocalVersionNo);
    t.field("GamePlayId", &AssetsLoadingScript::GamePlayId);
    t.field("ShowText", &AssetsLoadingScript::ShowText);
    t.field("FillBar", &AssetsLoadingScript::FillBar);
    t.field("progressTxt", &AssetsLoadingScript::progressTxt);
    t.field("downloadBtn", &AssetsLoadingScript::downloadBtn);
    t.field("downloadImg", &AssetsLoadingScript::downloadImg);
    t.field("downloadProgressPanel", &AssetsLoadingScript::downloadProgressPanel);
    t.field("play", &AssetsLoadingScript::play);
    t.field("arrow", &AssetsLoadingScript::arrow);
    t.field("Instructions", &AssetsLoadingScript::Instructions);
    t.method("DownloadAsset", &AssetsLoadingScript::DownloadAsset);
    t.method("CheckStatus", &AssetsLoadingScript::CheckStatus);
    t.method("LoadDLCButton", &AssetsLoadingScript::LoadDLCButton);
    t.method("EnableDownloadButton", &AssetsLoadingScript::EnableDownloadButton);
    t.method("DisableDownloadButton", &AssetsLoadingScript::DisableDownloadButton);
    t.method("StartLoading", &AssetsLoadingScript::StartLoading);
    // StartLoading refers to this method by its name as text, so a rename has to change both
    // places.
    t.method("barset", &AssetsLoadingScript::barset);
    t.method("NewCategoryUnlockCalling", &AssetsLoadingScript::NewCategoryUnlockCalling);
}

// The Steak variant.

void AssetsLoadingScriptSteak::startRule() {
    if (downloadedFlag() == 1) LoadDLCButton(KEY);
}

// Adds to the base step by swapping two panels and locking the under-construction button.
// DisableDownloadButton undoes only part of this: it hides chefPop but leaves cardsNeededBG and
// that button as they are.
void AssetsLoadingScriptSteak::EnableDownloadButton() {
    AssetsLoadingScript::EnableDownloadButton();
    if (underConstructionBtn) underConstructionBtn->interactable = false;
    show(chefPop, true);
    show(cardsNeededBG, false);
}

void AssetsLoadingScriptSteak::DisableDownloadButton() {
    AssetsLoadingScript::DisableDownloadButton();
    show(chefPop, false);
}

void AssetsLoadingScriptSteak::NewCategoryUnlockCalling() { startRoutine(hideCovers()); }

void AssetsLoadingScriptSteak::loaded(bool) {
    // A success ends the run of failures, so a later failure gets the full number of retries
    // again.
    retriesInARow_ = 0;
    startRoutine(hideCovers());
}

void AssetsLoadingScriptSteak::failed(const std::string& gp) {
    // If Retries were 3, the first failure and the next two would each schedule another attempt,
    // and the fourth would give up. Resetting the count there lets a later attempt start afresh.
    if (retriesInARow_ >= Retries) {
        eng::logWarning("world loader ", KEY, ": gave up after ", Retries, " retries");
        retriesInARow_ = 0;
        return;
    }
    ++retriesInARow_;
    startRoutine(DisableInternetPanel(gp));
}

eng::Routine AssetsLoadingScriptSteak::DisableInternetPanel(std::string gp) {
    // The wait spaces out the attempts. The retry then enters the load routine directly, with its
    // own copy of the name.
    co_await eng::seconds(RetrySeconds);
    startRoutine(LoadDLCFromCache(gp));
}

eng::Routine AssetsLoadingScriptSteak::hideCovers() {
    co_await eng::seconds(HideSeconds);
    // The list holds the addresses of the reference fields, so each is read after the wait; empty
    // references and covers already hidden are skipped.
    for (auto* cover : {&DonutLoadingFull, &BurgerLoadingFull, &BreakfastLoadingFull, &SteakLoadingFull})
        if (*cover && (*cover)->activeSelf()) (*cover)->setActive(false);
}

void AssetsLoadingScriptSteak::describe(eng::TypeBuilder<AssetsLoadingScriptSteak>& t) {
    t.field("chefPop", &AssetsLoadingScriptSteak::chefPop);
    t.field("DonutLoadingFull", &AssetsLoadingScriptSteak::DonutLoadingFull);
    t.field("BurgerLoadingFull", &AssetsLoadingScriptSteak::BurgerLoadingFull);
    t.field("BreakfastLoadingFull", &AssetsLoadingScriptSteak::BreakfastLoadingFull);
    t.field("SteakLoadingFull", &AssetsLoadingScriptSteak::SteakLoadingFull);
    t.field("cardsNeededBG", &AssetsLoadingScriptSteak::cardsNeededBG);
    t.field("underConstructionBtn", &AssetsLoadingScriptSteak::underConstructionBtn);
}

}  // namespace fk
