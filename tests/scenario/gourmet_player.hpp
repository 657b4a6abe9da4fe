// A Gourmet Bistro player who only taps, at every station of "City3GamePlay",
// as a person would: coins, the dishes seated customers want (steak, salmon
// and lobster plates through the grill, the cutting boards and the warmer;
// noodle bowls through the pans and pots; carrots from the oven; soup from the
// tureen; teas), the lesson on screen by the object its step waits for, the
// food critic's panel, burnt parts and unwanted holders into the bin. It takes
// the generic helpers of the Burger player; one tap per move.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "diner_player.hpp"
#include "kitchen/gourmet_chain.hpp"

namespace scenario_tests {

namespace gourmet {
inline constexpr fk::KitchenItemId Steak = 1, Mash = 3, Tea = 8, Noodles = 10, Broth = 13, Carrots = 16, Salmon = 17,
                                   Rice = 18, Soup = 23, Lobster = 25;
}

struct GourmetPlayer : DinerPlayer {
    explicit GourmetPlayer(eng::TestDriver& driver) : DinerPlayer(driver) {}

    // The serving holders in use, each with the part that tells its dishes.
    struct Holder {
        eng::Object* object;
        std::vector<fk::KitchenItemId> bases;  // a dish of this holder holds one of these
    };
    std::vector<Holder> holders() const {
        std::vector<Holder> out;
        auto add = [&](const std::string& path, std::vector<fk::KitchenItemId> bases) {
            if (eng::Object* h = d.find(path); h && h->activeInHierarchy()) out.push_back({h, std::move(bases)});
        };
        for (int i = 1; i <= 4; ++i) add("/FinePlates/FP" + std::to_string(i), {gourmet::Mash, gourmet::Rice});
        for (int i = 1; i <= 4; ++i) add("/Bowls/BW" + std::to_string(i), {gourmet::Broth});
        for (int i = 1; i <= 3; ++i) add("/CarrotOven/SP" + std::to_string(i), {gourmet::Carrots});
        for (int i = 1; i <= 2; ++i) add("/TureenBowl/SC" + std::to_string(i), {gourmet::Soup});
        for (int g = 0; g <= 3; ++g)
            for (int i = 1; i <= 3; ++i) add("/TeaStation/L" + std::to_string(g) + "/T" + std::to_string(i), {gourmet::Tea});
        return out;
    }
    static bool holds(const Parts& p, const std::vector<fk::KitchenItemId>& any) {
        return std::any_of(any.begin(), any.end(), [&](fk::KitchenItemId id) { return p.count(id) > 0; });
    }

    // Which dish each started holder is being made for (null: none wants it),
    // and the dishes no holder has yet.
    std::map<eng::Object*, const Wanted*> plan(const std::vector<Holder>& hs, const std::vector<Wanted>& all,
                                               std::vector<const Wanted*>& open) const {
        std::vector<const Wanted*> dishes;
        for (const Wanted& w : all) dishes.push_back(&w);
        std::map<eng::Object*, const Wanted*> out;
        for (const Holder& h : hs) {
            auto* m = h.object->get<fk::OrderManager>();
            if (m->Ingredients.empty()) continue;
            Parts on = partsOf(*m);
            auto fits = [&](const Wanted* w) {
                return holds(w->parts, h.bases) && std::includes(w->parts.begin(), w->parts.end(), on.begin(), on.end());
            };
            auto it = std::find_if(dishes.begin(), dishes.end(), [&](const Wanted* w) { return w->parts == on; });
            if (it == dishes.end()) it = std::find_if(dishes.begin(), dishes.end(), fits);
            out[h.object] = it == dishes.end() ? nullptr : *it;
            if (it != dishes.end()) dishes.erase(it);
        }
        open = dishes;
        return out;
    }

    // The first holder of `bins` a source would put `part` on (active, lacking
    // it, holding `needs` when set), or null.
    template <class Bins>
    static fk::OrderManager* landing(const Bins& bins, fk::KitchenItemId part, const fk::_IngredientDetail* needs) {
        for (const auto& ref : bins) {
            fk::OrderManager* h = ref.get();
            if (!h || !h->object().activeInHierarchy() || h->SearchIngredient(part)) continue;
            if (needs && !h->SearchIngredient(needs->Id())) continue;
            return h;
        }
        return nullptr;
    }

    // The part a slot item's board or container gives.
    static fk::KitchenItemId partOf(const fk::_CookingScript& slot) {
        auto* made = slot.IngredientObj ? slot.IngredientObj->get<fk::_IngredientDetail>() : nullptr;
        return made ? made->Id() : 0;
    }
    std::vector<fk::_CuttingBoard*> boards() const {
        std::vector<fk::_CuttingBoard*> out;
        for (int i = 1; i <= 3; ++i)
            if (eng::Object* spot = d.find("/CuttingBoards/CB" + std::to_string(i)))
                for (size_t k = 0; k < spot->childCount(); ++k)
                    if (auto* b = spot->child(k)->get<fk::_CuttingBoard>(); b && !spot->child(k)->destroyPending())
                        out.push_back(b);
        return out;
    }
    bool freeBoard() const { return freeSlot("/CuttingBoards") || freeSlot("/Warmer"); }
    fk::_Container* container(const std::string& path) const {
        eng::Object* o = d.find(path);
        return o && o->activeInHierarchy() ? o->get<fk::_Container>() : nullptr;
    }
    // ---- lessons ----

