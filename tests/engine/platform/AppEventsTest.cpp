/*
 * Checks how platform events posted to AppEvents reach listeners, and when a listener stops being
 * called. Callbacks append to a shared list that is then compared whole, so order, extra calls and
 * missing calls count as well as content. A subscription is held either by a token, which ends it
 * on reset or destruction, or by a component, whose lifetime and active state govern it. The last
 * test joins AppEvents to Prefs in one World to check that the store is written only after
 * listeners have had their turn.
 */
#include "engine/platform/AppEvents.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

using Seen = std::vector<std::pair<std::string, AppEvent>>;

TEST(AppEventsTest, TokensSubscribeAndEndTheSubscriptionWithThem) {
    AppEvents events;
    Seen seen;
    auto listen = [&](std::string who) {
        return events.subscribe([&seen, who](AppEvent e) { seen.emplace_back(who, e); });
    };
    // Each listener records its own name, so the list shows who heard an event and in what order.
    // The callbacks hold seen by reference, which is why it is declared ahead of the tokens.
    AppEvents::Subscription a = listen("a");
    {
        // b lives only in this block: it hears FocusLost, then its destructor ends the
        // subscription before FocusGained is posted.
        AppEvents::Subscription b = listen("b");
        events.post(AppEvent::FocusLost);
    }
    AppEvents::Subscription c = listen("c");
    // Moving passes the subscription on without ending it. The listener named "c" goes on hearing
    // events, now through moved, and the emptied token reports itself inactive.
    AppEvents::Subscription moved = std::move(c);
    EXPECT_FALSE(c.active());
    EXPECT_TRUE(moved.active());
    events.post(AppEvent::FocusGained);
    a.reset();
    events.post(AppEvent::GamepadRemoved);
    EXPECT_EQ(seen, (Seen{{"a", AppEvent::FocusLost},
                          {"b", AppEvent::FocusLost},
                          {"a", AppEvent::FocusGained},
                          {"c", AppEvent::FocusGained},
                          {"c", AppEvent::GamepadRemoved}}));
    // Only the moved subscription is left: a was reset and b went out of scope.
    EXPECT_EQ(events.listenerCount(), 1u);
}

TEST(AppEventsTest, RepeatsOfTheCurrentStateAreDropped) {
    AppEvents events;
    std::vector<AppEvent> seen;
    auto sub = events.subscribe([&](AppEvent e) { seen.push_back(e); });
    // A new AppEvents counts as focused and in the foreground, so the opening FocusGained is
    // dropped, and so is the EnteredForeground that comes before any EnteredBackground.
    // GamepadRemoved is not a state but a happening, so both of its posts get through: nine posts,
    // five deliveries.
    const AppEvent posted[] = {
        AppEvent::FocusGained,       AppEvent::FocusLost,         AppEvent::FocusLost,
        AppEvent::EnteredForeground, AppEvent::EnteredBackground, AppEvent::EnteredBackground,
        AppEvent::EnteredForeground, AppEvent::GamepadRemoved,    AppEvent::GamepadRemoved,
    };
    for (AppEvent e : posted) {
        events.post(e);
    }
    EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::EnteredBackground,
                                           AppEvent::EnteredForeground, AppEvent::GamepadRemoved,
                                           AppEvent::GamepadRemoved}));
    // The state is that of the last accepted change of each kind: focus was lost and never
    // regained, while the background was entered and left again.
    EXPECT_TRUE(events.focused() == false && events.inBackground() == false);
}

