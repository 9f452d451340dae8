#include "engine/render/Repeats.h"

#include <algorithm>
#include <cmath>

namespace bb {

void repeatCopies(double anchor, double width, double from, double to, bool cut,
                  std::vector<RepeatCopy>& out) {
    out.clear();
    if (!(width >= 1) || !(to > from)) {
        return;
    }
    // Halves round up everywhere, so a copy keeps its width wherever it is on the screen.
    auto round = [](double x) { return static_cast<int>(std::floor(x + 0.5)); };
    // Edge k of the row of copies; each is rounded from the anchor, never from the last copy,
    // so rounding errors do not add up along the row.
    auto edge = [&](double k) { return round(anchor + k * width); };
    const int first = round(from);
    const int last = round(to);
    double k = cut ? 0 : std::floor((from - anchor) / width) - 1;
    for (;; ++k) {
        const double left = anchor + k * width;
        if (cut ? left >= to - 0.5 : edge(k) >= last) {
            break;
        }
        const double right = cut ? std::min(left + width, to) : left + width;
        RepeatCopy copy;
        copy.x0 = edge(k);
        copy.x1 = right < left + width ? round(right) : edge(k + 1);
        copy.part = static_cast<float>((right - left) / width);
        if (copy.x1 > copy.x0 && (cut || copy.x1 > first)) {
            out.push_back(copy);
        }
    }
}

TexCoords insetTexCoords(int x, int y, int w, int h, float part, int texW, int texH) {
    if (texW <= 0 || texH <= 0) {
        return {};
    }
    // A span of a texel or less is sampled at its middle.
    auto inset = [](double start, double length, int size, float& a, float& b) {
        const double margin = std::min(0.5, length / 2);
        a = static_cast<float>((start + margin) / size);
        b = static_cast<float>((start + length - margin) / size);
    };
    TexCoords t;
    inset(x, w * static_cast<double>(std::clamp(part, 0.0f, 1.0f)), texW, t.u0, t.u1);
    inset(y, h, texH, t.v0, t.v1);
    return t;
}

} // namespace bb
