/*
 * Maps a layer name to its position in a list built on first use; the match is exact, so "UI"
 * gives 3 and "ui" gives -1.
 */
#include "engine/render/SortingLayer.h"

namespace bb {

const std::vector<std::string>& SortingLayer::names() {
    static const std::vector<std::string> list{"Background", "Default", "Foreground", "UI"};
    return list;
}

int SortingLayer::find(std::string_view name) {
    const auto& list = names();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace bb
