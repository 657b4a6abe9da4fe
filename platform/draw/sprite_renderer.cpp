/*
 * Places pictures on objects in world units and keeps track of which sprite renderers are inside
 * the camera view. A renderer resolves its picture, picks a size and caches the corners that
 * placeSprite() computes. Its setters, enabling and disabling only put it on a queue in the shared
 * SpriteVisibility. Once per update that pass judges either all listed renderers or just the
 * queued and moved ones, gathers entries and exits, brings the visible set up to date, and calls
 * the behaviours last.
 */
#include "platform/draw/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/draw/world_view.hpp"

namespace eng {

// Both the name and the number are accepted, but save() writes the name, so a loaded 1 comes back
// as "VisibleInsideMask". On any other value v stays as it was.
void FieldCodec<SpriteMaskInteraction>::load(SpriteMaskInteraction& v, const Json& j, LoadContext& ctx) {
    if (j == "None" || j == 0) v = SpriteMaskInteraction::None;
    else if (j == "VisibleInsideMask" || j == 1) v = SpriteMaskInteraction::VisibleInsideMask;
    else ctx.error(std::string("expected ") + kind() + ", got " + j.dump());
}

Json FieldCodec<SpriteMaskInteraction>::save(const SpriteMaskInteraction& v) {
    return v == SpriteMaskInteraction::VisibleInsideMask ? "VisibleInsideMask" : "None";
}

namespace {

const SpriteInfo& noSprite() {
    static const SpriteInfo none;
    return none;
}

Rect boundsOf(const Vec2 p[4]) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool placeSprite(const Object& object, const SpriteInfo& info, Vec2 size, bool flipX, bool flipY, Vec2 world[4], Vec2 uv[4]) {
    // Returns before writing to world or uv, so the caller must not read them after false.
    if (size.x == 0 || size.y == 0) return false;
    // Flipping mirrors the picture about its pivot, as the object's own axis.
    float x0 = -info.pivot.x * size.x, x1 = (1 - info.pivot.x) * size.x;
    // The pivot lies at the object's origin. With pivot (0.5, 0) and size (2, 1), x runs from -1
    // to 1 and y from 0 to 1.
    float y0 = -info.pivot.y * size.y, y1 = (1 - info.pivot.y) * size.y;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v runs down the picture
    // Swapping and negating keeps x0 as the left edge: pivot 0.25 and width 4 give -1..3, which
    // becomes -3..1. Only the texture coordinates are reversed, so the corners stay in top-left,
    // top-right order before the object's transform.
    if (flipX) {
        std::swap(x0, x1);
        x0 = -x0;
        x1 = -x1;
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(y0, y1);
        y0 = -y0;
        y1 = -y1;
        std::swap(v0, v1);
    }
    // The object's world transform, composed upwards in one pass.
    Vec2 o{0, 0}, ex{1, 0}, ey{0, 1};
    // Each step scales, then rotates; only the origin o is also moved. A child at (1, 0) under a
    // parent at (5, 0), turned 90 degrees and scaled by 2, goes to (0, 2) and then (5, 2).
    // Carrying both axes keeps the skew that uneven scaling of a rotated child causes, which one
    // angle and one scale could not express.
    for (const Object* n = &object; n; n = n->parent()) {
        float r = n->localRotation() * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        Vec3 sc = n->localScale(), p = n->localPosition();
        auto apply = [&](Vec2 v) { return Vec2{cs * sc.x * v.x - sn * sc.y * v.y, sn * sc.x * v.x + cs * sc.y * v.y}; };
        o = apply(o) + p.xy();
        ex = apply(ex);
        ey = apply(ey);
    }
    auto at = [&](float x, float y) { return o + ex * x + ey * y; };
    // The upper edge y1 pairs with v0 because y grows upwards here while v grows downwards.
    world[0] = at(x0, y1);
    world[1] = at(x1, y1);
    world[2] = at(x1, y0);
    world[3] = at(x0, y0);
    uv[0] = {u0, v0};
    uv[1] = {u1, v0};
    uv[2] = {u1, v1};
    uv[3] = {u0, v1};
    return true;
}

// ---- SpriteRenderer ----

const SpriteInfo& SpriteRenderer::info() const {
    // Below, info_ is used only when both name and generation match: a cache clear destroys the
    // entry it points to, so the pointer must not be followed after the generation has changed.
    if (picture.empty() || !hasEngine()) return noSprite();
    // The lookup builds keys from the content folders; a frame asks many times.
    if (!info_ || infoName_ != picture.name || infoGeneration_ != spriteInfoGeneration()) {
        info_ = &spriteInfo(engine(), picture.name);
        infoName_ = picture.name;
        infoGeneration_ = spriteInfoGeneration();
    }
    return *info_;
}

Vec2 SpriteRenderer::drawSize() const {
    // One non-zero side is enough to count as a set size, so (3, 0) is returned as it is and
    // placeSprite() then rejects it.
    if (size.x != 0 || size.y != 0) return size;
    const SpriteInfo& i = info();
    return i.found() ? i.worldSize() : Vec2{0, 0};
}

bool SpriteRenderer::corners(Vec2 world[4], Vec2 uv[4]) const {
    const SpriteInfo& i = info();
    if (!i.found()) return false;
    const Vec2 sz = drawSize();
    const uint64_t stamp = object().chainTransformStamp();
    Placed& p = placed_;
    // These are the inputs of the placement; a new input to placeSprite() must be compared here
    // too. The generation is needed beside the pointer, since a new entry could land at an old
    // address after a clear. infoGeneration_ is current because info() ran first.
    if (p.info != &i || p.infoGeneration != infoGeneration_ || p.transformStamp != stamp || p.size.x != sz.x ||
        p.size.y != sz.y || p.flipX != flipX || p.flipY != flipY) {
        p.ok = placeSprite(object(), i, sz, flipX, flipY, p.world, p.uv);
        p.info = &i;
        p.infoGeneration = infoGeneration_;
        p.transformStamp = stamp;
        p.size = sz;
        p.flipX = flipX;
        p.flipY = flipY;
    }
    // A failed placement is remembered as well, so it is not computed again while its inputs stay
    // the same.
    if (!p.ok) return false;
    for (int k = 0; k < 4; ++k) {
        world[k] = p.world[k];
        uv[k] = p.uv[k];
    }
    return true;
}

Rect SpriteRenderer::bounds() const {
    Vec2 w[4], uv[4];
    if (!corners(w, uv)) {
        Vec2 p = object().position().xy();
        return {p.x, p.y, 0, 0};
    }
    return boundsOf(w);
}

void SpriteRenderer::setSprite(const Sprite& s) {
    picture = s;
    spriteVisibility().touch(*this);
}

void SpriteRenderer::setSize(Vec2 s) {
    size = s;
    spriteVisibility().touch(*this);
}

void SpriteRenderer::setFlip(bool x, bool y) {
    flipX = x;
    flipY = y;
    spriteVisibility().touch(*this);
}

void SpriteRenderer::onEnable() {
    if (hasEngine()) engine().addSystem(&spriteVisibility());
    spriteVisibility().touch(*this);
}

// The queued check finds the renderer inactive and, if it was visible, records its exit.
void SpriteRenderer::onDisable() { spriteVisibility().touch(*this); }

// The queue holds plain pointers, so one still waiting must be blanked before the memory goes
// away.
SpriteRenderer::~SpriteRenderer() {
    if (queued_) spriteVisibility().forget(*this);
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::picture);
    t.field("color", &SpriteRenderer::color);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
    t.field("size", &SpriteRenderer::size);
    t.field("maskInteraction", &SpriteRenderer::maskInteraction);
}

// ---- SpriteMask, SortingGroup ----

Rect SpriteMask::bounds() const {
    Vec2 w[4], uv[4];
    // A mask has no size or flips of its own, and it keeps no cached pointer: each call looks the
    // picture up again.
    const SpriteInfo& i = picture.empty() || !hasEngine() ? noSprite() : spriteInfo(engine(), picture.name);
    if (!i.found() || !placeSprite(object(), i, i.worldSize(), false, false, w, uv)) {
        Vec2 p = object().position().xy();
        return {p.x, p.y, 0, 0};
    }
    return boundsOf(w);
}

void SpriteMask::describe(TypeBuilder<SpriteMask>& t) { t.field("sprite", &SpriteMask::picture); }

void SortingGroup::describe(TypeBuilder<SortingGroup>& t) {
    t.field("sortingLayer", &SortingGroup::sortingLayer);
    t.field("sortingOrder", &SortingGroup::sortingOrder);
}

// ---- visibility ----

SpriteVisibility& spriteVisibility() {
    static auto* s = new SpriteVisibility;  // never freed: renderers may outlive statics
    return *s;
}

namespace {
// Touching edges count as overlap: {0, 0, 2, 2} and {2, 0, 1, 1} overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

template <class F>
void tellBehaviours(SpriteRenderer& r, F&& call) {
    Object& o = r.object();
    // The targets are gathered first because a callback may change the object's list of
    // behaviours. Each is tested again just before its call, so one that an earlier callback
    // disabled is skipped.
    std::vector<Ref<Behaviour>> targets;
    for (const auto& b : o.behaviours()) targets.emplace_back(b.get());
    for (auto& t : targets)
        if (Behaviour* b = t.get(); b && b->enabled()) call(*b);
}
}  // namespace

void SpriteVisibility::clear() {
    visible_.clear();
    entered_.clear();
    left_.clear();
    renderers_.clear();
    // With no engine remembered, the next update walks the trees again and judges everything.
    renderersEngine_ = nullptr;
    // The flags must fall together with the list; a renderer left with queued_ set would be
    // ignored by touch() from then on.
    for (SpriteRenderer* r : touched_)
        if (r) r->queued_ = false;
    touched_.clear();
}

// queued_ keeps a renderer from being listed twice, however many changes it has between two
// checks.
void SpriteVisibility::touch(SpriteRenderer& r) {
    if (r.queued_) return;
    r.queued_ = true;
    touched_.push_back(&r);
}

// Entries are blanked, not erased, so positions in the lists stay put and the loops just skip
// them.
void SpriteVisibility::forget(const SpriteRenderer& r) {
    for (auto* list : {&touched_, &touchedNow_})
        for (SpriteRenderer*& t : *list)
            if (t == &r) t = nullptr;
}

void SpriteVisibility::takeMoves() {
    // A move carries the whole subtree; what is inactive is not on the list.
    auto touchTree = [this](auto& self, Object& o) -> void {
        for (const auto& b : o.behaviours())
            if (b->is(BehaviourKind::SpriteRenderer)) touch(*static_cast<SpriteRenderer*>(b.get()));
        for (size_t i = 0; i < o.childCount(); ++i)
            if (Object* c = o.child(i); c->activeSelf()) self(self, *c);
    };
    // When a parent and its child both moved, the child's renderers are reached twice but queued
    // once.
    for (Object* o : movedObjects())
        if (o && o->activeInHierarchy()) touchTree(touchTree, *o);
    clearMovedObjects();
}

bool SpriteVisibility::judge(SpriteRenderer& r, uint64_t frame, const Rect& view) {
    ++judged_;
    Vec2 w[4], uv[4];
    if (!r.corners(w, uv) || !overlaps(boundsOf(w), view)) return false;
    // judgeAll() finds exits by this mark, while judgeTouched() uses the return value.
    r.seenFrame_ = frame;
    if (!r.visible_) entered_.emplace_back(&r);
    return true;
}

void SpriteVisibility::judgeAll(uint64_t frame, const Rect& view) {
    // Waiting moves and touches are dropped because everything is judged anyway. This has to come
    // before the loop, which queues renderers that have not started for the next check.
    clearMovedObjects();
    for (SpriteRenderer* r : touched_)
        if (r) r->queued_ = false;
    touched_.clear();
    for (const auto& ref : renderers_) {
        SpriteRenderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        // A renderer is judged once it has started, so its object's behaviours have too.
        if (!r->started()) {
            touch(*r);
            continue;
        }
        judge(*r, frame, view);
    }
    // Whatever was visible but not marked in this frame has left, including renderers that were
    // disabled or are no longer listed.
    for (auto& r : visible_)
        if (r && r->seenFrame_ != frame) left_.push_back(r);
}

void SpriteVisibility::judgeTouched(uint64_t frame, const Rect& view) {
    takeMoves();
    if (touched_.empty()) return;
    // Swapping lets touch() fill touched_ for the next check while this one walks touchedNow_, and
    // both vectors keep their capacity.
    touchedNow_.swap(touched_);
    for (size_t i = 0; i < touchedNow_.size(); ++i) {
        SpriteRenderer* r = touchedNow_[i];
        if (!r) continue;
        r->queued_ = false;
        if (r->listedStamp_ != listStamp_) continue;  // not in the loaded scenes' active trees
        if (!r->isActiveAndEnabled()) {
            if (r->visible_) left_.emplace_back(r);
            continue;
        }
        if (!r->started()) {
            touch(*r);  // judged from the frame it has started
            continue;
        }
        // A renderer that stays outside, or stays inside, is recorded in neither list.
        if (!judge(*r, frame, view) && r->visible_) left_.emplace_back(r);
    }
    touchedNow_.clear();
    // The order a full check gives: entries in scene order, exits in the order
    // of the visible list.
    if (entered_.size() > 1)
        std::sort(entered_.begin(), entered_.end(),
                  [](const Ref<SpriteRenderer>& a, const Ref<SpriteRenderer>& b) { return a->order_ < b->order_; });
    if (left_.size() > 1)
        std::sort(left_.begin(), left_.end(),
                  [](const Ref<SpriteRenderer>& a, const Ref<SpriteRenderer>& b) { return a->visibleSeq_ < b->visibleSeq_; });
}

void SpriteVisibility::update(Engine& engine) {
    const Rect view = WorldView::of(engine).visibleWorld();
    bool all = false;
    if (renderersEngine_ != &engine || renderersGeneration_ != treeGeneration()) {
        renderers_.clear();
        // Renderers missing from the new walk keep an older stamp, which is how judgeTouched()
        // recognises them: after a rise from 4 to 5, one still carrying 4 is skipped.
        ++listStamp_;
        for (SpriteRenderer* r : findAll<SpriteRenderer>(false)) {
            r->order_ = renderers_.size();
            r->listedStamp_ = listStamp_;
            renderers_.emplace_back(r);
        }
        renderersGeneration_ = treeGeneration();
        renderersEngine_ = &engine;
        all = true;
    }
    // The first update judges everything, as no engine is remembered yet, so it does not depend on
    // moves collected earlier.
    detail::collectMoves = true;
    if (view != view_ || infoGeneration_ != spriteInfoGeneration()) all = true;
    view_ = view;
    infoGeneration_ = spriteInfoGeneration();

    const uint64_t frame = engine.time.frameCount;
    entered_.clear();
    left_.clear();
    judged_ = 0;
    if (all) judgeAll(frame, view);
    else judgeTouched(frame, view);
    if (entered_.empty() && left_.empty()) return;
    // Exits lose their flag first because the erase below goes by it; only then are the entries
    // flagged and appended. The rising visibleSeq_ keeps visible_ in order of entry, which the
    // sorting of exits relies on.
    for (auto& r : left_) r->visible_ = false;
    std::erase_if(visible_, [](const Ref<SpriteRenderer>& r) { return !r || !r->visible_; });
    for (auto& r : entered_) {
        r->visible_ = true;
        r->visibleSeq_ = ++visibleSeq_;
    }
    visible_.insert(visible_.end(), entered_.begin(), entered_.end());
    // Calls last: a callback may move, hide or destroy anything (this system's
    // lists included, so the calls go through copies).
    std::vector<Ref<SpriteRenderer>> left = left_, entered = entered_;
    // Exits are reported before entries. Each reference is tested at its turn, since an earlier
    // callback may have destroyed the renderer.
    for (auto& r : left)
        if (r) tellBehaviours(*r, [](Behaviour& b) { b.onBecameInvisible(); });
    for (auto& r : entered)
        if (r) tellBehaviours(*r, [](Behaviour& b) { b.onBecameVisible(); });
}

}  // namespace eng
