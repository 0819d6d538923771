#include "core/Letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterboxTest, ThePictureFillsOneSideAndIsCentredOnTheOther) {
    struct sCase {
        const char* name;
        int pictureWidth, pictureHeight, areaWidth, areaHeight;
        sLetterbox expected;
    };
    const sCase kCases[] = {
        {"same size", 1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {"taller area: bars above and below", 1024, 768, 800, 700, {0, 50, 800, 600}},
        {"wider area: bars left and right", 1024, 768, 1280, 768, {128, 0, 1024, 768}},
        {"same aspect, smaller", 1024, 768, 512, 384, {0, 0, 512, 384}},
        {"rounded to the nearest pixel", 1024, 768, 801, 700, {0, 49, 801, 601}},
        {"no picture: the whole area", 0, 768, 800, 700, {0, 0, 800, 700}},
        {"no area", 1024, 768, 0, 0, {0, 0, 0, 0}},
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(FitLetterbox(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight), c.expected)
            << c.name;
}

TEST(LetterboxTest, AreaPointsMapToPicturePixelsAndBack) {
    // 1024 x 768 in 800 x 700: scale 0.78125, 50 pixels of bar above.
    const sLetterbox box = FitLetterbox(1024, 768, 800, 700);
    struct sCase {
        int areaX, areaY, pictureX, pictureY;
    };
    const sCase kCases[] = {
        {0, 50, 0, 0},          // the picture's top left
        {400, 350, 512, 384},   // the centre
        {799, 649, 1023, 767},  // the bottom right pixel
        {400, 10, 512, -51},    // on the top bar: above the picture
        {400, 690, 512, 819},   // on the bottom bar: below it
    };
    for (const sCase& c : kCases) {
        int x = c.areaX, y = c.areaY;
        AreaToPicture(box, 1024, 768, x, y);
        EXPECT_EQ(x, c.pictureX) << c.areaX << ", " << c.areaY;
        EXPECT_EQ(y, c.pictureY) << c.areaX << ", " << c.areaY;
    }
    // Back from the picture: the area pixel whose centre the picture pixel's
    // centre falls in.
    int x = 512, y = 384;
    PictureToArea(box, 1024, 768, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 350);

    // The same size maps every point to itself.
    const sLetterbox same = FitLetterbox(640, 480, 640, 480);
    for (int v : {-5, 0, 1, 239, 479, 700}) {
        int px = v, py = v;
        AreaToPicture(same, 640, 480, px, py);
        EXPECT_EQ(px, v);
        EXPECT_EQ(py, v);
        PictureToArea(same, 640, 480, px, py);
        EXPECT_EQ(px, v);
    }
}

}  // namespace
