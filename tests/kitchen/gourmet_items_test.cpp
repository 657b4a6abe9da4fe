// Every kitchen item of the Gourmet Bistro acts in play, in the real scene at
// level 40: each item's station is there and shown, and what it does (slots,
// spots, seconds, taps per cut, portions, coins) differs between every item at
// level 0 and every item fully upgraded. Then, fully upgraded, every one of the
// twelve dishes is made through taps alone, from the dispensers through the
// grill, the cutting boards, the warmer, the pans and pots, the carrot oven, the
// soup pot and the tea station.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "kitchen/auto_fill_machine.hpp"
#include "kitchen/gourmet_chain.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "platform/core/world2d.hpp"
#include "item_rows.hpp"
#include "world_level.hpp"

using namespace fk;
using kitchen_tests::WorldLevel;
namespace item_rows = kitchen_tests::item_rows;
using item_rows::Row;

namespace {

// The top upgrade level of each item, as the Gourmet store sells them.
const std::map<int, int> TopLevel = {{1, 3},  {2, 3},  {3, 2},  {4, 1},  {5, 2},  {6, 2},  {7, 3},  {8, 2},  {9, 1},
                                     {10, 2}, {11, 2}, {12, 2}, {13, 1}, {14, 1}, {15, 2}, {16, 2}, {17, 1}, {18, 1},
                                     {19, 1}, {20, 2}, {21, 1}, {22, 2}, {23, 1}, {24, 2}, {25, 1}, {26, 1}, {27, 2}};

double atLevel(WorldLevel& l, const std::string& path, bool timer) {
    auto* item = l.d.find(path)->get<_IngredientDetail>();
    const auto& values = timer ? item->Timer : item->Dishes;
    return values[item->levelIndex(values.size(), "values")];
}
std::function<double(WorldLevel&)> part(int id) { return item_rows::part("GourmetItem", id); }
std::function<double(WorldLevel&)> capacity(const char* container) {
    return [container](WorldLevel& l) { return l.d.find(container)->get<_Container>()->Capacity; };
}
double teaGroup(WorldLevel& l) {
    for (int k = 0; k < 4; ++k)
        if (l.d.active("/TeaStation/L" + std::to_string(k))) return k;
    return -1;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {1, "/SteakBox", part(1)},
        {2, "/SteakBox/GrillSlots",
         [](WorldLevel& l) {
             return l.d.find("/SteakBox")->get<GourmetSeasame>()->n * 1000 +
                    atLevel(l, "/SteakBox/GrillSlots/G1", true);
         }},
        {3, "/MashPot", part(3)},
        {4, "/PepperBowl/Pepper", part(4)},
        {5, "/CuttingBoards/CB1", [](WorldLevel& l) { return item_rows::shownCount(l, "/CuttingBoards/CB", 3); }},
        {6, "/CuttingBoards/CB1",
         [](WorldLevel& l) {
             eng::Object* board = eng::instantiate(*l.d.engine().scenes().templateRoot("SteakBoard"));
             l.d.step();
             double taps = board->get<_CuttingBoard>()->TapCount;
             eng::destroy(board);
             return taps;
         }},
        {7, "/TeaStation", teaGroup},
        {8, "/TeaStation", part(8)},
        {9, "/LemonTeaBowl/Lemon", part(9)},
        {10, "/NoodleBox", part(10)},
        {11, "/NoodleBox/PanSpot", [](WorldLevel& l) { return atLevel(l, "/NoodleBox/PanSpot", true); }},
        {12, "/NoodlePotBowl/NoodlePot", capacity("/NoodlePotBowl/NoodlePot")},
        {13, "/BrothLadle", part(13)},
        {14, "/HerbsBowl/Herbs", part(14)},
        {15, "/CarrotOven",
         [](WorldLevel& l) { return l.d.find("/CarrotOven")->get<_TapMachineScript>()->totalCookingTime; }},
        {16, "/CarrotOven", part(16)},
        {17, "/SalmonBox", part(17)},
        {18, "/RiceCooker", part(18)},
        {19, "/ShrimpBox", part(19)},
        {20, "/ShrimpBox/PanSpot", [](WorldLevel& l) { return atLevel(l, "/ShrimpBox/PanSpot", true); }},
        {21, "/ShrimpBowl/Shrimps", capacity("/ShrimpBowl/Shrimps")},
        {22, "/SoupPot",
         [](WorldLevel& l) {
             return l.d.find("/TureenBowl/Tureen")->get<_Container>()->Capacity * 1000 +
                    l.d.find("/SoupPot")->get<_Boiler>()->totalCookingTime;
         }},
        {23, "/TureenBowl/Tureen", part(23)},
        {24, "/Warmer/W1", [](WorldLevel& l) { return item_rows::shownCount(l, "/Warmer/W", 3); }},
        {25, "/LobsterBox/LobsterTank", part(25)},
        {26, "/LobsterBox/PotSpot", [](WorldLevel& l) { return atLevel(l, "/LobsterBox/PotSpot", true); }},
        {27, "/FinePlates/FP1",
         [](WorldLevel& l) { return item_rows::shownCount(l, "/FinePlates/FP", 4) * 10 + item_rows::shownCount(l, "/Bowls/BW", 4); }},
    };
    return all;
}

