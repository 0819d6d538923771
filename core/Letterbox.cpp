#include "core/Letterbox.h"

#include <cmath>
#include <cstdint>

sLetterbox FitLetterbox(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
    sLetterbox box{0, 0, areaWidth, areaHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return box;
    // In 64 bits: sizes multiply.
    const int64_t wide = int64_t(areaWidth) * pictureHeight;
    const int64_t tall = int64_t(areaHeight) * pictureWidth;
    if (wide > tall) {
        // The area is wider than the picture: bars left and right.
        box.width =
            static_cast<int>((int64_t(pictureWidth) * areaHeight + pictureHeight / 2) / pictureHeight);
        box.x = (areaWidth - box.width) / 2;
    } else if (wide < tall) {
        box.height = static_cast<int>((int64_t(pictureHeight) * areaWidth + pictureWidth / 2) / pictureWidth);
        box.y = (areaHeight - box.height) / 2;
    }
    return box;
}

namespace {

// The pixel of a span of `to` pixels that holds the centre of pixel `at` of
// a span of `from` pixels laid over it.
int ScaleCoordinate(int at, int from, int to) {
    return static_cast<int>(std::floor((double(at) + 0.5) * to / from));
}

}  // namespace

void AreaToPicture(const sLetterbox& box, int pictureWidth, int pictureHeight, int& x, int& y) {
    if (box.width <= 0 || box.height <= 0)
        return;
    x = ScaleCoordinate(x - box.x, box.width, pictureWidth);
    y = ScaleCoordinate(y - box.y, box.height, pictureHeight);
}

void PictureToArea(const sLetterbox& box, int pictureWidth, int pictureHeight, int& x, int& y) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    x = box.x + ScaleCoordinate(x, pictureWidth, box.width);
    y = box.y + ScaleCoordinate(y, pictureHeight, box.height);
}