TEST(AppEventsTest, ListenersMayUnsubscribeThemselvesAndOthersWhileCalled) {
    AppEvents events;
    Seen seen;
    AppEvents::Subscription first, second, third, late;
    first = events.subscribe([&](AppEvent e) {
        seen.emplace_back("first", e);
        // The callback drops its own subscription while it is running and goes on to use its
        // captures, so the callable has to stay alive until the call returns.
        first.reset();
        // third has not had its turn for this event yet, so removing it now must keep it from
        // hearing even this one.
        third.reset();
        late = events.subscribe([&](AppEvent e2) { seen.emplace_back("late", e2); });
    });
    second = events.subscribe([&](AppEvent e) { seen.emplace_back("second", e); });
    third = events.subscribe([&](AppEvent e) { seen.emplace_back("third", e); });
    events.post(AppEvent::GamepadRemoved);
    events.post(AppEvent::FocusLost);
    // "late" joined during the first event and hears only the next one.
    EXPECT_EQ(seen, (Seen{{"first", AppEvent::GamepadRemoved},
                          {"second", AppEvent::GamepadRemoved},
                          {"second", AppEvent::FocusLost},
                          {"late", AppEvent::FocusLost}}));
}

TEST(AppEventsTest, TokenMayOutliveTheModule) {
    AppEvents::Subscription sub;
    {
        AppEvents events;
        // The module is destroyed at the end of this block while the token lives on, so the token
        // must learn that its module is gone.
        sub = events.subscribe([](AppEvent) {});
        EXPECT_TRUE(sub.active());
    }
    EXPECT_FALSE(sub.active());
    sub.reset(); // nothing left to remove, and no crash
}

class Listener : public Component {
  public:
    std::vector<AppEvent> seen;
    void onCreate() override {
        // Passing the component itself ties the subscription to it, so there is no token to keep.
        // The callback writes into a member, so it must not run once the component is destroyed.
        world().module<AppEvents>()->subscribe(*this, [this](AppEvent e) { seen.push_back(e); });
    }
};

TEST(AppEventsTest, ComponentSubscriptionEndsWithTheComponentAndSleepsWhileInactive) {
    TestData data;
    World world(data.root());
    world.addModule(std::make_unique<AppEvents>(&world));
    auto& events = *world.module<AppEvents>();
    GameObject& holder = world.createObject("Holder");
    auto* listener = holder.addComponent<Listener>();
    Ref<Listener> ref(listener);
    events.post(AppEvent::FocusLost);
    holder.setActive(false);
    // Posted while the holder is inactive: the event is skipped, not saved up for when the holder
    // wakes.
    events.post(AppEvent::FocusGained);
    holder.setActive(true);
    events.post(AppEvent::GamepadRemoved);
    EXPECT_EQ(listener->seen,
              (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::GamepadRemoved}));
    world.destroy(holder);
    // The removal is checked after a frame has run. From here on listener must not be used; ref
    // tells whether the component still exists.
    world.runFrame(frame60);
    ASSERT_FALSE(ref);
    EXPECT_EQ(events.listenerCount(), 0u);
    events.post(AppEvent::GamepadRemoved); // must not reach the destroyed listener
}

TEST(AppEventsTest, GoingToTheBackgroundFlushesThePreferenceStoreAfterTheListeners) {
    TestData data;
    World world(data.root());
    world.addModule(std::make_unique<Prefs>(data.root() / "user"));
    world.addModule(std::make_unique<AppEvents>(&world));
    auto* prefs = world.module<Prefs>();
    // This listener changes a preference during the very event that causes the flush. Its value
    // gets to disk only if the flush comes after the listeners.
    auto sub = world.module<AppEvents>()->subscribe([&](AppEvent e) {
        if (e == AppEvent::EnteredBackground) {
            prefs->setFloat("player_posx", 12.5f);
        }
    });
    prefs->setInt("LevelStars_1", 2);
    world.module<AppEvents>()->post(AppEvent::FocusLost);
    EXPECT_TRUE(prefs->hasUnsavedChanges()) << "losing focus alone does not write";
    world.module<AppEvents>()->post(AppEvent::EnteredBackground);
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    // A second store opened on the same folder sees only what was written to disk, not what the
    // first one holds in memory.
    Prefs onDisk(data.root() / "user");
    EXPECT_EQ(onDisk.getInt("LevelStars_1"), 2);
    EXPECT_EQ(onDisk.getFloat("player_posx"), 12.5f);
}

} // namespace
} // namespace bb::test
