#pragma once

#include <string_view>

namespace bb {

class GameObject;

/// Shows a language code on the first text of a language button or its children.
void showLanguageCode(GameObject& button, std::string_view code);

} // namespace bb
