/*
 * A component that writes down which of its hooks ran, so that tests can compare order and counts
 * across objects. Its fields cover the kinds of value a component can describe, from plain numbers
 * to references and lists of them. Tests call registerProbes first, which makes the types known by
 * name and empties the journal.
 */
#pragma once

#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace bb::test {

/// Records every hook call, in order, into one shared journal.
class Probe : public Component {
  public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Read at the moment a hook runs, so entries made before a test sets it say "probe".
    std::string label = "probe";
    int count = 0;
    float speed = 0;
    bool flag = false;
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> waypoints;
    TemplateRef spawn;
    LayerMask mask;

    void onCreate() override { journal().push_back("create " + label); }
    void onStart() override { journal().push_back("start " + label); }
    void update() override { journal().push_back("update " + label); }
    void fixedUpdate() override { journal().push_back("step " + label); }
    void onDestroy() override { journal().push_back("destroy " + label); }
    void Ping() { journal().push_back("ping " + label); }

    static void describe(TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("waypoints", &Probe::waypoints)
            .field("spawn", &Probe::spawn)
            .field("mask", &Probe::mask)
            .operation("Ping", &Probe::Ping);
    }
};

/// A derived type, to check that searches by a base type find it.
class ProbeChild : public Probe {};

inline void registerProbes() {
    // The static makes registration happen once per process, base before derived, while the clear
    // below runs on every call.
    static const bool once = [] {
        Registry::global().add<Probe>("Probe");
        Registry::global().add<ProbeChild, Probe>("ProbeChild");
        return true;
    }();
    (void)once;
    Probe::journal().clear();
}

} // namespace bb::test
