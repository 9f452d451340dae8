#pragma once

namespace bb {

/// Registers ShatterEffect and ExplosionForce. Safe to call more than once.
void registerShatterComponents();

} // namespace bb
