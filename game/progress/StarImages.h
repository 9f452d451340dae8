#pragma once

#include <vector>

namespace bb {

class GameObject;
class Image;

/// The star pictures of a star display: the images of the holder and everything below it, in
/// hierarchy order, the holder's own first. `activeOnly` leaves out inactive objects.
std::vector<Image*> starImages(GameObject& holder, bool activeOnly);

} // namespace bb
