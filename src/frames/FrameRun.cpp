#include "frames/FrameRun.h"

#include "outline/Entry.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "outline/Strings.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

int lastIndex(const Table& BeginX) {
    int a = 99;
    for (int i = 0; i < kTableSize; ++i) {
        if (BeginX[static_cast<std::size_t>(i)] == kEndX) a = i;
    }
    return a;
}

std::int32_t stepPosition(std::int32_t begin, std::int32_t delta, std::int32_t i, std::int32_t N) {
    if (N == 0) // never from the window (N is 10 to 99); no division by zero
        return begin;
    const double share = static_cast<double>(wrapMul(i, delta)) / static_cast<double>(N);
    return wrapAdd(begin, roundHalfEven(share));
}

std::string frameName(std::int32_t step) {
    return ZeroPad(step, 3) + ".bmp";
}

std::string exportName(const std::string& prefix, std::int32_t step) {
    return prefix + ZeroPad(step, 3) + ".dat";
}

void clearPreview(RasterCanvas& preview, std::int32_t W, std::int32_t H) {
    preview.setPenColor(kWhite);
    preview.setBrushColor(kWhite);
    preview.Rectangle(0, 0, W, H);
    preview.setPenColor(kBlack);
}

void runFrames(PointTables& tables, const FrameRunSettings& settings, RasterCanvas& preview,
               LineList& exportLines) {
    auto& [BeginX, BeginY, EndX, EndY] = tables;
    const std::int32_t N = settings.frames;
    const std::int32_t k = settings.exportStep;

    exportLines.clear();
    const auto a = static_cast<std::size_t>(lastIndex(BeginX));

    // The end tables become deltas, for points only: markers keep their end
    // values, which nothing reads.
    for (std::size_t j = 0; j <= a; ++j) {
        if (BeginX[j] >= 0) {
            EndX[j] = wrapSub(EndX[j], BeginX[j]);
            EndY[j] = wrapSub(EndY[j], BeginY[j]);
        }
    }

    for (std::int32_t i = 0; i <= N; ++i) {
        clearPreview(preview, settings.width, settings.height);
        for (std::size_t j = 0; j <= a; ++j) {
            std::int32_t x = BeginX[j], y = BeginY[j];
            if (BeginX[j] >= 0) {
                x = stepPosition(BeginX[j], EndX[j], i, N);
                y = stepPosition(BeginY[j], EndY[j], i, N);
            }
            if (k > 0 && i == k) exportLines.append(entryLine(x, y));
            if (BeginX[j] == kEndX) break;
            // The first entry only places the pen; a point after a pen-up
            // marker starts a new stroke; other negative entries draw nothing
            // and leave the pen where it is.
            if (j == 0) {
                preview.MoveTo(x, y);
            } else if (BeginX[j] >= 0) {
                if (BeginX[j - 1] == kPenUpX) preview.MoveTo(x, y);
                preview.LineTo(x, y);
            }
        }
        writeBmp(preview, settings.folder / frameName(i));
    }

    if (k > 0) {
        exportLines.saveToFile(settings.folder / exportName(settings.exportPrefix, k));
        exportLines.clear();
    }
}

} // namespace vellumo
