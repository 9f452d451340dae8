/*
 * Keeps one record for each pair of colliders in contact and turns changes in it into component
 * hooks. Box2D's begin and end callbacks only queue events; dispatch() later applies them as
 * contact counts, adds the overlaps it tests itself between shapes off dynamic bodies, and calls
 * hooks where a pair's state differs from what was last reported. Both sources meet in pairs_,
 * keyed by the two serials, and batch_ numbers the dispatch so that a pair is queued in affected_
 * once. The overlap tests search lists of still shapes sorted by left edge, which must be
 * refreshed first. forgetPairs() drops one collider's pairs outside that cycle and reports its
 * trigger exits at once.
 */
#include "engine/core/World.h"
#include "engine/physics/Box2dLookups.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// Trigger enter and leave and collision enter: gathered from Box2D's callbacks during the
// step, reported to both objects' components after it.

namespace bb {

using namespace physics_internal;

namespace {

// The same key comes out whichever collider is passed first: serials 7 and 3 give 3 in the upper
// half and 7 in the lower. Each serial has to fit in 32 bits, or the halves would run into each
// other. Sorting keys therefore orders pairs by lower serial, then by higher.
std::uint64_t pairKey(const Collider& x, const Collider& y) {
    const std::uint64_t lo = std::min(x.serial(), y.serial());
    const std::uint64_t hi = std::max(x.serial(), y.serial());
    return lo << 32 | hi;
}

std::uint32_t lowSerial(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}
std::uint32_t highSerial(std::uint64_t key) {
    return static_cast<std::uint32_t>(key & 0xffffffffu);
}

} // namespace

void PhysicsWorld::Listener::BeginContact(b2Contact* contact) {
    owner_.contactChanged(contact, true);
}

void PhysicsWorld::Listener::EndContact(b2Contact* contact) {
    owner_.contactChanged(contact, false);
}

// Takes the friction off steep contacts of a collider that slides on walls, so that pushing
// against one does not hold it up. One such collider in the pair is enough.
void PhysicsWorld::Listener::PreSolve(b2Contact* contact, const b2Manifold*) {
    const Collider* a = colliderOf(contact->GetFixtureA());
    const Collider* b = colliderOf(contact->GetFixtureB());
    if ((a == nullptr || !a->slidesOnWalls()) && (b == nullptr || !b->slidesOnWalls())) {
        return;
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // Steeper than 45 degrees counts as a wall or a ceiling.
    if (std::abs(manifold.normal.y) < 0.7071f) {
        // A wall's normal (1, 0) has a y of 0 and loses its friction; a floor's (0, 1) keeps it.
        // The absolute value makes the order of the two fixtures irrelevant.
        contact->SetFriction(0);
    }
}

// Runs inside the Box2D step, so it records the change and calls no hook. While quiet_ is above 0
// the event is dropped, not put off, so a later end may arrive for a begin that was never counted;
// applyEvents() allows for that.
void PhysicsWorld::contactChanged(b2Contact* contact, bool begin) {
    if (quiet_ > 0) {
        return;
    }
    const b2Fixture* fa = contact->GetFixtureA();
    const b2Fixture* fb = contact->GetFixtureB();
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (a == nullptr || b == nullptr) {
        return;
    }
    // One sensor among the two fixtures makes the contact a trigger contact; it is solid only when
    // neither is a sensor.
    events_.push_back(
        {Ref<Collider>(a), Ref<Collider>(b), begin, fa->IsSensor() || fb->IsSensor()});
}

// Finds or creates the record of a pair and queues it for this dispatch. The reference it returns
// holds until the pair is erased from the map.
PhysicsWorld::Pair& PhysicsWorld::touch(Collider& x, Collider& y) {
    const std::uint64_t key = pairKey(x, y);
    auto [it, fresh] = pairs_.try_emplace(key);
    Pair& p = it->second;
    if (fresh) {
        // The collider with the lower serial is stored as a, matching the upper half of the key.
        // forgetPairs() relies on this to tell which side is the other one.
        const bool xFirst = x.serial_ < y.serial_;
        p.a = Ref<Collider>(xFirst ? &x : &y);
        p.b = Ref<Collider>(xFirst ? &y : &x);
        // Each collider counts the records it is part of, so that forgetPairs() can return at once
        // for one that has none. Whatever erases a record has to lower both counts.
        ++x.pairs_;
        ++y.pairs_;
    }
    // The batch mark keeps a pair from being queued twice when several of its contacts change in
    // one step.
    if (p.batch != batch_) {
        p.batch = batch_;
        affected_.push_back(key);
    }
    return p;
}

void PhysicsWorld::forgetManualKey(Collider* c, std::uint64_t key) {
    if (c != nullptr) {
        std::erase(c->manualKeys_, key);
    }
}

// Removes a record together with what the colliders hold about it: the manual keys and the pair
// counts. Either collider may be gone by now, and then its side is skipped. The iterator and any
// reference to the pair are invalid afterwards.
void PhysicsWorld::erasePair(std::unordered_map<std::uint64_t, Pair>::iterator it) {
    if (it->second.manual) {
        forgetManualKey(it->second.a.get(), it->first);
        forgetManualKey(it->second.b.get(), it->first);
    }
    if (Collider* a = it->second.a.get()) {
        --a->pairs_;
    }
    if (Collider* b = it->second.b.get()) {
        --b->pairs_;
    }
    pairs_.erase(it);
}

// Turns the queued events into contact counts per pair. Two colliders may touch through several
// fixtures: two begins and one end leave a count of 1, so the pair still touches.
void PhysicsWorld::applyEvents() {
    std::vector<ContactEvent> events;
    // The queue is taken over whole, which leaves events_ empty for the next step.
    events.swap(events_);
    for (const ContactEvent& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        if (e.begin) {
            // A collider that has lost its slot since the callback starts no new pair. Ends are
            // still applied below, since they can only lower a count.
            if (a->slot_ == Collider::noSlot || b->slot_ == Collider::noSlot) {
                continue;
            }
            Pair& p = touch(*a, *b);
            ++(e.trigger ? p.triggerContacts : p.solidContacts);
            continue;
        }
        auto it = pairs_.find(pairKey(*a, *b));
        if (it == pairs_.end()) {
            continue; // already forgotten when a collider went away
        }
        Pair& p = it->second;
        // Does the queueing of touch() by hand, because touch() would create a record that an end
        // event must not bring into being.
        if (p.batch != batch_) {
            p.batch = batch_;
            affected_.push_back(it->first);
        }
        int& count = e.trigger ? p.triggerContacts : p.solidContacts;
        // Stops at 0, since the begin that belongs to this end may have been dropped while quiet_
        // was set.
        count = std::max(0, count - 1);
    }
}

namespace {

// Most shapes are a tile or two wide; a long strip of ground would widen the window every
// test reads among the narrow ones.
constexpr float narrowest = 8;

float width(const b2AABB& box) {
    return box.upperBound.x - box.lowerBound.x;
}

bool isWide(const b2AABB& box) {
    return width(box) > narrowest;
}

template <class Proxy> bool leftOf(const Proxy& a, const Proxy& b) {
    return a.box.lowerBound.x < b.box.lowerBound.x;
}

} // namespace

// Returns the placement worked out when the shape was gathered, or null when the caller must use
// the body's present transform. The comparison is exact on purpose: even the smallest move makes
// the stored placement out of date.
const PlacedShape* PhysicsWorld::StillProxy::kept() const {
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    const bool standing = placed.xf.p == xf.p && placed.xf.q.s == xf.q.s && placed.xf.q.c == xf.q.c;
    return standing && !moves ? &placed : nullptr;
}

// Files a shape by the width of its box. A narrow one is appended out of order, so sort() must run
// before the next anyNear(). narrowWidth must never be below the width of any box in narrow, or
// the search would start too far right and miss shapes.
void PhysicsWorld::StillBand::add(const StillProxy& s) {
    if (isWide(s.box)) {
        wide.push_back(s);
        return;
    }
    narrow.push_back(s);
    narrowWidth = std::max(narrowWidth, width(s.box));
}

void PhysicsWorld::StillBand::sort() {
    // Mostly in order already: insertion sort is all but a read.
    for (auto it = narrow.begin(); it != narrow.end(); ++it) {
        if (it == narrow.begin() || !leftOf(*it, *(it - 1))) {
            continue;
        }
        // The element is copied out first, as the shifting overwrites its place. With left edges
        // 1, 3, 2 the 3 moves one place right and the 2 drops into the hole.
        const StillProxy s = *it;
        auto hole = it;
        for (; hole != narrow.begin() && leftOf(s, *(hole - 1)); --hole) {
            *hole = *(hole - 1);
        }
        *hole = s;
    }
}

// Calls test on the shapes whose boxes overlap the given one and stops at the first true. A test
// that returns false each time thus visits them all, which is how callers gather a list. Wide
// boxes are tried one by one; narrow ones need the order made by sort().
template <class Test> bool PhysicsWorld::StillBand::anyNear(const b2AABB& box, Test&& test) const {
    for (const StillProxy& s : wide) {
        if (b2TestOverlap(s.box, box) && test(s)) {
            return true;
        }
    }
    // Only a box starting at most one narrow width to the left can reach this one (a unit
    // more, against rounding).
    auto s = std::lower_bound(narrow.begin(), narrow.end(), box.lowerBound.x - narrowWidth - 1,
                              [](const StillProxy& p, float x) { return p.box.lowerBound.x < x; });
    // The order by left edge lets the loop end at the first shape that starts beyond the box's
    // right edge.
    for (; s != narrow.end() && s->box.lowerBound.x <= box.upperBound.x; ++s) {
        if (b2TestOverlap(s->box, box) && test(*s)) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::StillList::clear() {
    resting = {};
    moving = {};
    // Counted up and not reset: restingNear() compares this number with the one it stored, and a
    // repeated value would let an old result pass as current.
    ++restingEdits;
}

void PhysicsWorld::StillList::add(const StillProxy& s) {
    (s.moves ? moving : resting).add(s);
    // Only the resting band needs the flag and the edit count. The moving band is sorted at each
    // refresh and is never cached.
    if (!s.moves) {
        restingAdded = true;
        ++restingEdits;
    }
}

// Takes out the shapes of the given colliders, which must be sorted by address for the binary
// search. The pointers are compared and not followed, so a destroyed collider may be among them.
// Erasing keeps the order, so no new sort is needed, and a narrowWidth left too large merely
// widens the search.
void PhysicsWorld::StillList::drop(const std::vector<const Collider*>& sortedColliders) {
    auto edited = [&](const StillProxy& s) {
        return std::binary_search(sortedColliders.begin(), sortedColliders.end(), s.collider);
    };
    if (std::erase_if(resting.narrow, edited) + std::erase_if(resting.wide, edited) > 0) {
        ++restingEdits;
    }
    std::erase_if(moving.narrow, edited);
    std::erase_if(moving.wide, edited);
}

// Moves a collider's shapes from the resting band to the moving one. They land there unsorted, so
// refresh() has to follow before a search.
void PhysicsWorld::StillList::startMoving(const Collider* c) {
    auto of = [c](const StillProxy& s) { return s.collider == c; };
    for (auto* list : {&resting.narrow, &resting.wide}) {
        for (StillProxy& s : *list) {
            if (of(s)) {
                // Set before the copy is made, so that the entry in the moving band carries it and
                // kept() stops offering the stored placement.
                s.moves = true;
                moving.add(s);
            }
        }
        if (std::erase_if(*list, of) > 0) {
            ++restingEdits;
        }
    }
}

// Makes both bands ready for searching, and must run after any change to the lists and before the
// first anyNear().
void PhysicsWorld::StillList::refresh(const b2BroadPhase& broadPhase) {
    if (restingAdded) {
        resting.sort();
        restingAdded = false;
    }
    // The moving ones' boxes are read again; one that became wide or narrow changes sides.
    bool sidesChanged = false;
    for (StillProxy& s : moving.wide) {
        s.box = broadPhase.GetFatAABB(s.proxyId);
        sidesChanged = sidesChanged || !isWide(s.box);
    }
    // Measured afresh, so that the search window can shrink again once the widest narrow shape has
    // turned or left.
    moving.narrowWidth = 0;
    for (StillProxy& s : moving.narrow) {
        s.box = broadPhase.GetFatAABB(s.proxyId);
        sidesChanged = sidesChanged || isWide(s.box);
        moving.narrowWidth = std::max(moving.narrowWidth, width(s.box));
    }
    if (sidesChanged) {
        moving.changeSides();
    }
    // Comes last, because both the new boxes and changeSides() can break the order by left edge.
    moving.sort();
}

// Refiles shapes whose box has crossed the width limit, without sorting narrow afterwards. The
// shapes just copied into wide are wide by the same test, so the second pass does not send them
// back.
void PhysicsWorld::StillBand::changeSides() {
    auto wideNow = [](const StillProxy& s) { return isWide(s.box); };
    std::copy_if(narrow.begin(), narrow.end(), std::back_inserter(wide), wideNow);
    std::erase_if(narrow, wideNow);
    for (const StillProxy& s : wide) {
        if (!wideNow(s)) {
            narrow.push_back(s);
        }
    }
    std::erase_if(wide, [&](const StillProxy& s) { return !wideNow(s); });
    narrowWidth = 0;
    for (const StillProxy& s : narrow) {
        narrowWidth = std::max(narrowWidth, width(s.box));
    }
}

template <class Test> bool PhysicsWorld::StillList::anyNear(const b2AABB& box, Test&& test) const {
    return moving.anyNear(box, test) || resting.anyNear(box, test);
}

// Notes a collider whose still shapes have to be gathered again. The address serves as a key for
// sorting and matching; the reference beside it tells later whether the collider still exists.
void PhysicsWorld::stillShapesEdited(const Collider& c) {
    // With no still shape moving, nothing gathers for a long time: past a point, all at once.
    constexpr std::size_t mostEdits = 256;
    if (stillEdited_.size() >= mostEdits) {
        stillEdited_.clear();
        // A changed count makes gatherStillProxies() rebuild the lists from all colliders, which
        // covers this one too, so it need not be recorded.
        ++bodyTypeEdits_;
        return;
    }
    // Only a repeat of the last entry is caught here: edits of A, A, B, A are stored as A, B, A.
    // replaceEditedStillProxies() removes the rest.
    if (stillEdited_.empty() || stillEdited_.back().first != &c) {
        stillEdited_.emplace_back(&c, Ref<Collider>(const_cast<Collider*>(&c)));
    }
}

// Adds one entry for each broad-phase proxy of a collider off dynamic bodies. Dynamic ones are
// left out because Box2D makes their contacts itself.
void PhysicsWorld::addStillProxies(const Collider& c) {
    if (!c.built_ || c.body_->GetType() == b2_dynamicBody) {
        return;
    }
    const b2BroadPhase& broadPhase = world_.GetContactManager().m_broadPhase;
    const b2Transform& xf = c.body_->GetTransform();
    for (const b2Fixture* f : c.fixtures_) {
        const b2FixtureProxy* proxies = FixtureProxies::begin(*f);
        for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
            const StillProxy s{broadPhase.GetFatAABB(proxies[i].proxyId),
                               f,
                               &c,
                               &c.gameObject(),
                               proxies[i].proxyId,
                               proxies[i].childIndex,
                               f->IsSensor(),
                               c.stillMoves_,
                               place(*f->GetShape(), proxies[i].childIndex, xf)};
            still_.add(s);
            // Sensors go into both lists: still_ holds all still shapes and stillSensors_ just the
            // trigger areas, the only ones a solid shape can pair with.
            if (s.sensor) {
                stillSensors_.add(s);
            }
        }
    }
}

// Brings both still lists up to date for this step, either by replacing what was edited or, when
// the edit count has changed since the last gathering, by starting over.
void PhysicsWorld::gatherStillProxies(const std::vector<Collider*>& moved) {
    const b2BroadPhase& broadPhase = world_.GetContactManager().m_broadPhase;
    if (gatheredAtTypeEdit_ == bodyTypeEdits_) {
        replaceEditedStillProxies();
        markMovingStillProxies(moved);
    } else {
        gatheredAtTypeEdit_ = bodyTypeEdits_;
        stillEdited_.clear();
        still_.clear();
        stillSensors_.clear();
        for (const Collider* c : colliders_) {
            addStillProxies(*c);
        }
        for (StillList* list : {&still_, &stillSensors_}) {
            // A full gathering comes in no useful order, where the insertion sort in refresh()
            // would take quadratic time. After this sort it only reads through.
            std::sort(list->resting.narrow.begin(), list->resting.narrow.end(), leftOf<StillProxy>);
        }
    }
    still_.refresh(broadPhase);
    stillSensors_.refresh(broadPhase);
}

void PhysicsWorld::markMovingStillProxies(const std::vector<Collider*>& moved) {
    // A shape seen moving once has its box read again every step from then on; the others'
    // boxes stay as they were gathered.
    for (Collider* c : moved) {
        if (!c->stillMoves_ && c->body_->GetType() != b2_dynamicBody) {
            c->stillMoves_ = true;
            still_.startMoving(c);
            stillSensors_.startMoving(c);
        }
    }
}

void PhysicsWorld::replaceEditedStillProxies() {
    if (stillEdited_.empty()) {
        return;
    }
    // Sorting by address serves twice: it brings repeats together for unique() and gives drop()
    // the order its binary search needs.
    std::sort(stillEdited_.begin(), stillEdited_.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    const auto end = std::unique(stillEdited_.begin(), stillEdited_.end(),
                                 [](const auto& x, const auto& y) { return x.first == y.first; });
    stillEdited_.erase(end, stillEdited_.end());
    std::vector<const Collider*> edited;
    edited.reserve(stillEdited_.size());
    for (const auto& entry : stillEdited_) {
        edited.push_back(entry.first);
    }
    still_.drop(edited);
    stillSensors_.drop(edited);
    for (const auto& entry : stillEdited_) {
        // A collider destroyed since has nothing to add.
        if (const Collider* live = entry.second.get();
            live != nullptr && live->slot_ != Collider::noSlot) {
            addStillProxies(*live);
        }
    }
    stillEdited_.clear();
}

// Returns the resting shapes near a proxy's broad-phase box, remembered per proxy from step to
// step. The stored list is used again only while the same list, its edit count and the box all
// match, which also covers a proxy id that has passed to another shape. The reference is good
// until the next call.
const std::vector<PhysicsWorld::StillProxy>& PhysicsWorld::restingNear(const StillList& list,
                                                                       int32 proxyId) {
    const auto slot = static_cast<std::size_t>(proxyId);
    if (slot >= restingNear_.size()) {
        restingNear_.resize(slot + 1);
    }
    RestingNear& near = restingNear_[slot];
    const b2AABB& box = world_.GetContactManager().m_broadPhase.GetFatAABB(proxyId);
    if (near.list != &list || near.edits != list.restingEdits ||
        !(near.box.lowerBound == box.lowerBound && near.box.upperBound == box.upperBound)) {
        near.list = &list;
        near.edits = list.restingEdits;
        near.box = box;
        near.shapes.clear();
        list.resting.anyNear(box, [&](const StillProxy& s) {
            near.shapes.push_back(s);
            return false;
        });
    }
    return near.shapes;
}

template <class Test>
bool PhysicsWorld::anyStillNear(const StillList& list, int32 proxyId, const b2AABB& box,
                                Test&& test) {
    // Moving shapes are searched directly, as their boxes may change each step and a stored result
    // would soon be stale.
    if (list.moving.anyNear(box, test)) {
        return true;
    }
    // The shape's own box lies inside its broad-phase box, so what touches it is among those
    // gathered for that box.
    if (!world_.GetContactManager().m_broadPhase.GetFatAABB(proxyId).Contains(box)) {
        return list.resting.anyNear(box, test);
    }
    const std::vector<StillProxy>& near = restingNear(list, proxyId);
    return std::any_of(near.begin(), near.end(),
                       [&](const StillProxy& s) { return b2TestOverlap(s.box, box) && test(s); });
}

bool PhysicsWorld::nearStillSensor(const Collider& x, int32 proxyId, const b2AABB& box) {
    return anyStillNear(stillSensors_, proxyId, box,
                        [&](const StillProxy& s) { return s.object != &x.gameObject(); });
}

// Appends to out each collider that x overlaps and may form a trigger pair with. The near callback
// supplies candidates by box and this does the exact test, so the two ways of searching share one
// set of rules and differ just in order.
template <class Near>
void PhysicsWorld::overlapsOf(Collider& x, Near&& near, std::vector<Overlap>& out) {
    const std::size_t first = out.size();
    // A collider already scanned in this step has tested its shapes against x's where both are
    // now, and found their pair or not.
    auto known = [&](const Collider& y, std::uint64_t key) {
        return y.scannedBatch_ == batch_ ||
               std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                           [&](const Overlap& o) { return pairKey(*o.x, *o.y) == key; });
    };
    const b2Transform& xf = x.body_->GetTransform();
    for (b2Fixture* f : x.fixtures_) {
        const b2Shape* shape = f->GetShape();
        const b2FixtureProxy* proxies = FixtureProxies::begin(*f);
        for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
            const b2AABB box = shapeBox(proxies[i], xf);
            nearShapes_.clear();
            // A solid shape pairs only with trigger areas.
            near(x, box, !f->IsSensor(), proxies[i].proxyId, nearShapes_);
            if (nearShapes_.empty()) {
                continue;
            }
            const PlacedShape placed = place(*shape, proxies[i].childIndex, xf, box);
            for (const auto& [g, child, still] : nearShapes_) {
                Collider* y = colliderOf(g);
                // The cheap refusals come first and known() last, since it may walk the results so
                // far. Two solid shapes, two shapes of one object, and layers the matrix keeps
                // apart never pair here.
                if (y == nullptr || y == &x || g->GetBody() == x.body_ ||
                    &y->gameObject() == &x.gameObject() ||
                    g->GetBody()->GetType() == b2_dynamicBody ||
                    (!f->IsSensor() && !g->IsSensor()) || !matrix_.collide(x.layer_, y->layer_) ||
                    known(*y, pairKey(x, *y))) {
                    continue;
                }
                const PlacedShape* kept = still != nullptr ? still->kept() : nullptr;
                if (kept != nullptr ? shapesOverlap(placed, *kept)
                                    : shapesOverlap(placed, *g->GetShape(), child,
                                                    g->GetBody()->GetTransform())) {
                    out.push_back({&x, y});
                }
            }
        }
    }
}

void PhysicsWorld::checkStaticOverlaps() {
    // Box2D makes no contacts unless a dynamic body takes part; trigger areas meeting static
    // or kinematic colliders that moved are tested here.
    if (checks_.empty()) {
        return;
    }
    // Kept from step to step, so that a step allocates nothing here.
    auto& [list, checked, foundKeys, found, ended] = scratch_;
    list.clear();
    checked.clear();
    foundKeys.clear();
    found.clear();
    ended.clear();
    // The swap hands checks_ the emptied buffer, so its capacity is reused for colliders queued
    // from now on.
    list.swap(checks_);
    bool gathered = false;
    // The shapes off dynamic bodies are few: testing each box is cheaper than walking Box2D's
    // tree, which holds every shape, and a solid shape reads the trigger areas' alone. The
    // walk's order is the order of the enter reports, so it is still taken when one collider
    // enters two or more at once.
    auto scanStill = [&](const Collider&, const b2AABB& box, bool sensorsOnly, int32 proxyId,
                         std::vector<NearShape>& shapes) {
        anyStillNear(sensorsOnly ? stillSensors_ : still_, proxyId, box, [&](const StillProxy& s) {
            shapes.push_back({s.fixture, s.childIndex, &s});
            return false;
        });
    };
    // As in the scan, a solid shape reads on only beside a trigger area.
    auto walkTree = [&](const Collider& x, const b2AABB& box, bool sensorsOnly, int32 proxyId,
                        std::vector<NearShape>& shapes) {
        if (sensorsOnly && !nearStillSensor(x, proxyId, box)) {
            return;
        }
        queryProxies(world_, box, [&](const b2FixtureProxy& proxy) {
            shapes.push_back({proxy.fixture, proxy.childIndex, nullptr});
        });
    };
    for (const auto& ref : list) {
        Collider* x = ref.get();
        if (x == nullptr) {
            continue;
        }
        // Cleared even for a collider that is skipped below, so that it can be queued again.
        x->checkQueued_ = false;
        if (x->slot_ != Collider::noSlot && x->built_) {
            checked.push_back(x);
        }
    }
    for (Collider* x : checked) {
        // A collider on a dynamic body is not scanned but stays in checked, so that its pairs from
        // an earlier still state end further down.
        if (x->body_->GetType() == b2_dynamicBody) {
            continue;
        }
        // Gathering waits for the first collider that needs it, so a step with only dynamic ones
        // pays nothing.
        if (!gathered) {
            gatherStillProxies(checked);
            gathered = true;
        }
        const std::size_t before = found.size();
        overlapsOf(*x, scanStill, found);
        auto entering = [&](const Overlap& o) {
            const auto it = pairs_.find(pairKey(*o.x, *o.y));
            return it == pairs_.end() || !it->second.reportedTrigger;
        };
        // Counts just the pairs not yet reported as inside. One new overlap beside three old ones
        // gives 1 and the quick result stands; two new ones discard it and scan again for the
        // order.
        if (std::count_if(found.begin() + static_cast<std::ptrdiff_t>(before), found.end(),
                          entering) > 1) {
            found.resize(before);
            overlapsOf(*x, walkTree, found);
        }
        for (std::size_t i = before; i < found.size(); ++i) {
            foundKeys.push_back(pairKey(*found[i].x, *found[i].y));
        }
        x->scannedBatch_ = batch_;
    }
    std::sort(foundKeys.begin(), foundKeys.end());
    // Has to run before the ending of pairs, which reads the counts made here, and before the loop
    // below adds new manual keys.
    countPairsFoundAgain(found);
    endManualPairsNotFoundAgain(checked, foundKeys, ended);
    // A pair found again is left as it is: nothing about it changed that a report could tell.
    // New ones are touched in the order found, which is the order of their reports.
    for (const auto& [x, y, again] : found) {
        if (!again) {
            const std::uint64_t key = pairKey(*x, *y);
            touch(*x, *y).manual = true;
            x->manualKeys_.push_back(key);
            y->manualKeys_.push_back(key);
        }
    }
}

// Marks the overlaps that were already known as manual pairs and counts them for both colliders.
// The counts are reset on first use in a batch, so colliders that do not take part cost nothing.
void PhysicsWorld::countPairsFoundAgain(std::vector<Overlap>& found) {
    for (Overlap& o : found) {
        const std::vector<std::uint64_t>& keys = o.x->manualKeys_;
        o.again = std::find(keys.begin(), keys.end(), pairKey(*o.x, *o.y)) != keys.end();
        if (!o.again) {
            continue;
        }
        for (Collider* c : {o.x, o.y}) {
            if (c->foundAgainBatch_ != batch_) {
                c->foundAgainBatch_ = batch_;
                c->foundAgain_ = 0;
            }
            ++c->foundAgain_;
        }
    }
}

void PhysicsWorld::endManualPairsNotFoundAgain(const std::vector<Collider*>& checked,
                                               const std::vector<std::uint64_t>& foundKeys,
                                               std::vector<std::uint64_t>& ended) {
    // A pair found before by this test ends when one of its colliders was checked and it was
    // not found again. They end in the order of their keys, the order of their reports.
    for (const Collider* c : checked) {
        // If a collider has three manual keys and three were found again, none can have ended and
        // the search is skipped. This works because found lists each pair once.
        if (c->foundAgainBatch_ == batch_ && c->foundAgain_ == c->manualKeys_.size()) {
            continue;
        }
        std::copy_if(c->manualKeys_.begin(), c->manualKeys_.end(), std::back_inserter(ended),
                     [&](std::uint64_t key) {
                         return !std::binary_search(foundKeys.begin(), foundKeys.end(), key);
                     });
    }
    std::sort(ended.begin(), ended.end());
    // When both colliders were checked, their shared key was copied twice.
    ended.erase(std::unique(ended.begin(), ended.end()), ended.end());
    for (std::uint64_t key : ended) {
        // at() relies on each manual key having a record, which is why erasePair() and
        // forgetPairs() remove the keys along with the pair. The record stays for now, so that
        // dispatch() can report the exit before erasing it.
        Pair& p = pairs_.at(key);
        p.manual = false;
        forgetManualKey(p.a.get(), key);
        forgetManualKey(p.b.get(), key);
        if (p.batch != batch_) {
            p.batch = batch_;
            affected_.push_back(key);
        }
    }
}

// Settles one step. A pair is inside while Box2D counts a trigger contact or the manual test
// holds, so if one source ends while the other goes on, nothing is reported. A trigger contact
// that begins and ends within the step leaves no trace either.
void PhysicsWorld::dispatch() {
    // A new number makes all batch marks of the last step stale at once, without visiting them.
    ++batch_;
    affected_.clear();
    applyEvents();
    checkStaticOverlaps();
    std::vector<std::uint64_t> keys;
    keys.swap(affected_);
    for (std::uint64_t key : keys) {
        // Looked up again for each key, as a hook run for an earlier pair may have removed this
        // one.
        auto it = pairs_.find(key);
        if (it == pairs_.end()) {
            continue;
        }
        Pair& p = it->second;
        // Copied out because erasePair() may destroy the record before the hooks are called.
        const Ref<Collider> a = p.a;
        const Ref<Collider> b = p.b;
        if (!a || !b) {
            erasePair(it);
            continue;
        }
        // A collider without a slot counts as outside, so a pair reported as inside still gets its
        // exit.
        const bool live = a->slot_ != Collider::noSlot && b->slot_ != Collider::noSlot;
        const bool inside = live && (p.triggerContacts > 0 || p.manual);
        const bool touching = live && p.solidContacts > 0;
        const bool entered = inside && !p.reportedTrigger;
        const bool left = !inside && p.reportedTrigger;
        const bool collided = touching && !p.reportedSolid;
        p.reportedTrigger = inside;
        p.reportedSolid = touching;
        if (p.triggerContacts == 0 && p.solidContacts == 0 && !p.manual) {
            erasePair(it);
        }
        // The pair state is settled before any hook runs: hooks may add or remove colliders.
        if (collided) {
            report(&Component::onCollisionEnter, a, b);
        }
        if (entered || left) {
            report(entered ? &Component::onTriggerEnter : &Component::onTriggerExit, a, b);
        }
    }
}

// Drops a collider's records and tells the others that it has left their trigger areas. Ended
// solid contacts are not reported.
void PhysicsWorld::forgetPairs(Collider& c) {
    if (c.pairs_ == 0) {
        return;
    }
    std::vector<std::pair<std::uint32_t, Ref<Collider>>> leaves;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const std::uint64_t key = it->first;
        if (lowSerial(key) != c.serial_ && highSerial(key) != c.serial_) {
            ++it;
            continue;
        }
        Pair& p = it->second;
        // The key's upper half belongs to a, so if c is the lower serial the other collider is b.
        Collider* other = (lowSerial(key) == c.serial_ ? p.b : p.a).get();
        if (other != nullptr) {
            --other->pairs_;
            if (p.reportedTrigger) {
                leaves.emplace_back(other->serial_, Ref<Collider>(other));
            }
        }
        if (p.manual) {
            forgetManualKey(other, key);
        }
        it = pairs_.erase(it);
    }
    c.pairs_ = 0;
    c.manualKeys_.clear();
    // The map has no fixed order, so the exits are sorted by the other collider's serial to be the
    // same from run to run. They are reported after the loop because a hook may change pairs_.
    std::sort(leaves.begin(), leaves.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    const Ref<Collider> self(&c);
    for (const auto& [serial, other] : leaves) {
        report(&Component::onTriggerExit, self, other);
    }
}

// Both references are tested again before the second call, since a hook of the first object may
// have destroyed either collider.
void PhysicsWorld::report(void (Component::*hook)(Collider&), Ref<Collider> x, Ref<Collider> y) {
    if (x && y) {
        notify(x->gameObject(), hook, y);
    }
    if (x && y) {
        notify(y->gameObject(), hook, x);
    }
}

// Calls the hook on the components present at the start; one added by a hook on the way is not
// called. Each is checked again just before its turn, because the hook before it may have disabled
// or destroyed it.
void PhysicsWorld::notify(GameObject& object, void (Component::*hook)(Collider&),
                          Ref<Collider> other) {
    if (object.destroyed() || !object.activeInHierarchy()) {
        return;
    }
    // Weak references: a hook may disable, destroy or add components on either object.
    std::vector<Ref<Component>> targets;
    targets.reserve(object.components().size());
    for (const auto& c : object.components()) {
        targets.emplace_back(c.get());
    }
    for (const auto& ref : targets) {
        Component* c = ref.get();
        Collider* o = other.get();
        if (c == nullptr || o == nullptr || !c->isActiveAndEnabled() ||
            c->gameObject().destroyed()) {
            continue;
        }
        (c->*hook)(*o);
    }
}

} // namespace bb
