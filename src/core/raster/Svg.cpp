#include "raster/Svg.h"

#include <cstdint>

namespace vellumo {

namespace {

// Half of k as SVG writes it: "2", "0.5", "1.5".
std::string half(int k) {
    return std::to_string(k / 2) + (k % 2 ? ".5" : "");
}

} // namespace

std::string encodeSvg(int width, int height, const std::vector<Stroke>& strokes, int scale) {
    const std::int64_t k = scale;
    const std::string w = std::to_string(width * k), h = std::to_string(height * k);
    int groupWidth = 1;
    for (const Stroke& s : strokes) {
        if (s.points.size() >= 2) {
            groupWidth = s.penWidth;
            break;
        }
    }

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
           "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
    out += "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"" + std::to_string(groupWidth * k) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" transform=\"translate(" +
           half(scale) + " " + half(scale) + ")\">\n";
    for (const Stroke& s : strokes) {
        if (s.points.size() < 2) continue;
        out += "<polyline";
        if (s.penWidth != groupWidth)
            out += " stroke-width=\"" + std::to_string(s.penWidth * k) + "\"";
        // A point where the pen already stands adds nothing (the run's
        // stroke after a pen-up starts with one), except in a stroke that is
        // only a dot, which needs its two points to show.
        std::vector<StrokePoint> points{s.points.front()};
        for (const StrokePoint& p : s.points)
            if (!(p == points.back())) points.push_back(p);
        if (points.size() == 1) points.push_back(points.front());
        out += " points=\"";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i) out += ' ';
            out += std::to_string(points[i].x * k);
            out += ',';
            out += std::to_string(points[i].y * k);
        }
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace vellumo
