#pragma once
// Reads an SVG back with an XML parser (expat), for the tests of what we
// write: every element with its attributes, and the polylines' points.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::test {

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    int depth = 0; // 0 for the root
};

struct SvgPoint {
    long long x, y;
    bool operator==(const SvgPoint&) const = default;
};

struct ReadSvg {
    std::vector<XmlElement> elements; // in document order
    std::vector<std::vector<SvgPoint>> polylines;
    // The first element of that name, or nullptr.
    const XmlElement* find(std::string_view name) const;
};

// Throws std::runtime_error, with the parser's message and line, when the
// text is not well-formed XML, or when a polyline's points are not pairs
// of integers.
ReadSvg readSvg(std::string_view text);

} // namespace vellumo::test