void loadAt40(WorldLevel& l, bool upgraded) {
    for (const auto& [id, top] : TopLevel) MyConstants::IngredientCount[id] = upgraded ? top : 0;
    l.load("City3GamePlay");
    l.d.step(2);
}

TEST(GourmetKitchenItems, EveryItemsUpgradeChangesWhatItsStationDoes) {
    ASSERT_EQ(rows().size(), 27u);
    std::map<int, double> plain, upgraded;
    for (bool up : {false, true}) {
        WorldLevel l("City3", 40);
        loadAt40(l, up);
        (up ? upgraded : plain) = item_rows::measure(l, rows());
    }
    for (const Row& row : rows())
        EXPECT_NE(plain[row.id], upgraded[row.id]) << "item " << row.id << " at " << row.station;
}

// The fully upgraded kitchen at level 40, played through taps; no customer is
// served, so the plates keep what is made on them.
struct Kitchen {
    WorldLevel l{"City3", 40};
    Kitchen() {
        loadAt40(l, true);
        l.d.advance(4.0);  // the start pop-up has gone
    }
    std::set<int> on(const std::string& holder) {
        std::set<int> ids;
        for (const auto& item : l.holder(holder).Ingredients) ids.insert(item->Id());
        return ids;
    }
    template <class T>
    T* childWith(const std::string& holder) {
        eng::Object* h = l.d.find(holder);
        for (size_t i = 0; h && i < h->childCount(); ++i)
            if (auto* c = h->child(i)->get<T>(); c && !h->child(i)->destroyPending()) return c;
        return nullptr;
    }
    // Waits for the part in a slot holder to be cooked and taps it once.
    void takeCooked(const std::string& slot) {
        auto* part = childWith<GourmetCookingScript>(slot);
        ASSERT_TRUE(part) << slot;
        ASSERT_TRUE(l.d.stepUntil([&] { return part->isCooked; }, 60 * 15)) << slot;
        std::string path = part->object().path();
        ASSERT_TRUE(l.d.tap(path)) << path;
        l.d.advance(0.6);  // clear of the double-tap window
    }
    // Cuts the part on a board and taps it once more onto its plate.
    void cut(const std::string& board) {
        auto* item = childWith<_CuttingBoard>(board);
        ASSERT_TRUE(item) << board;
        const std::string path = item->object().path();
        const int taps = item->TapCount;  // the last tap moves the part on, and its board item may go with it
        for (int k = 0; k <= taps; ++k) ASSERT_TRUE(l.d.tap(path)) << path << " tap " << k;
        l.d.step();
        EXPECT_FALSE(childWith<_CuttingBoard>(board)) << "the cut part left " << board;
        EXPECT_FALSE(l.d.find(board)->get<HolderScript>()->isFull);
    }
    void tap(const std::string& path) { ASSERT_TRUE(l.d.tap(path)) << path; }
    void binFirstPlate() {
        l.holder("/FinePlates/FP1").GotoBin();
        l.d.advance(1.5);
        ASSERT_TRUE(on("/FinePlates/FP1").empty());
    }
};

