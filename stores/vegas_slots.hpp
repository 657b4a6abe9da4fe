// The globe's casino: a reel slot machine. The first three spins a player ever
// makes are free ("Trials"), every later one costs a gem whatever its bet; the
// bet only scales the coin prizes. Icons are drawn at random with a weight per
// icon, the reels run, stop from the first to the last, and equal icons in the
// middle row pay coins or gems into the wallet.
//
// Each spin builds fresh reels whose three lowest slots repeat what the reel
// showed when it stopped, so the reels seem to run on from where they were.
// A reel is a column of 100 by 100 slots under the machine object, which is the
// window (a mask) and places its reels side by side.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/sound/audio_clip.hpp"
#include "platform/sound/audio_source.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

struct IconInfo {
    enum class IconType { D1 = 0, D2 = 1, D3 = 2, C1 = 3, C2 = 4, C3 = 5 };
    enum class Frequency { MostCommon = 0, Common = 1, LessCommon = 2, Rare = 3 };

    std::string Name;
    eng::Sprite sprite;
    IconType icontype = IconType::D1;
    Frequency frequency = Frequency::MostCommon;
    float xTwo = 0;
    float xThree = 0;
    static void describe(eng::FieldList<IconInfo>& f);
};

struct AudioInfo {
    std::string clipName;
    float audioVolume = 1;
    eng::SoundClip audioClip;
    static void describe(eng::FieldList<AudioInfo>& f);
};

// A designer record the machine does not read.
struct PayoutInfo {
    int amount = 0;
    int ID = 0;
    static void describe(eng::FieldList<PayoutInfo>& f);
};

struct SlotInfo {
    int ID = 0;
    eng::Ref<eng::Object> sp;
    eng::Vec2 size{100, 100};
    static void describe(eng::FieldList<SlotInfo>& f);
};

struct _ReelInfo {
    eng::Ref<eng::Object> reel;
    std::vector<SlotInfo> slotOrder;  // from the bottom up
    bool spinning = false;
    float targetPosition = 0;  // the reel's local height once it has settled
    eng::Vec3 InitialPosition{0, 0, 0};
    static void describe(eng::FieldList<_ReelInfo>& f);
};

class _VegasSlots : public eng::Behaviour {
public:
    static constexpr const char* TrialsKey = "Trials";
    static constexpr int FreeTrials = 3;
    static constexpr float SlotSize = 100;
    static constexpr float CloseAfter = 1.0f;      // the prize effects go after a result
    static constexpr float PrizeTextScale = 6.0f;  // the prize text grows to this, then shrinks away
    static constexpr float PrizeTextShrink = 2.0f;

    // What a result pays: coins or gems, and the text the prize shows.
    struct Prize {
        int coins = 0;
        int gems = 0;
        std::string text;  // empty: no prize
        bool operator==(const Prize&) const = default;
    };
    // The prize table: count = matching reel pairs in the middle row.
    static Prize prizeFor(int count, int wonId, int bet);

    // Scene data.
    std::vector<_ReelInfo> reels;  // only its length counts; rebuilt at every spin
    std::vector<IconInfo> iconInfo;
    int IconsPerReel = 12;
    int iconsPerReelDifference = 4;
    float spinSpeed = 1500;
    float reboundAmount = 30;
    int reboundSpeed = 8;
    std::vector<AudioInfo> audioInfo;
    std::vector<PayoutInfo> payouts;
    eng::Ref<eng::Text> GreenText;
    eng::Ref<eng::Text> cointext;
    eng::Ref<eng::Text> DiamndText;
    eng::Ref<eng::Object> coinsParticle;
    eng::Ref<eng::Object> Gemparticle;
    eng::Ref<eng::Object> FreeTry;
    eng::Ref<eng::Object> OtherButtons;

    // Run time.
    bool spinning = false;
    float curSpinSpeed = 0;
    int bet = 0;
    int count = 0;
    int WonId = 0;
    bool won = false;
    bool halfwon = false;
    std::vector<int> faceIcons;  // top, middle and bottom icon of each reel, reel by reel
    std::vector<int> prevFaceIcons;
    bool iconsSet = false;
    int no_of_reels = 0;

    void Spin(int bet);
    void close();

    // The middle icon of reel r as it shows once the reel has stopped.
    int middleIcon(int r) const { return faceIcons[static_cast<size_t>(r * 3 + 1)]; }

    void start() override;
    void update() override;
    static void describe(eng::TypeBuilder<_VegasSlots>& t);

private:
    // False, with the reason logged, when the scene data cannot run a machine.
    bool contentValid() const;
    void GenerateNewReels();
    int RandomIcon();
    void StopReel(int r);
    void CheckResult();
    void pay(const Prize& prize);
    void showPhase(bool free);
    eng::AudioSource& ownAudio();
    const AudioInfo* audioEntry(size_t index) const;
};

}  // namespace fk
