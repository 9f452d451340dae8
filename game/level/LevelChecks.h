#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

#include <vector>

namespace bb {

class AudioClip;

/// Checks the level objects share, for their SelfCheck.
namespace levelcheck {

/// The object reacts to the hero only through a trigger area of its own.
void needTriggerArea(const GameObject& object, std::vector<FieldProblem>& problems);
/// A list of sounds that must hold at least one clip.
void needSounds(const std::vector<Asset<AudioClip>>& clips, const char* field,
                std::vector<FieldProblem>& problems);
void needTemplate(const TemplateRef& templ, const char* field, const char* what,
                  std::vector<FieldProblem>& problems);

} // namespace levelcheck
} // namespace bb
