/*
 * Walks the values of a scene's JSON and of the templates it leads to, gathers the strings that
 * name sounds, and hands the list to the asset store to prefetch. Object keys are skipped, and a
 * string that does not name a sound is tried as a template name.
 */
#include "engine/audio/SoundPrefetch.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

#include <set>

namespace bb {

namespace {
bool namesSound(const std::string& text) {
    return text.ends_with(".ogg") || text.ends_with(".wav");
}
} // namespace

std::vector<std::string> soundReferences(GameData& data, const std::string& sceneFile) {
    std::set<std::string> sounds;
    // Documents already queued, so templates that name each other are walked once and the loop
    // ends.
    std::set<std::string> files{sceneFile};
    std::set<std::string> notTemplates;
    std::vector<std::string> pending{sceneFile};
    // A walk with its own stack: data decides how deep the values nest.
    std::vector<const nlohmann::json*> values;
    while (!pending.empty()) {
        std::string error;
        const auto document = data.json(pending.back(), error);
        pending.pop_back();
        if (!document) {
            continue; // the scene's own load reports it
        }
        // The stack holds bare pointers into `document`, so it must be drained before that goes
        // out of scope.
        values.assign(1, document.get());
        while (!values.empty()) {
            const nlohmann::json& value = *values.back();
            values.pop_back();
            if (value.is_structured()) {
                for (const auto& child : value) {
                    values.push_back(&child);
                }
                continue;
            }
            if (!value.is_string()) {
                continue;
            }
            const auto& text = value.get_ref<const std::string&>();
            if (namesSound(text)) {
                sounds.insert(text);
            } else if (!notTemplates.contains(text)) {
                if (!data.templateExists(text, error)) {
                    notTemplates.insert(text);
                } else if (files.insert(data.templatePath(text)).second) {
                    pending.push_back(data.templatePath(text));
                }
            }
        }
    }
    // Coming out of a set, the list is sorted and a sound named twice appears once.
    return {sounds.begin(), sounds.end()};
}

void prefetchSceneSounds(World& world, const std::string& sceneFile) {
    world.data().assets().prefetch<AudioClip>(soundReferences(world.data(), sceneFile));
}

} // namespace bb
