// The consent dialog: asks once whether ads may use personal data. While the
// question is open ("showConsent" 0) the dialog shows and the game clock
// stands still; the answer is kept in "setConsent", which the splash hands to
// the ad set-up. ConsentScript1 is the same dialog that also logs the answers.
#pragma once

#include <string>

#include "platform/core/types.hpp"

namespace fk {

class ConsentScript : public eng::Behaviour {
public:
    static constexpr const char* ShowKey = "showConsent";
    static constexpr const char* ConsentKey = "setConsent";

    eng::Ref<eng::Object> dialog;
    // The privacy page: a build setting (LinkSettings), filled when the dialog wakes.
    std::string PrivacyPolicy;

    // Consent counts only when "setConsent" is exactly 1.
    static bool getuserconsent();
    // The question is still open.
    static bool showConsent();

    virtual void Yes();
    virtual void No();
    void Decline();
    void openPrivacyPolicy();
    void ShowConsentDialog();

    void awake() override;
    void start() override;

    static void describe(eng::TypeBuilder<ConsentScript>& t);

protected:
    virtual const std::string& privacyAddress() const { return PrivacyPolicy; }
    // Stores the answer, restarts the clock and hides the dialog.
    void answer(bool consent, bool settled);
};

class ConsentScript1 : public ConsentScript {
public:
    std::string PrivacyLink;

    void Yes() override;
    void No() override;
    void awake() override;

protected:
    const std::string& privacyAddress() const override { return PrivacyLink; }
};

}  // namespace fk
