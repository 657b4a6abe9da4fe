/*
 * Decides at start whether the consent question is open and, if so, shows the dialog with the
 * clock stopped. Yes, No and Decline all go through answer, which ends that state; they differ
 * only in what they store. The page address is loaded in awake, because start already hands it to
 * the link buttons.
 */
#include "shell/consent_script.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "shell/link_settings.hpp"
#include "state/facebook_analytics_manager.hpp"

namespace fk {

namespace {

eng::Prefs& prefs() { return eng::engine().prefs(); }

void socialEvent(const std::string& name) {
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

}  // namespace

bool ConsentScript::getuserconsent() { return prefs().getInt(ConsentKey) == 1; }

bool ConsentScript::showConsent() { return prefs().getInt(ShowKey) == 0; }

void ConsentScript::awake() { PrivacyPolicy = LinkSettings::load().PrivacyPage; }

void ConsentScript::start() {
    const bool ask = showConsent();
    eng::engine().time.timeScale = ask ? 0.0f : 1.0f;
    if (dialog) dialog->setActive(ask);
    // Once settled, the stored value is brought to 0 or 1: a stray 7 does not count as consent and
    // becomes 0.
    if (!ask) prefs().setInt(ConsentKey, getuserconsent() ? 1 : 0);
    showLinkButtons(object(), "openPrivacyPolicy", privacyAddress());
}

// With settled false the show key stays as it is, so an open question is still open at the next
// start.
void ConsentScript::answer(bool consent, bool settled) {
    if (settled) prefs().setInt(ShowKey, 1);
    prefs().setInt(ConsentKey, consent ? 1 : 0);
    eng::engine().time.timeScale = 1;
    if (dialog) dialog->setActive(false);
}

void ConsentScript::Yes() { answer(true, true); }

void ConsentScript::No() { answer(false, true); }

// Asked again at the next launch.
void ConsentScript::Decline() { answer(false, false); }

// Reading the policy settles the question; the dialog stays for an answer.
void ConsentScript::openPrivacyPolicy() {
    prefs().setInt(ShowKey, 1);
    openLink("privacy page", privacyAddress());
}

// Shows the dialog without touching the stored keys or the clock.
void ConsentScript::ShowConsentDialog() {
    if (dialog) dialog->setActive(true);
}

void ConsentScript::describe(eng::TypeBuilder<ConsentScript>& t) {
    t.field("dialog", &ConsentScript::dialog);
    t.method("Yes", &ConsentScript::Yes);
    t.method("No", &ConsentScript::No);
    t.method("Decline", &ConsentScript::Decline);
    t.method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
    t.method("ShowConsentDialog", &ConsentScript::ShowConsentDialog);
}

// Replaces the base awake, so PrivacyPolicy is not filled here; privacyAddress hands out
// PrivacyLink instead.
void ConsentScript1::awake() { PrivacyLink = LinkSettings::load().PrivacyPage; }

void ConsentScript1::Yes() {
    ConsentScript::Yes();
    eng::AppAnalytics::logEvent("Userconsent:YesClicked");
    eng::AppAnalytics::logEvent("Userconsent YesClicked");
    socialEvent("Userconsent YesClicked");
}

void ConsentScript1::No() {
    ConsentScript::No();
    eng::AppAnalytics::logEvent("Userconsent", "NoClicked", "MainMenu");
    socialEvent("Userconsent NoClicked");
}

}  // namespace fk
