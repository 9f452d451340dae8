/*
 * Adds the two shatter components to the global registry from a static initialiser, which the
 * language runs on the first call only.
 */
#include "engine/shatter/ShatterSetup.h"

#include "engine/core/Registry.h"
#include "engine/shatter/ExplosionForce.h"
#include "engine/shatter/ShatterEffect.h"

namespace bb {

void registerShatterComponents() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<ShatterEffect>("ShatterEffect");
        r.add<ExplosionForce>("ExplosionForce");
        return true;
    }();
    (void)once;
}

} // namespace bb
