// What the local ad networks look like in the window: a canvas above
// everything else holding the full-screen ad panel ("Advertisement", a
// countdown and a close button) and the two banner places (a strip along the
// top, a medium rectangle at the bottom right). Built on first use and kept
// across scene loads; plain coloured panels, so it needs no pictures.
#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_network.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace eng {

// The full-screen panel. It counts down in real time, since ads also show
// over a paused game.
class AdPanel : public Behaviour {
public:
    static constexpr const char* Title = "Advertisement";

    // The close button: ends the ad before its countdown has run out.
    void Close();

    // With a countdown, done(true) runs when it reaches 0; a close before
    // that, or any close without a countdown, runs done(false). Either way
    // the panel hides itself and done runs once.
    void begin(double seconds, bool countdown, std::function<void(bool completed)> done);
    // Hides the panel without calling done.
    void end();
    bool open() const { return static_cast<bool>(done_); }
    double remaining() const { return remaining_; }

    Ref<Text> countdownText;

    void update() override;
    static void describe(TypeBuilder<AdPanel>& t);

private:
    void finish(bool completed);
    void showCountdown();

    double remaining_ = 0;
    bool counting_ = false;
    std::function<void(bool)> done_;
};

class AdScreen {
public:
    // rootName names the kept root object the screen builds.
    explicit AdScreen(std::string rootName);
    ~AdScreen();
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    void openPanel(double seconds, bool countdown, std::function<void(bool completed)> done);
    void closePanel();
    bool panelOpen() const;

    void setBanner(AdFormat format, BannerPosition position, bool visible);
    bool bannerVisible(AdFormat format) const;

    // The root object, built when first needed; nullptr without an engine.
    Object* root();
    const std::string& rootName() const { return rootName_; }

private:
    Object* build();
    Object* bannerObject(AdFormat format) const;

    std::string rootName_;
    Ref<Object> root_;
    Ref<AdPanel> panel_;
    Ref<Object> banner_;
    Ref<Object> mediumRectangle_;
};

}  // namespace eng
