/*
 * Fades a text by lowering one factor from 1 to 0 and setting the colour blended for it each
 * frame. A flag ends the work for good, so a finished fade does not start again by itself.
 */
#include "game/menus/TextFadeScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace bb {

namespace {

Color blend(const Color& from, const Color& to, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

} // namespace

void TextFadeScript::describe(TypeBuilder<TextFadeScript>& t) {
    t.field("text", &TextFadeScript::text)
        .field("colorStart", &TextFadeScript::colorStart)
        .field("colorEnd", &TextFadeScript::colorEnd);
}

void TextFadeScript::onStart() {
    if (!text) {
        Log::line("TextFadeScript on '" + gameObject().name() +
                  "': field 'text' names no text; nothing fades");
    }
}

void TextFadeScript::update() {
    const float step = blendPerSecond * world().time().deltaTime();
    // A step of 0 returns before the colour is looked at, so nothing is decided while time stands
    // still.
    if (!isChangingColor || !text || step <= 0) {
        return;
    }
    if (text->color() == colorEnd) {
        isChangingColor = false;
        return;
    }
    // One frame of 1/60 s takes off 0.01. The clamp lets a long last frame land exactly on 0, and
    // so on colorStart.
    lerp = std::clamp(lerp - step, 0.0f, 1.0f);
    text->setColor(blend(colorStart, colorEnd, lerp));
    // At colorStart the fade is over.
    isChangingColor = lerp > 0;
}

} // namespace bb
