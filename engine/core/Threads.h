#pragma once

#include <cstddef>
#include <future>

namespace bb {

/// Whether work may go to other threads. Not so in a browser page built without threads,
/// where waiting for another thread never ends.
#ifdef __EMSCRIPTEN__
inline constexpr bool workerThreads = false;
#else
inline constexpr bool workerThreads = true;
#endif

/// How std::async runs work meant for a worker thread: there, or else when it is waited for.
inline constexpr std::launch workerLaunch =
    workerThreads ? std::launch::async : std::launch::deferred;

/// Threads that load one batch of assets side by side.
inline constexpr std::size_t prefetchWorkers = 6;

} // namespace bb
