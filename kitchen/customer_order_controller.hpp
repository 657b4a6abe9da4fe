// The base of every customer in a level. The level controller seats a copy of a
// customer template and calls go(): the customer takes its entry from the order
// bag, walks to its seat, opens its order bubble, is served dish by dish by the
// plates the player taps, pays each dish's experience at once and, after its
// last dish (or when its world gives up on it), walks out, leaving a coin worth
// its bill when it got anything. Each world's subclass adds the patience, the
// moods, the tip and the special-customer announcement.
//
// Two small parts ride on the customer's animated body: _AnimatorController
// picks an idle variation, temp puts one body part behind or in front.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kitchen/ingredient_detail.hpp"
#include "kitchen/level_detail.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/sound/audio_source.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class _GameManager;

class _CustomerOrderController : public eng::Behaviour {
public:
    eng::Ref<eng::Object> bar;         // the seat's patience bar (set when seated)
    eng::Ref<eng::Object> coinPrefab;  // the coin it drops
    eng::Ref<eng::Object> tick;        // put on a served order
    float scale = 1;
    eng::Ref<eng::AudioSource> MyHappySound;
    std::vector<eng::SoundClip> happySounds;
    float _tipMultiple = 0;
    float CustomerPatience = 39;  // seconds; fixed by go()
    eng::Vec3 position;           // its y is the height it walks and sits at
    bool isleaving = false;
    int slotNo = 0;
    bool CupcakeActive = false;
    eng::Ref<eng::Object> cupcakePopup;
    // The three order places of the bubble; a place's entry is cleared once its
    // dish is served (the dish stays shown with its tick).
    std::array<eng::Ref<eng::Object>, 3> Orders;
    std::array<bool, 3> served{};
    int currentOrders = 0;
    int remainingOrders = 0;
    eng::Ref<eng::Object> popUp;
    int id = 0;  // ordinary: index in CustomersPrefab; special: its number
    bool hasTip = false;
    bool angry = false;
    bool frustrate = false;
    bool happy = false;
    bool idle = true;
    int randomDirection = 0;  // 0: in from x = -10, out towards +x; 1: the other way
    bool isOnSeat = false;
    int cost = 0;  // the bill: dishes served plus the tip
    eng::Ref<_GameManager> _gameManager;
    bool isCelebrity = false;
    bool isSmelly = false;
    bool isSpecial = false;
    int UnlockAt = 0;
    int TutorialId = 0;
    float CONSTANT_CUSTOMER_PATIENCE = 0;
    float threshold = 0.7f;
    eng::Vec3 coinPosition;  // the dropped coin's place within the seat
    eng::Sprite yellowbar;
    eng::Sprite greenbar;
    eng::Sprite redbar;

    // The entry this customer drew from the order bag.
    Customer* order = nullptr;
    // Set by the level controller when this customer's template was taken from
    // its pool: only such a customer gives a template back when it has gone.
    bool fromPool = false;
    // True while it owes the seat a coin: served something and not yet dropped it.
    bool coinToDrop() const { return remainingOrders < currentOrders && !coinDropped_; }

    virtual void go();
    virtual void Give_Tips() {}
    virtual void Check_ForSpecialCustomers(bool start) {}

    // Serves the first unserved dish that the plate's items match; with
    // Toserve false it only answers whether one matches.
    bool OrderMatch(const std::vector<eng::Ref<_IngredientDetail>>& order, bool Toserve);
    void Leave();
    void closeOrder();

    // The animator of the customer's body (nullptr without one).
    eng::Animator* animator() const;
    // Share of the patience used, 0 fresh to 1 exhausted (the world's patience moves it).
    float patienceUsed() const { return t; }
    void setPatienceUsed(float value) { t = value; }

    static void describe(eng::TypeBuilder<_CustomerOrderController>& t);

protected:
    eng::Ref<eng::Image> _patienceBar;
    float t = 0;
    float barAmount = 1;

private:
    eng::Routine walkIn();
    eng::Routine leaving();
    void fireTrigger(const std::string& name);
    // Moves the customer's sprite tree through its LayerManager.
    void moveToLayer(const std::string& layer);
    std::string seatLayer() const;

    eng::Ref<eng::Animation> xpAnim;
    float speed = 6;
    float moveOutSpeed = 6;
    eng::Vec3 initialpos;
    int CloseOrderid = 0;
    bool coinDropped_ = false;
    // The body's animator as last found, kept while the object trees keep their shape.
    mutable eng::Ref<eng::Animator> animator_;
    mutable uint64_t animatorGeneration_ = 0;
};

// Bound to an event of the idle animation: picks one of the idle variations
// "1" to Number_of_idle_animation while the customer is calm.
class _AnimatorController : public eng::Behaviour {
public:
    int Number_of_idle_animation = 0;
    void SetTrigger();
    static void describe(eng::TypeBuilder<_AnimatorController>& t);
};

// Bound to animation events: draws one part of the body (chotiGO) behind the
// rest or in front of it.
class temp : public eng::Behaviour {
public:
    eng::Ref<eng::Object> chotiGO;
    void changechoti();
    void changechoti2();
    static void describe(eng::TypeBuilder<temp>& t);
};

}  // namespace fk
