#pragma once
// Where a picture goes in an area of another size (a window resized away
// from the picture it shows): as large as fits with its aspect kept,
// centred, with bars on the two sides that are left over. The drawing layer
// places the picture so; the window maps pointer positions through the same
// box, so both agree to the pixel.

// In area pixels, y down from the area's top.
struct sLetterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const sLetterbox&) const = default;
};

// The whole area when either size is not positive (nothing to fit).
sLetterbox FitLetterbox(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);
// An area point in picture pixels, and back. A point on a bar maps outside
// the picture. A box without width or height leaves the point as it is.
void AreaToPicture(const sLetterbox& box, int pictureWidth, int pictureHeight, int& x, int& y);
void PictureToArea(const sLetterbox& box, int pictureWidth, int pictureHeight, int& x, int& y);
