#include <random>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "outline/Errors.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

// Every pixel its own colour, drawn through the canvas's own operations.
RasterCanvas randomCanvas(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    RasterCanvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            c.setBrushColor(rng() & 0xFFFFFF);
            c.setPenColor(c.brushColor());
            c.Rectangle(x, y, x + 1, y + 1);
        }
    return c;
}

TEST(Bmp, DecodesToTheSamePixelsAtEveryRowPadding) {
    const std::pair<int, int> sizes[] = {{160, 120}, {1, 1},  {2, 5},  {3, 2}, {5, 3},
                                         {7, 4},     {37, 3}, {53, 2}, {16, 1}};
    unsigned seed = 1;
    for (const auto& [w, h] : sizes) {
        const RasterCanvas c = randomCanvas(w, h, seed++);
        const test::Bitmap bmp = test::decodeBmp(encodeBmp(c));
        ASSERT_EQ(bmp.width, w);
        ASSERT_EQ(bmp.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(bmp.at(x, y), c.pixel(x, y)) << w << "x" << h << " at " << x << "," << y;
    }
}

TEST(Bmp, FrameFileHasTheExpectedSize) {
    // 54 bytes of headers, then 120 rows of 160 * 3 bytes (already a multiple of 4).
    EXPECT_EQ(encodeBmp(RasterCanvas(160, 120)).size(), 54u + 480u * 120u);
}

// One buffer over frames of changing sizes and contents: each result is
// what encodeBmp gives for that frame alone, headers and padding included,
// whatever the frame before it was.
TEST(Bmp, AReusedBufferGivesTheBytesOfEachFrameAlone) {
    const std::pair<int, int> sizes[] = {{160, 120}, {160, 120}, {7, 4},     {5, 3}, {5, 3},
                                         {1, 1},     {9, 2},     {160, 120}, {8, 1}};
    std::string buffer;
    unsigned seed = 40;
    for (const auto& [w, h] : sizes) {
        const RasterCanvas c = randomCanvas(w, h, seed++);
        encodeBmpInto(c, buffer);
        ASSERT_EQ(buffer, encodeBmp(c)) << w << "x" << h;
    }
}

class BmpFiles : public test::TempDirTest {};

TEST_F(BmpFiles, WritesTheEncodedBytes) {
    const RasterCanvas c = randomCanvas(9, 4, 5);
    writeBmp(c, dir / "000.bmp");
    EXPECT_EQ(test::readFile(dir / "000.bmp"), encodeBmp(c));
}

TEST_F(BmpFiles, UnwritableNameThrowsFileError) {
    std::filesystem::create_directory(dir / "000.bmp");
    EXPECT_THROW(writeBmp(RasterCanvas(4, 4), dir / "000.bmp"), FileError);
}

} // namespace
} // namespace vellumo
