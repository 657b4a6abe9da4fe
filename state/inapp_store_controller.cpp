/*
 * Runs the shop pop-up: it switches between the coin and gem tabs, asks for rewarded videos, pays
 * what they earn and flies a coin or gem copy to the top bar. SHOW_REWARDED stores the reward kind
 * in videoResult, and AdCallbackhanler_time later reads it to choose the payout. CurrentBtn has to
 * record a button before a fly-in, because the copy starts there. AfterCoinsAnim ends the fly-in
 * by announcing the wallet change and removing the copy.
 */
#include "state/inapp_store_controller.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/ads_controller.hpp"
#include "state/currency_controller.hpp"
#include "state/wallet_texts.hpp"

namespace fk {

namespace {

// Reward kinds are matched by exact text in AdCallbackhanler_time; any other text pays nothing.
constexpr const char* RewardGems = "rewardGems";
constexpr const char* RewardCoins = "rewardCoins";
constexpr const char* Reward2Gems = "reward2Gems";
constexpr const char* RewardCoins2X = "rewardCoins2X";

constexpr float FlyInScale = 60;
constexpr float FlyInSeconds = 0.5f;
// Has to stay longer than FlyInSeconds, or the copy is destroyed in mid-flight; now it rests half
// a second after landing.
constexpr float AfterFlyIn = 1;

// The local position that puts a UI object's pivot on the centre of another UI
// object of the same canvas; false when either is not on that canvas.
bool uiLandingPoint(const eng::Object& mover, const eng::Object& target, eng::Vec3& local) {
    const eng::Object* parent = mover.parent();
    auto* rt = mover.get<eng::RectTransform>();
    if (!parent || !rt) return false;
    eng::Canvas* canvas = parent->getInParent<eng::Canvas>();
    if (!canvas || target.getInParent<eng::Canvas>() != canvas) return false;
    eng::Rect parentRect, targetRect;
    eng::UiXform parentToCanvas, targetToCanvas;
    if (!eng::uiFrame(*parent, parentRect, parentToCanvas) || !eng::uiFrame(target, targetRect, targetToCanvas))
        return false;
    // A parent scaled to zero on either axis cannot be mapped back, and the division below would
    // fail.
    if (parentToCanvas.scale.x == 0 || parentToCanvas.scale.y == 0) return false;
    eng::Vec2 goal = targetToCanvas.apply(targetRect).center();
    // Undoes the parent's offset and scale: a goal at x 500 with offset 100 and scale 2 becomes
    // 200 in the parent's units.
    eng::Vec2 inParent{(goal.x - parentToCanvas.offset.x) / parentToCanvas.scale.x,
                       (goal.y - parentToCanvas.offset.y) / parentToCanvas.scale.y};
    eng::Rect own = rt->rectIn(parentRect);
    eng::Vec2 pivot{own.x + rt->pivot.x * own.w, own.y + rt->pivot.y * own.h};
    // The gap from pivot to goal: own.x 40, width 20 and pivot 0.5 put the pivot at 50, so a goal
    // at 200 gives 150.
    local = {inParent.x - pivot.x, inParent.y - pivot.y, 0};
    return true;
}

}  // namespace

InappStoreController* InappStoreController::current() {
    if (InappStoreController* shop = _instance.get()) return shop;
    // The pop-up closes itself when it starts; look among hidden objects too.
    for (InappStoreController* shop : eng::findAll<InappStoreController>(true))
        if (!shop->object().destroyPending()) return shop;
    return nullptr;
}

void InappStoreController::start() {
    _instance = this;
    invokeRepeating("CheckRewardedAvailibility", 1, 3);
    object().setActive(false);  // the pop-up starts closed
}

void InappStoreController::SHOW_REWARDED(const std::string& videoResultSTR) {
    // Stored before the video is requested, so the callback finds the kind however soon it comes.
    // A later request replaces it.
    videoResult = videoResultSTR;
    if (AdsController* ads = AdsController::_ads.get())
        ads->SHOW_REWARDED();
    else
        eng::logWarning("rewarded video '", videoResultSTR, "' asked for with no ad moments loaded");
    // Locked at once, whether or not a video shows; the cooldown unlocks it.
    if (videoResultSTR == RewardGems && rewardedGem)
        rewardedGem->interactable = false;
    else if (videoResultSTR == RewardCoins && rewardedCoin)
        rewardedCoin->interactable = false;
}

// Leaves videoResult alone, so a kind stored earlier still decides the payout.
void InappStoreController::ShowAd_Time() {
    if (AdsController* ads = AdsController::_ads.get()) ads->SHOW_REWARDED();
}

void InappStoreController::AdCallbackhanler_time() {
    // Copied because each branch clears videoResult before paying, which keeps a repeated callback
    // from paying the same reward twice.
    const std::string kind = videoResult;
    if (kind == RewardGems) {
        videoResult.clear();
        if (gemtimer) gemtimer->ChestClick();
        CurrencyController::pay([](CurrencyController& wallet) { wallet.UpdateGems(1); });
        GemsInapp();
    } else if (kind == RewardCoins) {
        videoResult.clear();
        CurrencyController::pay([](CurrencyController& wallet) { wallet.UpdateCurrency(20); });
        if (cointimer) cointimer->ChestClick();
        CoinsInapp();
    } else if (kind == Reward2Gems) {
        videoResult.clear();
        CurrencyController::pay([](CurrencyController& wallet) { wallet.UpdateGems(2); });
        // This reward has no fly-in, so the change is announced here instead of in AfterCoinsAnim.
        WalletTexts::changed();
    } else if (kind == RewardCoins2X) {
        videoResult.clear();
        // The amount is settled by the callable; an unset one, or one that returns false, ends in
        // the warning.
        if (!payDoubledLevelCoins || !payDoubledLevelCoins())
            eng::logWarning("doubling video finished with no level in the scene; nothing paid");
    }
}

void InappStoreController::OnClick(const std::string& type) {
    // Any type other than "coin" selects the gem tab, so one pop-up opens as the other closes.
    bool coinTab = type == "coin";
    setLook(coinButton, coinTab ? pressed : normal);
    setLook(gemButton, coinTab ? normal : pressed);
    if (coinpopup) coinpopup->setActive(coinTab);
    if (gempopup) gempopup->setActive(!coinTab);
}

// Changes the first sprite holder found among the button's behaviours and stops there; a button
// without one keeps its look.
void InappStoreController::setLook(const eng::Ref<eng::Button>& button, const eng::Sprite& look) {
    if (!button) return;
    for (const auto& b : button->object().behaviours())
        if (auto* holder = dynamic_cast<eng::SpriteHolder*>(b.get())) {
            holder->setSprite(look);
            return;
        }
}

void InappStoreController::CurrentBtn(eng::Object* btn) { currentbuttn = btn; }

void InappStoreController::CoinsInapp() { flyIn(coins, topbarcoin, cointrail); }

void InappStoreController::GemsInapp() { flyIn(gems, topbargem, gemtrail); }

// The trail parameter refers to cointrail or gemtrail, which is how AfterCoinsAnim later finds the
// copy to destroy.
void InappStoreController::flyIn(const eng::Ref<eng::Object>& prefab, const eng::Ref<eng::Object>& target,
                                 eng::Ref<eng::Object>& trail) {
    if (!prefab || !currentbuttn) {
        eng::logWarning("shop fly-in: no ", prefab ? "button to start from" : "template to copy");
        return;
    }
    eng::Object* copy = eng::instantiate(*prefab, currentbuttn.get());
    copy->setLocalPosition({0, 0, 0});
    copy->setLocalScale({FlyInScale, FlyInScale, FlyInScale});
    trail = copy;
    if (target) {
        eng::Vec3 local;
        // Within one canvas the move uses local coordinates; otherwise it falls back to the
        // target's world position.
        if (uiLandingPoint(*copy, *target, local))
            eng::tween(copy).moveLocalTo(local, FlyInSeconds).ease(eng::Ease::Linear);
        else
            eng::tween(copy).moveTo(target->position(), FlyInSeconds).ease(eng::Ease::Linear);
    }
    // Scheduled even without a target, so the copy is still removed and the wallet change
    // announced.
    invoke("AfterCoinsAnim", AfterFlyIn);
}

void InappStoreController::AfterCoinsAnim() {
    WalletTexts::changed();
    // A fly-in fills just one trail, so each is checked before it is destroyed.
    if (cointrail) eng::destroy(cointrail.get());
    if (gemtrail) eng::destroy(gemtrail.get());
}

void InappStoreController::describe(eng::TypeBuilder<InappStoreController>& t) {
    t.field("coinButton", &InappStoreController::coinButton);
    t.field("gemButton", &InappStoreController::gemButton);
    t.field("pressed", &InappStoreController::pressed);
    t.field("normal", &InappStoreController::normal);
    t.field("coinpopup", &InappStoreController::coinpopup);
    t.field("gempopup", &InappStoreController::gempopup);
    t.field("rewardedGem", &InappStoreController::rewardedGem);
    t.field("rewardedCoin", &InappStoreController::rewardedCoin);
    t.field("gemtimer", &InappStoreController::gemtimer);
    t.field("cointimer", &InappStoreController::cointimer);
    t.field("coins", &InappStoreController::coins);
    t.field("gems", &InappStoreController::gems);
    t.field("topbarcoin", &InappStoreController::topbarcoin);
    t.field("topbargem", &InappStoreController::topbargem);
    t.method("SHOW_REWARDED", &InappStoreController::SHOW_REWARDED);
    t.method("ShowAd_Time", &InappStoreController::ShowAd_Time);
    t.method("OnClick", &InappStoreController::OnClick);
    t.method("CurrentBtn", &InappStoreController::CurrentBtn);
    // This name and the next are also passed as text to invoke and invokeRepeating; keep the
    // spellings identical.
    t.method("AfterCoinsAnim", &InappStoreController::AfterCoinsAnim);
    t.method("CheckRewardedAvailibility", &InappStoreController::CheckRewardedAvailibility);
}

}  // namespace fk