TEST(GourmetKitchenItems, EveryDishIsMadeThroughTapsFullyUpgraded) {
    Kitchen k;
    // Steak & mash with pepper sauce: mash pot, steak box, grill, board, plate, topping.
    k.tap("/MashPot");
    k.tap("/SteakBox");
    k.takeCooked("/SteakBox/GrillSlots/G1");
    EXPECT_TRUE(k.l.d.find("/CuttingBoards/CB1")->get<HolderScript>()->isFull);
    EXPECT_EQ(k.childWith<_CuttingBoard>("/CuttingBoards/CB1")->TapCount, 3) << "the sharpest knife";
    k.cut("/CuttingBoards/CB1");
    k.tap("/PepperBowl/Pepper");
    EXPECT_EQ(k.on("/FinePlates/FP1"), (std::set<int>{3, 1, 4}));
    k.binFirstPlate();  // the next dish starts on an empty plate

    // Salmon on rice: the salmon goes to the first plate with rice.
    k.tap("/RiceCooker");
    k.tap("/SalmonBox");
    k.takeCooked("/SteakBox/GrillSlots/G1");
    k.cut("/CuttingBoards/CB1");
    EXPECT_EQ(k.on("/FinePlates/FP1"), (std::set<int>{18, 17}));
    k.binFirstPlate();

    // Lobster: the tank shows its dispenser, which hides again after a fill.
    k.tap("/RiceCooker");
    auto* lobsterBox = k.l.d.find("/LobsterBox");
    EXPECT_FALSE(lobsterBox->get<eng::SpriteRenderer>()->enabled());
    k.l.d.tap("/LobsterBox");
    EXPECT_FALSE(k.childWith<GourmetCookingScript>("/LobsterBox/PotSpot")) << "the hidden dispenser takes no tap";
    k.tap("/LobsterBox/LobsterTank");
    EXPECT_TRUE(lobsterBox->get<eng::SpriteRenderer>()->enabled());
    k.tap("/LobsterBox");
    EXPECT_FALSE(lobsterBox->get<eng::SpriteRenderer>()->enabled());
    k.takeCooked("/LobsterBox/PotSpot");
    k.cut("/CuttingBoards/CB1");
    k.tap("/LemonPlatesBowl/Lemon");
    EXPECT_EQ(k.on("/FinePlates/FP1"), (std::set<int>{18, 25, 9}));

    // Noodle soups: broth, a pan of noodles into the pot, herbs, shrimp from their bowl.
    auto& noodles = *k.l.d.find("/NoodlePotBowl/NoodlePot")->get<_Container>();
    k.tap("/BrothLadle");
    k.tap("/NoodleBox");
    k.takeCooked("/NoodleBox/PanSpot");
    EXPECT_EQ(noodles.CurrentStorage, 5);
    k.tap("/NoodlePotBowl/NoodlePot");
    EXPECT_EQ(noodles.CurrentStorage, 4);
    k.tap("/HerbsBowl/Herbs");
    k.tap("/ShrimpBox");
    k.takeCooked("/ShrimpBox/PanSpot");
    k.tap("/ShrimpBowl/Shrimps");
    EXPECT_EQ(k.on("/Bowls/BW1"), (std::set<int>{13, 10, 14, 19}));

    // Roasted carrots: one tap fills the three side plates.
    k.tap("/CarrotOven");
    k.l.d.advance(9.5);
    for (const char* plate : {"/CarrotOven/SP1", "/CarrotOven/SP2", "/CarrotOven/SP3"})
        EXPECT_EQ(k.on(plate), (std::set<int>{16})) << plate;

    // Soup of the day: the pot boils once, fills the tureen and goes.
    k.tap("/SoupPot");
    k.l.d.advance(12.5);
    EXPECT_FALSE(k.l.d.find("/SoupPot")) << "the pot goes once it has filled the tureen";
    EXPECT_EQ(k.l.d.find("/TureenBowl/Tureen")->get<_Container>()->CurrentStorage, 9);
    k.tap("/TureenBowl/Tureen");
    EXPECT_EQ(k.on("/TureenBowl/SC1"), (std::set<int>{23}));

    // Lemon tea: the top tea station has poured its three cups by now.
    for (const char* cup : {"/TeaStation/L3/T1", "/TeaStation/L3/T2", "/TeaStation/L3/T3"})
        EXPECT_EQ(k.on(cup), (std::set<int>{8})) << cup;
    k.tap("/LemonTeaBowl/Lemon");
    EXPECT_EQ(k.on("/TeaStation/L3/T1"), (std::set<int>{8, 9}));
}

// No two tap areas of the kitchen overlap, with every grill slot, board, warmer
// spot, pan and pot in use (the customers' seats are above the counter).
void expectNoTapAreaOverlaps() {
    std::vector<eng::BoxCollider2D*> shown;
    for (eng::BoxCollider2D* box : eng::findAll<eng::BoxCollider2D>())
        if (box->isActiveAndEnabled() && !box->object().destroyPending() && box->worldRect().y < 0) shown.push_back(box);
    EXPECT_GT(shown.size(), 30u) << "the kitchen's tap areas";
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b) {
            eng::Rect p = shown[a]->worldRect(), q = shown[b]->worldRect();
            const float eps = 0.001f;
            bool overlap = p.x + eps < q.x + q.w && q.x + eps < p.x + p.w && p.y + eps < q.y + q.h && q.y + eps < p.y + p.h;
            EXPECT_FALSE(overlap) << shown[a]->object().path() << " and " << shown[b]->object().path();
        }
}

TEST(GourmetKitchenItems, ASteakWaitsInTheWarmerWhileEveryBoardIsBusy) {
    Kitchen k;
    for (int n = 0; n < 4; ++n) k.tap("/SteakBox");
    for (int g = 1; g <= 4; ++g) k.takeCooked("/SteakBox/GrillSlots/G" + std::to_string(g));
    for (int b = 1; b <= 3; ++b)
        EXPECT_TRUE(k.l.d.find("/CuttingBoards/CB" + std::to_string(b))->get<HolderScript>()->isFull) << b;
    auto* waiting = k.childWith<GourmetCookingScript>("/Warmer/W1");
    ASSERT_TRUE(waiting) << "the fourth steak waits in the warmer";
    EXPECT_TRUE(waiting->isReserve);
    k.tap("/LobsterBox/LobsterTank");
    k.tap("/LobsterBox");
    k.tap("/NoodleBox");
    k.tap("/ShrimpBox");
    k.l.d.step(2);
    expectNoTapAreaOverlaps();

    // A cut steak needs a plate with mash; the plated one frees its board and
    // the warmed steak goes onto it at its next tap.
    k.tap("/MashPot");
    k.cut("/CuttingBoards/CB1");
    k.tap(waiting->object().path());
    k.l.d.step();
    EXPECT_FALSE(k.childWith<GourmetCookingScript>("/Warmer/W1"));
    EXPECT_TRUE(k.childWith<_CuttingBoard>("/CuttingBoards/CB1"));
}

}  // namespace