    bool lessonMove(fk::_GamePlayTutorial& t) override {
        eng::Object* by = lessonTarget(t);
        if (!by) return false;
        const std::string name = by->name();
        if (name == "Seats") return tapIf(coin());
        if (name == "GrillSlots" || name == "PanSpot")
            return tapIf(cookedIn(name == "PanSpot" ? by->parent()->path() : by->path()));
        if (name == "CuttingBoards") {
            auto all = boards();
            return all.empty() ? false : tap(&all.front()->object());
        }
        if (name == "TeaStation") {
            for (const Holder& h : holders())
                if (h.bases.front() == gourmet::Tea && !h.object->get<fk::OrderManager>()->Ingredients.empty())
                    return tap(h.object);
            return false;
        }
        if (name == "SoupPot") {
            auto* pot = by->get<fk::_Boiler>();
            return pot && !pot->_isCooking ? tap(by) : false;
        }
        if (auto* h = by->get<fk::OrderManager>()) return h->Ingredients.empty() ? false : tap(by);
        return tap(by);
    }

    // ---- one move ----

    bool move() override {
        fk::_GameManager* g = gm();
        if (!g || g->EndGame) return false;
        if (eng::Object* close = specialIntroClose()) return tap(close);
        if (eng::Object* c = coin()) return tap(c);
        if (auto lesson = lessonTurn()) return *lesson;

        const std::vector<Wanted> all = wanted();
        const std::vector<Holder> hs = holders();

        // Serve what is ready.
        for (const Holder& h : hs)
            if (readyToServe(h.object, all)) return tap(h.object);

        // Burnt parts go into the bin.
        if (binBurnt({"/SteakBox/GrillSlots", "/LobsterBox", "/NoodleBox", "/ShrimpBox", "/Warmer"})) return true;

        std::vector<const Wanted*> open;
        const std::map<eng::Object*, const Wanted*> plans = plan(hs, all, open);
        auto plannedFor = [&](const fk::OrderManager* h, fk::KitchenItemId part) {
            if (!h) return false;
            auto it = plans.find(&h->object());
            return it != plans.end() && it->second && it->second->parts.count(part) && h->acceptsItems();
        };
        // How many started holders still want `part`.
        auto stillWanted = [&](fk::KitchenItemId part) {
            int n = 0;
            for (const auto& [h, w] : plans)
                n += w && w->parts.count(part) && !h->get<fk::OrderManager>()->SearchIngredient(part);
            return n;
        };

        // Cut parts onto their plates; uncut ones get a cut.
        for (fk::_CuttingBoard* b : boards()) {
            if (b->_tapcount < b->TapCount) return tap(&b->object());
            fk::OrderManager* to = landing(b->Holders, b->IngredientObj->Id(), b->hasCompulsoryItem ? b->CompulsoryItem.get() : nullptr);
            if (plannedFor(to, b->IngredientObj->Id())) return tap(&b->object());
        }

        // Cooked parts onto the boards while they are wanted; warmed ones first.
        std::map<fk::KitchenItemId, int> onTheWay;
        for (fk::_CuttingBoard* b : boards()) ++onTheWay[b->IngredientObj->Id()];
        for (const char* group : {"/Warmer", "/SteakBox/GrillSlots", "/LobsterBox"})
            for (auto* item : slotItems(group))
                if (!item->isburn) ++onTheWay[item->IngredientObj ? item->IngredientObj->get<fk::_IngredientDetail>()->Id() : 0];
        for (const char* group : {"/Warmer", "/SteakBox/GrillSlots", "/LobsterBox"})
            for (auto* item : slotItems(group)) {
                if (!item->isCooked || item->isburn) continue;
                const fk::KitchenItemId part = item->IngredientObj->get<fk::_IngredientDetail>()->Id();
                int onBoards = 0;
                for (fk::_CuttingBoard* b : boards()) onBoards += b->IngredientObj->Id() == part;
                if (stillWanted(part) > onBoards && (freeSlot("/CuttingBoards") || (!item->isReserve && freeSlot("/Warmer"))))
                    return tap(&item->object());
            }

        // Toppings and containers: only onto the holder they would land on, when its dish wants them.
        for (fk::_Topping* topping : eng::findAll<fk::_Topping>()) {
            eng::Object* bowl = topping->object().parent();
            if (!bowl || !bowl->activeInHierarchy() || !topping->prefabObj) continue;
            auto* c = dynamic_cast<fk::_Container*>(topping);
            if (c && c->CurrentStorage <= 0) continue;
            auto* part = topping->prefabObj->get<fk::_IngredientDetail>();
            fk::OrderManager* to = landing(topping->bin, part->Id(), topping->hasCompulsaryItem ? topping->compulsaryItem.get() : nullptr);
            if (plannedFor(to, part->Id())) return tap(&topping->object());
        }

        // Fill the containers a started bowl or an open soup waits for.
        auto feed = [&](const char* box, const char* containerPath, fk::KitchenItemId part) -> int {
            fk::_Container* c = container(containerPath);
            if (!c || c->CurrentStorage > 0 || stillWanted(part) == 0) return 0;
            for (auto* item : slotItems(std::string(box)))
                return item->isCooked && !item->isburn ? (tap(&item->object()) ? 1 : -1) : -1;
            eng::Object* b = shown(box);
            return b && tap(b) ? 1 : -1;
        };
        for (auto [box, pot, part] : {std::tuple{"/NoodleBox", "/NoodlePotBowl/NoodlePot", gourmet::Noodles},
                                      std::tuple{"/ShrimpBox", "/ShrimpBowl/Shrimps", fk::KitchenItemId{19}}})
            if (int r = feed(box, pot, part); r > 0) return true;

        // Start the dishes that have no holder yet.
        auto wantsOpen = [&](fk::KitchenItemId part) {
            return std::any_of(open.begin(), open.end(), [&](const Wanted* w) { return w->parts.count(part) > 0; });
        };
        auto startOn = [&](const char* source, fk::KitchenItemId part) {
            eng::Object* s = shown(source);
            auto* src = s ? s->get<fk::_TapIngredient>() : nullptr;
            if (!src || !wantsOpen(part)) return false;
            std::vector<eng::Ref<fk::OrderManager>> bins;
            for (int i = 0; i < src->Holder_DishesUnlocked && static_cast<size_t>(i) < src->holders.size(); ++i)
                if (src->holders[static_cast<size_t>(i)]) bins.push_back(src->holders[static_cast<size_t>(i)]->get<fk::OrderManager>());
            fk::OrderManager* to = landing(bins, part, nullptr);
            return to && to->Ingredients.empty() && to->acceptsItems() && tap(s);
        };
        if (startOn("/MashPot", gourmet::Mash) || startOn("/RiceCooker", gourmet::Rice) || startOn("/BrothLadle", gourmet::Broth))
            return true;

        // Raw parts onto the grill and into the lobster pot while more are wanted than on the way.
        for (auto [box, part] : {std::pair{"/SteakBox", gourmet::Steak}, std::pair{"/SalmonBox", gourmet::Salmon}})
            if (stillWanted(part) > onTheWay[part] && freeSlot("/SteakBox/GrillSlots") && shown(box)) return tap(d.find(box));
        if (stillWanted(gourmet::Lobster) > onTheWay[gourmet::Lobster] && shown("/LobsterBox") && freeSlot("/LobsterBox")) {
            eng::Object* box = d.find("/LobsterBox");
            if (!box->get<eng::SpriteRenderer>()->enabled()) return tap(d.find("/LobsterBox/LobsterTank"));
            return tap(box);
        }

        // Carrots for an open carrot dish; soup for an open soup.
        if (wantsOpen(gourmet::Carrots)) {
            eng::Object* oven = shown("/CarrotOven");
            bool emptySide = false;
            for (const Holder& h : hs) emptySide |= h.bases.front() == gourmet::Carrots && h.object->get<fk::OrderManager>()->isEmpty;
            if (oven && emptySide && machineReady(oven)) return tap(oven);
        }
        if (wantsOpen(gourmet::Soup)) {
            fk::_Container* tureen = container("/TureenBowl/Tureen");
            if (tureen && tureen->CurrentStorage > 0) {
                fk::OrderManager* to = landing(tureen->bin, gourmet::Soup, nullptr);
                if (to && to->acceptsItems()) return tap(&tureen->object());
            } else if (eng::Object* pot = shown("/SoupPot"); pot && !pot->get<fk::_Boiler>()->_isCooking) {
                return tap(pot);
            }
        }

        // A holder that nobody wants blocks its station when a new dish of its
        // kind has no free holder: into the bin.
        for (const Holder& h : hs) {
            auto* m = h.object->get<fk::OrderManager>();
            auto it = plans.find(h.object);
            if (it == plans.end() || it->second || !m->acceptsItems()) continue;
            const bool wantedKind = std::any_of(open.begin(), open.end(), [&](const Wanted* w) { return holds(w->parts, h.bases); });
            const bool freeOfKind = std::any_of(hs.begin(), hs.end(), [&](const Holder& o) {
                return o.bases == h.bases && o.object->get<fk::OrderManager>()->Ingredients.empty() && usable(o.object);
            });
            if (wantedKind && !freeOfKind && h.bases.front() != gourmet::Tea) return doubleTap(h.object);
        }
        return false;
    }
};

}  // namespace scenario_tests
