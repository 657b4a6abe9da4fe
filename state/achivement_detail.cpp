/*
 * Ties one achievement row's values to the controls that show them: the setters store a value and
 * push it to the screen at once. LoadTask sends saved progress through those setters, so the
 * count, bar and claim button follow the file without a separate refresh. start runs localize,
 * which writes the name, hint and rewards. rememberLook has to run before restoreLook has any
 * effect.
 */
#include "state/achivement_detail.hpp"

#include <algorithm>

#include "platform/storage/xml_document.hpp"
#include "state/progress_ui.hpp"

namespace fk {

namespace {
constexpr const char* kFile = "Achivements.dat";
}

// The text shows the count as given, while the fill is held between 0 and 1: 3 of 4 fills 0.75,
// and 7 of 5 reads "7 / 5" on a full bar. A target of zero or less gives a full bar, which also
// avoids dividing by zero. Set totalcount first, since changing it later redraws nothing.
void AchivementDetail::CurrentCount(int v) {
    currentcount = v;
    progress_ui::setText(CurrentCountText, std::to_string(v) + " / " + std::to_string(totalcount));
    if (eng::Image* fill = greenbar.get())
        fill->fillAmount = totalcount > 0 ? std::clamp(static_cast<float>(v) / static_cast<float>(totalcount), 0.f, 1.f) : 1.f;
}

void AchivementDetail::HasClaimed(bool v) {
    hasclaimed = v;
    // On a row that is not completed the button is left as it was, so completed has to be settled
    // before this call.
    if (completed)
        if (eng::Button* claim = claimBTn.get()) claim->interactable = !v;
}

void AchivementDetail::CoinsEarned(int v) {
    coinsearned = v;
    progress_ui::setText(coinsText, std::to_string(v));
}

void AchivementDetail::XpEarned(int v) {
    xpearned = v;
    progress_ui::setText(XpText, std::to_string(v));
}

void AchivementDetail::Detail(const std::string& v) {
    detail = v;
    progress_ui::setText(DetailText, v);
}

void AchivementDetail::LoadTask(pugi::xml_node e) {
    using eng::XmlDocument;
    const std::string where = std::string(kFile) + " Task " + std::to_string(id);
    // Completed is read first because HasClaimed consults it. Each read is handed the row's
    // present value as its default.
    completed = XmlDocument::readBool(XmlDocument::child(e, "Completed"), "", completed, where);
    CurrentCount(std::max(0, XmlDocument::readInt(XmlDocument::child(e, "CurrentCount"), "", currentcount, where)));
    HasClaimed(XmlDocument::readBool(XmlDocument::child(e, "HasClaimed"), "", hasclaimed, where));
}

void AchivementDetail::localize() {
    // The id forms the text keys: row 7 looks up "AchivementDetail7" and "AchivementHint7".
    const std::string number = std::to_string(id);
    progress_ui::setText(DetailText, progress_ui::localized("AchivementDetail" + number, DetailText.get()));
    progress_ui::setText(XpText, std::to_string(xpearned));
    progress_ui::setText(coinsText, std::to_string(coinsearned));
    progress_ui::setText(hintText, progress_ui::localized("AchivementHint" + number, hintText.get()));
}

void AchivementDetail::start() { localize(); }

void AchivementDetail::showClaimButton(bool shown) {
    if (eng::Button* claim = claimBTn.get()) claim->object().setActive(shown);
}

eng::Object* AchivementDetail::barHolder() const { return bar ? bar->parent() : nullptr; }

void AchivementDetail::showBarHolder(bool shown) {
    if (eng::Object* holder = barHolder()) holder->setActive(shown);
}

void AchivementDetail::rememberLook() {
    // The first call alone records; a later one, made after the pictures changed, would store the
    // changed look as the original.
    if (lookKept_) return;
    lookKept_ = true;
    if (pizza) pizzaLook_ = pizza->picture;
    if (bg) bgLook_ = bg->picture;
    if (rewardText) rewardColour_ = rewardText->color;
}

void AchivementDetail::restoreLook() {
    // Before a look is recorded the stored sprites are mere defaults and would replace the row's
    // own pictures.
    if (!lookKept_) return;
    progress_ui::setSprite(pizza, pizzaLook_);
    progress_ui::setSprite(bg, bgLook_);
    if (rewardText) rewardText->color = rewardColour_;
}

void AchivementDetail::describe(eng::TypeBuilder<AchivementDetail>& t) {
    t.field("id", &AchivementDetail::id);
    t.field("detail", &AchivementDetail::detail);
    t.field("totalcount", &AchivementDetail::totalcount);
    t.field("coinsearned", &AchivementDetail::coinsearned);
    t.field("xpearned", &AchivementDetail::xpearned);
    t.field("DetailText", &AchivementDetail::DetailText);
    t.field("hintText", &AchivementDetail::hintText);
    t.field("CurrentCountText", &AchivementDetail::CurrentCountText);
    t.field("coinsText", &AchivementDetail::coinsText);
    t.field("XpText", &AchivementDetail::XpText);
    t.field("rewardText", &AchivementDetail::rewardText);
    t.field("greenbar", &AchivementDetail::greenbar);
    t.field("bar", &AchivementDetail::bar);
    t.field("claimBTn", &AchivementDetail::claimBTn);
    t.field("tick", &AchivementDetail::tick);
    t.field("bg", &AchivementDetail::bg);
    t.field("pizza", &AchivementDetail::pizza);
}

}  // namespace fk
