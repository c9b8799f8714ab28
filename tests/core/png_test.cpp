// PNG frames: decoded back with libpng they hold exactly the pixels of the
// BMP of the same canvas, one bit a pixel; greys keep every level.
#include <vector>

#include <gtest/gtest.h>

#include "PngDecode.h"
#include "TestSupport.h"
#include "outline/Errors.h"
#include "raster/Bmp.h"
#include "raster/Png.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::decodeBmp;
using test::decodePng;

// Lines at every pen width touching every edge, so that row order, row
// padding and the last bits of a packed row are all seen.
RasterCanvas someFrame(int w, int h, int pen) {
    RasterCanvas c(w, h);
    c.setPenWidth(pen);
    c.MoveTo(0, 0);
    c.LineTo(w / 2, h - 1);
    c.LineTo(w, 1);
    c.MoveTo(w - 1, h - 1);
    c.LineTo(w - 1, h / 2);
    return c;
}

TEST(Png, BilevelHoldsExactlyTheBmpPixels) {
    // Widths around a byte's eight pixels: 1, 7, 8, 9 and the frame's.
    for (const auto& [w, h] : {std::pair{160, 120}, std::pair{1, 1}, std::pair{7, 3},
                               std::pair{8, 2}, std::pair{9, 5}}) {
        for (int pen = 1; pen <= 3; ++pen) {
            const RasterCanvas c = someFrame(w, h, pen);
            const test::DecodedPng png = decodePng(encodePng(c, PngPixels::Bilevel));
            EXPECT_EQ(png.bitDepth, 1);
            EXPECT_EQ(png.colourType, 0); // greyscale
            EXPECT_EQ(png.image.width, w);
            EXPECT_EQ(png.image.height, h);
            EXPECT_EQ(png.image.pixels, decodeBmp(encodeBmp(c)).pixels)
                << w << "x" << h << " pen " << pen;
        }
    }
}

TEST(Png, GreyKeepsEveryLevel) {
    std::vector<Color> greys;
    for (Color g = 0; g < 256; ++g)
        greys.push_back(g * 0x010101u);
    const RasterCanvas c(16, 16, greys);
    const test::DecodedPng png = decodePng(encodePng(c, PngPixels::Grey));
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 0);
    EXPECT_EQ(png.image.pixels, greys);
}

TEST(Png, RefusesWhatItsKindCannotHold) {
    struct Case {
        RasterCanvas canvas;
        PngPixels pixels;
    };
    const Case cases[] = {
        {RasterCanvas(2, 1, {kWhite, 0x808080}), PngPixels::Bilevel},
        {RasterCanvas(2, 1, {kBlack, 0x0000FF}), PngPixels::Bilevel},
        {RasterCanvas(1, 2, {0x808080, 0x818080}), PngPixels::Grey},
        {RasterCanvas(0, 0), PngPixels::Grey},
        {RasterCanvas(3, 0), PngPixels::Bilevel},
    };
    for (const Case& c : cases)
        EXPECT_THROW(encodePng(c.canvas, c.pixels), Error)
            << c.canvas.width() << "x" << c.canvas.height();
}

class PngFiles : public test::TempDirTest {};

TEST_F(PngFiles, WritesTheEncodedBytesOrNamesTheFile) {
    const RasterCanvas c = someFrame(20, 10, 2);
    writePng(c, PngPixels::Bilevel, dir / "a.png");
    EXPECT_EQ(test::readFile(dir / "a.png"), encodePng(c, PngPixels::Bilevel));
    try {
        writePng(c, PngPixels::Bilevel, dir / "no" / "b.png");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), (dir / "no" / "b.png").string());
    }
}

} // namespace
} // namespace vellumo
