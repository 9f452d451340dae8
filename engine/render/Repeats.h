#pragma once

#include <vector>

namespace bb {

/// One copy of a repeating picture: the screen columns [x0, x1) it covers and the share of the
/// picture's width it shows (below 1 only for the cut last copy of a strip).
struct RepeatCopy {
    int x0 = 0;
    int x1 = 0;
    float part = 1;
};

/// The copies of a picture `width` pixels wide, one of them starting at `anchor`, that cover
/// the columns [from, to). Every edge is rounded once and shared by the copies on both sides of
/// it, so neighbours abut with no gap and no overlap wherever the camera is and whatever the
/// scale. `cut`: a strip starting at `anchor` that ends at `to`, its last copy cut to fit;
/// otherwise the copies run past both ends without end. Copies narrower than a pixel are left
/// out. Fills `out`, kept between frames to spare allocations.
void repeatCopies(double anchor, double width, double from, double to, bool cut,
                  std::vector<RepeatCopy>& out);

/// Texture coordinates (0..1) of a copy showing `part` of the picture at [x, x + w) x [y, y + h)
/// pixels of a texW x texH sheet. They stop half a texel inside the picture's edges: a
/// smoothed copy samples only its own picture, never the neighbour or the transparent padding
/// beside it in the sheet, which would show as a thin line between copies.
struct TexCoords {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
TexCoords insetTexCoords(int x, int y, int w, int h, float part, int texW, int texH);

} // namespace bb
