/*
 * Reads SVG text with expat into a flat list of elements in document order, each with its nesting
 * depth and attributes. The start handler records every element, and for each polyline also parses
 * its points into integer pairs; the end handler only lowers the depth. A bad points string is
 * remembered during the parse and reported after a successful parse, so malformed XML is reported
 * first. find returns the first element with a given name.
 */
#include "SvgRead.h"

#include <expat.h>

#include <memory>
#include <sstream>
#include <stdexcept>

namespace vellumo::test {

namespace {

struct State {
    ReadSvg svg;
    int depth = 0;
    std::string badPoints;
};

// Each blank-separated token must be "x,y" with both sides wholly consumed by stoll. A bad token
// sets ok to false and is skipped while parsing continues, so "3,4 5 6,7x" gives {3,4} with ok
// false.
std::vector<SvgPoint> parsePoints(const std::string& text, bool& ok) {
    // "x,y x,y ...": integers, a comma inside a pair, blanks between pairs.
    std::vector<SvgPoint> points;
    std::istringstream in(text);
    std::string pair;
    ok = true;
    while (in >> pair) {
        const auto comma = pair.find(',');
        std::size_t usedX = 0, usedY = 0;
        try {
            if (comma == std::string::npos) throw std::invalid_argument("no comma");
            const std::string xs = pair.substr(0, comma), ys = pair.substr(comma + 1);
            SvgPoint p{std::stoll(xs, &usedX), std::stoll(ys, &usedY)};
            if (usedX != xs.size() || usedY != ys.size()) throw std::invalid_argument("tail");
            points.push_back(p);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    return points;
}

void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<State*>(data);
    XmlElement e;
    e.name = name;
    // Depth is taken before the increment, so the root element has depth 0 and its children depth
    // 1.
    e.depth = state->depth++;
    for (int i = 0; attributes[i]; i += 2)
        e.attributes[attributes[i]] = attributes[i + 1];
    if (e.name == "polyline") {
        bool ok = true;
        // A polyline without points reads "" through operator[], giving an empty point list with
        // ok still true.
        state->svg.polylines.push_back(parsePoints(e.attributes["points"], ok));
        // Only the last bad points string is kept for the error.
        if (!ok) state->badPoints = e.attributes["points"];
    }
    state->svg.elements.push_back(std::move(e));
}

void XMLCALL end(void* data, const XML_Char*) {
    --static_cast<State*>(data)->depth;
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

} // namespace

const XmlElement* ReadSvg::find(std::string_view name) const {
    for (const XmlElement& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

ReadSvg readSvg(std::string_view text) {
    // The deleter is keyed on the pointee type, so ParserFree receives the XML_Parser handle
    // itself.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(
        XML_ParserCreate("UTF-8"));
    if (!parser) throw std::runtime_error("expat could not start");
    State state;
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), start, end);
    // The whole text is parsed in one call marked final, so any unclosed element is an error here.
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) ==
        XML_STATUS_ERROR)
        throw std::runtime_error(std::string("not well-formed XML: ") +
                                 XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                                 std::to_string(XML_GetCurrentLineNumber(parser.get())));
    if (!state.badPoints.empty())
        throw std::runtime_error("polyline points that are not integer pairs: " + state.badPoints);
    return state.svg;
}

} // namespace vellumo::test
