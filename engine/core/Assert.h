#pragma once

#include <string_view>

namespace bb {

/// Logs an error naming the file and line, then stops the program.
[[noreturn]] void assertFailed(const char* condition, std::string_view message, const char* file,
                               int line);
/// Logs an error naming the file and line unless `reported` is already set, then sets it.
void failOnce(bool& reported, std::string_view message, const char* file, int line);

} // namespace bb

/// An invariant the engine relies on; checked in debug builds only.
#ifdef NDEBUG
#define BB_ASSERT(condition, message)                                                              \
    do {                                                                                           \
        (void)sizeof(!(condition));                                                                \
    } while (false)
#else
#define BB_ASSERT(condition, message)                                                              \
    do {                                                                                           \
        if (!(condition)) [[unlikely]] {                                                           \
            ::bb::assertFailed(#condition, message, __FILE__, __LINE__);                           \
        }                                                                                          \
    } while (false)
#endif

/// Recoverable misuse, in every build: when `condition` holds, logs `message` with the file and
/// line (once for this place in the code, so a per-frame mistake does not flood the log) and
/// returns `result` (leave it empty in a function returning nothing).
#define BB_FAIL_IF(condition, result, message)                                                     \
    do {                                                                                           \
        if (condition) [[unlikely]] {                                                              \
            static bool bbFailReported = false;                                                    \
            ::bb::failOnce(bbFailReported, message, __FILE__, __LINE__);                           \
            return result;                                                                         \
        }                                                                                          \
    } while (false)
