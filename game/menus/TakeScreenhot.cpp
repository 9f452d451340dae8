/*
 * Saves the screen as a numbered picture when the bound key goes down. Each press scans the user
 * folder again, takes the larger of the next free number and the component's own counter, and
 * moves that counter on only after a capture that returned a file name.
 */
#include "game/menus/TakeScreenhot.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace bb {

namespace {

// Nine digits at most: the next number still fits an int.
constexpr std::size_t maxDigits = 9;

// N of "Screenshot<N>.png", or 0 for any other name.
int numberOf(std::string_view name) {
    const std::string_view head = TakeScreenhot::prefix;
    const std::string_view tail = TakeScreenhot::extension;
    // `<=` also turns away "Screenshot.png", which has no digits between prefix and extension.
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) ||
        !name.ends_with(tail)) {
        return 0;
    }
    const std::string_view digits =
        name.substr(head.size(), name.size() - head.size() - tail.size());
    // The length test comes before parsing, so from_chars cannot overflow. "Screenshot007.png"
    // gives 7, while a name with ten digits gives 0 and is not counted.
    if (digits.size() > maxDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

} // namespace

void TakeScreenhot::describe(TypeBuilder<TakeScreenhot>&) {}

int TakeScreenhot::nextNumber(const std::filesystem::path& folder) {
    int highest = 0;
    std::error_code ec;
    // With an error_code the iterator does not throw: a folder that cannot be opened ends the loop
    // at once and the result is 1.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Gaps are not filled: files 1 and 5 lead to 6.
        highest = std::max(highest, numberOf(it->path().filename().string()));
    }
    return highest + 1;
}

void TakeScreenhot::update() {
    const Input* input = world().module<Input>();
    if (input == nullptr || !input->boundKeyDown("Screenshot")) {
        return;
    }
    // Two keys in one scene would write the same number twice: the first one acts.
    if (world().findObjectOfType<TakeScreenhot>() != this) {
        return;
    }
    Screen& screen = Screen::of(world());
    ScreenShotInt = std::max(ScreenShotInt, nextNumber(screen.userFolder()));
    const auto file = screen.captureScreenshot(prefix + std::to_string(ScreenShotInt) + extension);
    if (!file.empty()) {
        Log::info("screenshot: " + file.string());
        ++ScreenShotInt;
    }
}

} // namespace bb
