/*
 * Reads an SVG drawing's text with expat and turns it into one outline. The Reader walks the
 * elements with a stack of Open records, through which each element takes its parent's transform,
 * visibility and fill. Each drawn shape is kept as subpaths in its own units, together with the
 * transform in force at it. importDrawing then picks a frame (the root's viewBox or size, else the
 * box around the content) and fits it into the settings' width and height. It flattens and clips
 * every subpath to that frame and simplifies the strokes into at most kTableSize entries ending in
 * the end marker. What the reader passes over is collected by name for ignoredSummary, and
 * importSummary words the result.
 */
#include "import/SvgImport.h"

// Debian's expat is built with DTD support, which its header declares the
// entity expansion limits under.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>

#include "import/Flatten.h"
#include "import/PathData.h"
#include "import/Simplify.h"
#include "outline/FileIo.h"
#include "outline/Library.h"
#include "outline/PointTables.h"

namespace vellumo::drawing {

namespace {

// expat, opened when the first drawing is read (LoadedLibrary).
struct ExpatLib {
    // Each pointer has the type of expat's declared function of the same name, so every call made
    // through it is checked against the header's signature.
    decltype(&::XML_ErrorString) XML_ErrorString;
    decltype(&::XML_GetCurrentLineNumber) XML_GetCurrentLineNumber;
    decltype(&::XML_GetErrorCode) XML_GetErrorCode;
    decltype(&::XML_Parse) XML_Parse;
    decltype(&::XML_ParserCreateNS) XML_ParserCreateNS;
    decltype(&::XML_ParserFree) XML_ParserFree;
    decltype(&::XML_SetBillionLaughsAttackProtectionActivationThreshold)
        XML_SetBillionLaughsAttackProtectionActivationThreshold;
    decltype(&::XML_SetBillionLaughsAttackProtectionMaximumAmplification)
        XML_SetBillionLaughsAttackProtectionMaximumAmplification;
    decltype(&::XML_SetElementHandler) XML_SetElementHandler;
    decltype(&::XML_SetExternalEntityRefHandler) XML_SetExternalEntityRefHandler;
    decltype(&::XML_SetParamEntityParsing) XML_SetParamEntityParsing;
    decltype(&::XML_SetUserData) XML_SetUserData;
    decltype(&::XML_StopParser) XML_StopParser;
};

// The function-local static is initialised on the first call only; later calls, from any thread,
// get the same table.
const ExpatLib& expat() {
    static const ExpatLib lib = [] {
        const LoadedLibrary xml("libexpat.so.1", "expat", "reading a drawing needs");
        ExpatLib api{};
        VELLUMO_LOAD(xml, api.XML_ErrorString, XML_ErrorString);
        VELLUMO_LOAD(xml, api.XML_GetCurrentLineNumber, XML_GetCurrentLineNumber);
        VELLUMO_LOAD(xml, api.XML_GetErrorCode, XML_GetErrorCode);
        VELLUMO_LOAD(xml, api.XML_Parse, XML_Parse);
        VELLUMO_LOAD(xml, api.XML_ParserCreateNS, XML_ParserCreateNS);
        VELLUMO_LOAD(xml, api.XML_ParserFree, XML_ParserFree);
        VELLUMO_LOAD(xml, api.XML_SetBillionLaughsAttackProtectionActivationThreshold,
                     XML_SetBillionLaughsAttackProtectionActivationThreshold);
        VELLUMO_LOAD(xml, api.XML_SetBillionLaughsAttackProtectionMaximumAmplification,
                     XML_SetBillionLaughsAttackProtectionMaximumAmplification);
        VELLUMO_LOAD(xml, api.XML_SetElementHandler, XML_SetElementHandler);
        VELLUMO_LOAD(xml, api.XML_SetExternalEntityRefHandler, XML_SetExternalEntityRefHandler);
        VELLUMO_LOAD(xml, api.XML_SetParamEntityParsing, XML_SetParamEntityParsing);
        VELLUMO_LOAD(xml, api.XML_SetUserData, XML_SetUserData);
        VELLUMO_LOAD(xml, api.XML_StopParser, XML_StopParser);
        return api;
    }();
    return lib;
}

// Elements in this namespace, and elements with no namespace at all, are both read as SVG.
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// Between a name's namespace and its local part as expat hands them over;
// a namespace name holds no blank.
constexpr char kNamespaceEnd = ' ';
// Checked against the stack of open elements before each push, so the stack holds at most this
// many entries.
constexpr std::size_t kMaxDepth = 1000;
// Far more than an outline's 200 entries can show; they bound the memory a
// drawing takes.
constexpr std::size_t kMaxSegments = 250'000;
// Shared by all subpaths of one pass: each flattenSubpath call is given what earlier subpaths have
// not used.
constexpr std::size_t kMaxPoints = 1'000'000;
// Curves are cut this finely first, and then simplified within the
// tolerance as any stroke is.
constexpr double kFlatness = 0.05;
// Entities may expand a small drawing to this many bytes, a large one to
// this many times its own size; beyond that expat stops.
constexpr unsigned long long kEntityGrace = 64 * 1024;
constexpr float kEntityGrowth = 10.0f;
// XML_Parse takes its length as an int, so the text is handed over in pieces of this size and the
// cast there cannot overflow.
constexpr std::size_t kChunk = 64 * 1024;

// The subpaths stay in the element's own units; map takes them to the root drawing's user units.
struct Shape {
    Affine map;
    std::vector<Subpath> paths;
};

// Starts inverted so that the first add sets all four sides; until then width and height are
// negative infinity.
struct Box {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
    // Written negated so that a box with a NaN side also counts as empty.
    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    void add(Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// The box centred in a frame of w x h, as large as it fits with its
// proportions kept. A box without width is fitted by its height, and the
// other way round.
Affine fitInto(const Box& b, double w, double h) {
    // Example: a box from (10,20) sized 100 x 50 into a 200 x 200 frame gives s = min(2, 4) = 2
    // and a translation of (-20, 10), so the box lands at y 50..150. The translation is in scaled
    // units, so the scaling comes first. A box that is a single point keeps s = 1 and is moved to
    // the frame's centre.
    double s = 1;
    if (b.width() > 0 && b.height() > 0)
        s = std::min(w / b.width(), h / b.height());
    else if (b.width() > 0)
        s = w / b.width();
    else if (b.height() > 0)
        s = h / b.height();
    return translation((w - b.width() * s) / 2 - b.x0 * s, (h - b.height() * s) / 2 - b.y0 * s) *
           scaling(s, s);
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// An element's attributes with the properties of its style attribute,
// which win over the attributes of the same name.
class Attributes {
public:
    // atts is expat's list of name/value pairs ending in a null name. The views point into expat's
    // buffers, so an Attributes must not outlive the start handler that built it.
    explicit Attributes(const XML_Char** atts) {
        for (const XML_Char** a = atts; a[0]; a += 2) {
            // Attributes of other namespaces (editors' own) carry theirs.
            if (std::string_view(a[0]).find(kNamespaceEnd) != std::string_view::npos) continue;
            plain_.emplace_back(a[0], a[1]);
            if (std::string_view(a[0]) == "style") style_ = a[1];
        }
    }

    // Linear search; the first attribute of that name wins.
    std::optional<std::string_view> attribute(std::string_view name) const {
        for (const auto& [n, v] : plain_)
            if (n == name) return v;
        return std::nullopt;
    }

    // name: value in style, else the attribute.
    std::optional<std::string_view> property(std::string_view name) const {
        // The last declaration of a name wins, as found is overwritten: "fill:red; fill:none"
        // gives "none". Declarations without a colon are skipped, and names are matched exactly,
        // with case.
        std::string_view rest = style_;
        std::optional<std::string_view> found;
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            const std::string_view decl = rest.substr(0, semi);
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            const std::size_t colon = decl.find(':');
            if (colon == std::string_view::npos) continue;
            if (trimmed(decl.substr(0, colon)) == name) found = trimmed(decl.substr(colon + 1));
        }
        if (found) return found;
        if (const auto a = attribute(name)) return trimmed(*a);
        return std::nullopt;
    }

    // True when any name is present at all, whatever its value; stroke="none" counts too.
    bool any(std::initializer_list<std::string_view> names) const {
        for (std::string_view n : names)
            if (property(n)) return true;
        return false;
    }

private:
    std::vector<std::pair<std::string_view, std::string_view>> plain_;
    std::string_view style_;
};

// What an attribute's grammar says is wrong, with the attribute's name.
template <typename F> auto readAttribute(std::string_view name, F read) {
    // TooManySegments derives from DrawingFault, so without this rethrow the next handler would
    // turn it into a plain DrawingFault. place could then no longer tell it apart.
    try {
        return read();
    } catch (const TooManySegments&) {
        throw;
    } catch (const DrawingFault& e) {
        throw DrawingFault(std::string(name) + ": " + e.what());
    }
}

// A length attribute in user units; a percentage cannot be placed.
double length(const Attributes& a, std::string_view name, double otherwise = 0) {
    // An absent attribute gives otherwise; a present one that is malformed or a percentage fails.
    const auto text = a.attribute(name);
    if (!text) return otherwise;
    const std::optional<double> v = readAttribute(name, [&] { return parseLength(*text); });
    if (!v) throw DrawingFault(std::string(name) + ": a percentage is not read");
    return *v;
}

// The drawing's own size when it is given in user units or px, pt, ...;
// nothing otherwise (a percentage, "auto": sizes that depend on where the
// drawing is shown).
std::optional<double> absoluteLength(const Attributes& a, std::string_view name) {
    // Any fault is swallowed, so width="auto" or "50%" simply leaves the size unknown.
    const auto text = a.attribute(name);
    if (!text) return std::nullopt;
    try {
        return parseLength(*text);
    } catch (const DrawingFault&) {
        return std::nullopt;
    }
}

std::optional<Box> viewBoxOf(const Attributes& a) {
    const auto text = a.attribute("viewBox");
    if (!text) return std::nullopt;
    const std::vector<double> v = readAttribute("viewBox", [&] { return parseNumbers(*text); });
    // Each test is written negated so that NaN sizes fail too.
    if (v.size() != 4) throw DrawingFault("viewBox does not hold four numbers");
    if (!(v[2] > 0 && v[3] > 0)) throw DrawingFault("viewBox has no area");
    Box b;
    b.add({v[0], v[1]});
    b.add({v[0] + v[2], v[1] + v[3]});
    return b;
}

// points must not be empty. Every segment is a straight line of the default kind.
Subpath polygon(const std::vector<Point>& points, bool closed) {
    Subpath s;
    s.start = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        Segment seg;
        seg.to = points[i];
        s.segments.push_back(seg);
    }
    s.closed = closed;
    return s;
}

// The arc's axes are not turned. Its end point is taken from Arc::at, so that it lies on the arc.
Segment arcAround(Point center, double rx, double ry, double start, double sweep) {
    Segment s;
    s.kind = Segment::Kind::Arc;
    s.arc = {center, rx, ry, 0, start, sweep};
    s.to = s.arc.at(start + sweep);
    return s;
}

// The end is set to start exactly: Arc::at at a full turn may come out off by rounding, and the
// closed subpath would then not meet itself.
Subpath ellipse(Point center, double rx, double ry) {
    Subpath s;
    s.start = {center.x + rx, center.y};
    Segment whole = arcAround(center, rx, ry, 0, 2 * std::numbers::pi);
    whole.to = s.start;
    s.segments.push_back(whole);
    s.closed = true;
    return s;
}

// Returns a subpath without segments when there is no area, which shapeOf drops. One given radius
// serves both. Example: w 10, h 4 and rx 3 alone give ry 3, which is clamped to 2.
Subpath rectangle(const Attributes& a) {
    const double x = length(a, "x");
    const double y = length(a, "y");
    const double w = length(a, "width");
    const double h = length(a, "height");
    if (!(w > 0 && h > 0)) return {};
    const bool hasRx = a.attribute("rx").has_value();
    const bool hasRy = a.attribute("ry").has_value();
    double rx = length(a, "rx");
    double ry = length(a, "ry");
    if (hasRx && !hasRy) ry = rx;
    if (hasRy && !hasRx) rx = ry;
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    // A zero or negative radius gives the plain four-corner polygon, closed back to its first
    // point.
    if (rx == 0 || ry == 0) return polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true);
    // From the top edge's left end, clockwise, each corner a quarter ellipse.
    constexpr double q = std::numbers::pi / 2;
    Subpath s;
    s.start = {x + rx, y};
    auto lineTo = [&](Point p) {
        Segment seg;
        seg.to = p;
        s.segments.push_back(seg);
    };
    lineTo({x + w - rx, y});
    // Sweeps grow towards +y: this quarter runs from the top edge, at -pi/2, to the right edge, at
    // 0, around that corner's centre.
    s.segments.push_back(arcAround({x + w - rx, y + ry}, rx, ry, -q, q));
    lineTo({x + w, y + h - ry});
    s.segments.push_back(arcAround({x + w - rx, y + h - ry}, rx, ry, 0, q));
    lineTo({x + rx, y + h});
    s.segments.push_back(arcAround({x + rx, y + h - ry}, rx, ry, q, q));
    lineTo({x, y + ry});
    s.segments.push_back(arcAround({x + rx, y + ry}, rx, ry, 2 * q, q));
    // Snapped to start for the same reason as in ellipse.
    s.segments.back().to = s.start;
    s.closed = true;
    return s;
}

// An odd count of numbers fails, and fewer than two points draw nothing. The point count is tested
// against the allowance before anything is built. It equals the segments plus the one that place
// adds for the start.
std::vector<Subpath> pointList(const Attributes& a, bool closed, std::size_t maxSegments) {
    const auto text = a.attribute("points");
    if (!text) return {};
    const std::vector<double> v = readAttribute("points", [&] { return parseNumbers(*text); });
    if (v.size() % 2 != 0) throw DrawingFault("points holds an odd count of numbers");
    if (v.size() < 4) return {};
    if (v.size() / 2 > maxSegments) throw TooManySegments();
    std::vector<Point> points;
    for (std::size_t i = 0; i < v.size(); i += 2)
        points.push_back({v[i], v[i + 1]});
    return {polygon(points, closed)};
}

// The subpaths of a shape element in its own units; none for an element
// that is no shape or has no size.
std::vector<Subpath> shapeOf(std::string_view element, const Attributes& a,
                             std::size_t maxSegments) {
    // maxSegments is what is left of the drawing's allowance. A circle or ellipse without a
    // positive radius gives nothing, but a line is kept even if it has no length.
    if (element == "path") {
        const auto d = a.attribute("d");
        if (!d) return {};
        return readAttribute("d", [&] { return parsePathData(*d, maxSegments); });
    }
    if (element == "rect") {
        Subpath s = rectangle(a);
        if (s.segments.empty()) return {};
        return {s};
    }
    if (element == "circle") {
        const double r = length(a, "r");
        if (!(r > 0)) return {};
        return {ellipse({length(a, "cx"), length(a, "cy")}, r, r)};
    }
    if (element == "ellipse") {
        const double rx = length(a, "rx");
        const double ry = length(a, "ry");
        if (!(rx > 0 && ry > 0)) return {};
        return {ellipse({length(a, "cx"), length(a, "cy")}, rx, ry)};
    }
    if (element == "line")
        return {polygon({{length(a, "x1"), length(a, "y1")}, {length(a, "x2"), length(a, "y2")}},
                        false)};
    if (element == "polyline") return pointList(a, false, maxSegments);
    if (element == "polygon") return pointList(a, true, maxSegments);
    return {};
}

enum class Kind { Group, Svg, Shape, Unseen, Ignored };

// Whether the blank-separated list names the element.
bool listed(std::string_view list, std::string_view element) {
    for (std::size_t at = list.find(element); at != std::string_view::npos;
         at = list.find(element, at + 1)) {
        const std::size_t end = at + element.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return true;
    }
    return false;
}

// Shapes are drawn and groups followed; what only serves other elements
// (definitions, styles, descriptions) is passed over quietly; the rest,
// text and pictures first, is said to be ignored.
Kind kindOf(std::string_view element) {
    if (element == "svg") return Kind::Svg;
    if (listed("g a switch", element)) return Kind::Group;
    if (listed("path rect circle ellipse line polyline polygon", element)) return Kind::Shape;
    if (listed("defs symbol clipPath mask pattern marker linearGradient radialGradient filter "
               "style script metadata title desc font font-face cursor view animate "
               "animateColor animateMotion animateTransform set color-profile",
               element))
        return Kind::Unseen;
    return Kind::Ignored;
}

// What the reader keeps of each open element.
struct Open {
    Affine map;
    bool drawn = true;
    bool filled = true; // a fill other than none, as inherited
};

class Reader {
public:
    explicit Reader(const std::string& name) : name_(name) {}

    std::vector<Shape> shapes;
    std::optional<Box> viewport;
    std::vector<std::string> ignored;

    // Blank text is refused here with its own message, before expat would report a missing root
    // element.
    void read(std::string_view text) {
        if (trimmed(text).empty()) throw DrawingError(name_, 0, "is empty.");
        // The unique_ptr frees the parser on every way out, including the throws below. parser_ is
        // set for the callbacks' line numbers and for stopping the parser.
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
            expat().XML_ParserCreateNS(nullptr, kNamespaceEnd), expat().XML_ParserFree);
        if (!parser) throw std::bad_alloc();
        XML_Parser p = parser.get();
        parser_ = p;
        expat().XML_SetUserData(p, this);
        // Only element starts and ends are handled; text content is not read.
        expat().XML_SetElementHandler(p, &Reader::onStart, &Reader::onEnd);
        // No DTD outside the file is read, no external entity either.
        expat().XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
        expat().XML_SetExternalEntityRefHandler(p, &Reader::onExternalEntity);
        expat().XML_SetBillionLaughsAttackProtectionActivationThreshold(p, kEntityGrace);
        expat().XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, kEntityGrowth);
        std::size_t at = 0;
        do {
            // last is true for the final piece only, so expat checks that the document is complete
            // there.
            const std::size_t n = std::min(kChunk, text.size() - at);
            const bool last = at + n == text.size();
            // A kept failure comes first: stopping the parser makes XML_Parse fail with expat's
            // own message, which would hide the real cause.
            if (expat().XML_Parse(p, text.data() + at, static_cast<int>(n), last) !=
                XML_STATUS_OK) {
                if (failure_) std::rethrow_exception(failure_);
                throw DrawingError(
                    name_, static_cast<int>(expat().XML_GetCurrentLineNumber(p)),
                    std::string(expat().XML_ErrorString(expat().XML_GetErrorCode(p))) + ".");
            }
            at += n;
        } while (at < text.size());
    }

private:
    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** atts) {
        static_cast<Reader*>(self)->guarded([&](Reader& r) { r.start(name, atts); });
    }
    // Each start that passes its checks pushes one Open, which the matching end pops. Once a
    // failure is kept the stack is left alone.
    static void XMLCALL onEnd(void* self, const XML_Char*) {
        auto* r = static_cast<Reader*>(self);
        if (!r->failure_ && !r->stack_.empty()) r->stack_.pop_back();
    }
    // Returning an error makes expat stop. read then throws the failure kept here instead of
    // expat's message.
    static int XMLCALL onExternalEntity(XML_Parser p, const XML_Char*, const XML_Char*,
                                        const XML_Char* systemId, const XML_Char*) {
        auto* r = static_cast<Reader*>(XML_GetUserData(p));
        r->failure_ = std::make_exception_ptr(
            DrawingError(r->name_, r->line(),
                         "refers to the external entity \"" + shownText(systemId ? systemId : "") +
                             "\"; external entities are not read."));
        return XML_STATUS_ERROR;
    }

    // No exception crosses the parser: it is kept, the parser stopped, and
    // it is thrown once the parser has returned.
    template <typename F> void guarded(F f) {
        if (failure_) return;
        try {
            f(*this);
        } catch (const DrawingFault& e) {
            failure_ =
                std::make_exception_ptr(DrawingError(name_, line(), std::string(e.what()) + "."));
        } catch (...) {
            failure_ = std::current_exception();
        }
        if (failure_) expat().XML_StopParser(parser_, XML_FALSE);
    }
    // Only meaningful while read is running, as parser_ refers to that call's parser.
    int line() const { return static_cast<int>(expat().XML_GetCurrentLineNumber(parser_)); }

    // Keeps each name once, in the order first met.
    void note(const std::string& what) {
        if (std::find(ignored.begin(), ignored.end(), what) == ignored.end())
            ignored.push_back(what);
    }

    // expat hands a namespaced name over as "namespace, blank, local name", and a name without
    // namespace as it is. The push comes before any return so that onEnd stays balanced. Elements
    // in other namespaces, and all elements below an undrawn one, are pushed as undrawn without
    // reading their attributes.
    void start(const XML_Char* name, const XML_Char** atts) {
        const std::string_view full(name);
        const std::size_t end = full.find(kNamespaceEnd);
        const std::string_view ns =
            end == std::string_view::npos ? std::string_view() : full.substr(0, end);
        const std::string_view element =
            end == std::string_view::npos ? full : full.substr(end + 1);
        const bool svg = ns.empty() || ns == kSvgNamespace;
        const bool root = stack_.empty();
        if (root && !(svg && element == "svg"))
            throw DrawingFault("the first element is <" + std::string(element) +
                               ">: this is no SVG drawing");
        if (stack_.size() >= kMaxDepth)
            throw DrawingFault("elements nest more than " + std::to_string(kMaxDepth) + " deep");
        // The root starts from a default Open; any other element starts from its parent's.
        Open open = root ? Open{} : stack_.back();
        stack_.push_back(open);
        if (!open.drawn || !svg) {
            stack_.back().drawn = false;
            return;
        }
        const Attributes a(atts);
        const Kind kind = kindOf(element);
        if (a.property("display") == "none" || kind == Kind::Unseen) {
            stack_.back().drawn = false;
            return;
        }
        if (kind == Kind::Ignored) {
            note(std::string(element));
            stack_.back().drawn = false;
            return;
        }
        // A fault in place comes out as "<rect>: width: ..." once guarded adds the file and line
        // in front.
        const std::string prefix = "<" + std::string(element) + ">: ";
        try {
            place(open, kind, element, a, root);
        } catch (const DrawingFault& e) {
            throw DrawingFault(prefix + e.what());
        }
    }

    // open is a working copy. For groups and svg its map and fill are written back to the
    // element's entry at the end, so that children see them. A shape returns earlier instead.
    void place(Open open, Kind kind, std::string_view element, const Attributes& a, bool root) {
        if (a.any({"stroke", "stroke-width", "stroke-dasharray", "stroke-dashoffset",
                   "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-opacity"}))
            note("stroke style");
        // Any fill other than none, set here or inherited, counts as filled.
        if (const auto fill = a.property("fill")) open.filled = *fill != "none";
        // The element's own transform is applied to its coordinates first, then the parent's map.
        if (const auto t = a.attribute("transform"))
            open.map = open.map * readAttribute("transform", [&] { return parseTransform(*t); });
        // The root's viewBox wins. Without it an absolute width and height give a frame from the
        // origin. Otherwise viewport stays empty and the content box is used. A nested svg without
        // a viewBox and size is only moved to x, y.
        if (kind == Kind::Svg) {
            const std::optional<Box> box = viewBoxOf(a);
            const std::optional<double> w = absoluteLength(a, "width");
            const std::optional<double> h = absoluteLength(a, "height");
            if (root) {
                if (box)
                    viewport = box;
                else if (w && h && *w > 0 && *h > 0)
                    viewport = Box{0, 0, *w, *h};
            } else {
                // A drawing inside the drawing: its viewBox fitted into its
                // own width and height at x, y.
                open.map = open.map * translation(length(a, "x"), length(a, "y"));
                if (box && w && h && *w > 0 && *h > 0) open.map = open.map * fitInto(*box, *w, *h);
            }
        }
        if (kind == Kind::Shape) {
            // A shape holds no drawing of its own.
            stack_.back().drawn = false;
            // Shapes become strokes only, so a fill in force is reported; a line is left out, as
            // it has no inside.
            if (open.filled && element != "line") note("fill");
            std::vector<Subpath> paths;
            try {
                // Each subpath counts its segments plus one for its start, so a rounded rectangle
                // costs 9. A parser or point list over its allowance and this sum over the limit
                // all end in the same message.
                paths = shapeOf(element, a, kMaxSegments - segments_);
                for (const Subpath& s : paths)
                    segments_ += s.segments.size() + 1;
                if (segments_ > kMaxSegments) throw TooManySegments();
            } catch (const TooManySegments&) {
                throw DrawingFault("the drawing holds more than " + std::to_string(kMaxSegments) +
                                   " path segments");
            }
            // Shapes that gave no subpaths are not kept.
            if (!paths.empty()) shapes.push_back({open.map, std::move(paths)});
            return;
        }
        stack_.back().map = open.map;
        stack_.back().filled = open.filled;
    }

    std::string name_;
    XML_Parser parser_ = nullptr;
    std::vector<Open> stack_;
    std::exception_ptr failure_;
    std::size_t segments_ = 0;
};

// The box around every point of the shapes: the shapes cut into pieces
// finer than a ten-thousandth of their rough size.
Box contentBox(const std::vector<Shape>& shapes) {
    // The rough box, from end points, control points and each arc's centre widened by its larger
    // radius, serves only to scale the flattening below.
    Box rough;
    for (const Shape& s : shapes)
        for (const Subpath& p : s.paths) {
            rough.add(s.map(p.start));
            for (const Segment& seg : p.segments) {
                rough.add(s.map(seg.to));
                if (seg.kind == Segment::Kind::Cubic) {
                    rough.add(s.map(seg.c1));
                    rough.add(s.map(seg.c2));
                }
                if (seg.kind == Segment::Kind::Arc) {
                    const double r = std::max(seg.arc.rx, seg.arc.ry);
                    rough.add(s.map({seg.arc.center.x - r, seg.arc.center.y - r}));
                    rough.add(s.map({seg.arc.center.x + r, seg.arc.center.y + r}));
                }
            }
        }
    Box box;
    const double size = std::max(rough.width(), rough.height());
    // With no size to scale by, the rough box is returned as it is.
    if (rough.empty() || !(size > 0) || !std::isfinite(size)) return rough;
    Polyline points;
    std::size_t total = 0;
    for (const Shape& s : shapes)
        for (const Subpath& p : s.paths) {
            points.clear();
            // Flattening at a ten-thousandth of the rough size: a rough size of 500 gives 0.05.
            flattenSubpath(p, s.map, size * 1e-4, points, kMaxPoints - total);
            total += points.size();
            for (Point q : points)
                box.add(q);
        }
    return box;
}

// Liang and Barsky's clipping of the segment a-b to the frame: the part
// inside from t0 to t1, or none.
bool clipSegment(Point a, Point b, double w, double h, double& t0, double& t1) {
    // The frame runs from 0 to w and 0 to h. The four pairs test the left, right, top and bottom
    // edges in turn.
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x, w - a.x, a.y, h - a.y};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to an edge lies wholly outside it when q is negative, and is not
        // limited by it otherwise.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // Entering an edge (p < 0) raises t0 and leaving lowers t1. Example: (-5,5) to (5,5) in a
        // 10 x 10 frame gives t0 = 0.5 and t1 = 1, so the part from (0,5) on.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// The parts of the line inside the frame, each a stroke of its own; a
// closed line cut open at the frame is joined again where it began.
void clipToFrame(const Polyline& line, double w, double h, std::vector<Polyline>& out) {
    // Only the strokes appended from here on belong to this line; the rejoining below looks at
    // those.
    const std::size_t first = out.size();
    Polyline piece;
    auto finish = [&] {
        if (piece.size() >= 2) out.push_back(std::move(piece));
        piece.clear();
    };
    bool endsInside = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        double t0 = 0;
        double t1 = 1;
        endsInside = false;
        if (!clipSegment(line[i], line[i + 1], w, h, t0, t1)) {
            finish();
            continue;
        }
        const Point a = line[i];
        const Point b = line[i + 1];
        // Unclipped ends are taken exactly, so that the equality test below joins consecutive
        // segments; a computed point could differ by rounding.
        const Point from = t0 == 0 ? a : Point{a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)};
        const Point to = t1 == 1 ? b : Point{a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)};
        if (piece.empty() || !(piece.back() == from)) {
            finish();
            piece.push_back(from);
        }
        piece.push_back(to);
        // A segment that leaves the frame ends its piece; the next part inside starts a new one.
        endsInside = t1 == 1;
        if (!endsInside) finish();
    }
    finish();
    const bool closed = line.size() > 2 && line.front() == line.back();
    // A closed line that starts inside, leaves and comes back gives a first piece starting and a
    // last piece ending at its start point. These are joined into one stroke, the first piece's
    // repeated point dropped. A line wholly inside gives one piece and needs no joining.
    if (closed && endsInside && out.size() > first + 1 && out[first].front() == line.front() &&
        out.back().back() == line.back()) {
        Polyline& last = out.back();
        last.insert(last.end(), out[first].begin() + 1, out[first].end());
        out[first] = std::move(last);
        out.pop_back();
    }
}

// plural(1, "stroke", "strokes") gives "1 stroke"; every other count, zero included, takes the
// second word.
std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

DrawingError::DrawingError(const std::string& file, int line, const std::string& what)
    : FileError(Worded{}, file,
                "\"" + file + "\"" + (line > 0 ? ", line " + std::to_string(line) + ": " : " ") +
                    what),
      line_(line) {}

// The order matters: the whole text is read, then the frame is chosen and fitted, then each
// subpath is flattened in frame pixels, clipped and simplified.
ImportedDrawing importDrawing(std::string_view text, const std::string& name,
                              const ImportSettings& settings) {
    Reader reader(name);
    reader.read(text);
    ImportedDrawing result;
    result.ignored = reader.ignored;
    if (reader.shapes.empty())
        throw DrawingError(name, 0,
                           "has nothing to draw: no path, line, polyline, polygon, rect, circle "
                           "or ellipse.");
    const double w = settings.width;
    const double h = settings.height;
    Affine fit;
    try {
        const Box box = reader.viewport ? *reader.viewport : contentBox(reader.shapes);
        if (box.empty() || !std::isfinite(box.width()) || !std::isfinite(box.height()))
            throw DrawingFault("lies too far out to be drawn");
        fit = fitInto(box, w, h);
        // The check catches a fit that overflows from an extremely small or large box.
        if (!fit.finite()) throw DrawingFault("lies too far out to be drawn");
    } catch (const DrawingFault& e) {
        throw DrawingError(name, 0, e.what() + std::string("."));
    }

    std::vector<Polyline> strokes;
    Polyline points;
    std::size_t total = 0;
    try {
        for (const Shape& s : reader.shapes)
            for (const Subpath& p : s.paths) {
                points.clear();
                // The shape's map is applied first, then the fit, so kFlatness is measured in the
                // frame's pixels.
                flattenSubpath(p, fit * s.map, kFlatness, points, kMaxPoints - total);
                total += points.size();
                clipToFrame(points, w, h, strokes);
            }
    } catch (const DrawingFault& e) {
        throw DrawingError(name, 0, e.what() + std::string("."));
    }
    // One entry is the end marker.
    const Simplified s =
        simplifyStrokes(strokes, settings.tolerance, static_cast<std::size_t>(kTableSize) - 1);
    if (!s.fits)
        throw DrawingError(name, 0,
                           "needs " + std::to_string(s.needed + 1) +
                               " entries even as straight strokes; an outline holds at most " +
                               std::to_string(kTableSize) + ".");
    if (s.strokes == 0) throw DrawingError(name, 0, "draws nothing inside its frame.");
    result.outline = s.entries;
    result.outline.push_back(kEndEntry);
    result.strokes = s.strokes;
    result.raised = s.raised;
    // A raised tolerance is rounded up to hundredths, so the figure shown is not below the real
    // one: 0.123 gives 0.13. The 1e-9 stops a value such as 0.25, which times 100 may come out a
    // hair above 25, from becoming 0.26.
    result.tolerance = s.raised ? std::ceil(s.tolerance * 100 - 1e-9) / 100 : settings.tolerance;
    return result;
}

ImportedDrawing importDrawingFile(const std::filesystem::path& file,
                                  const ImportSettings& settings) {
    return importDrawing(readFileBytes(file, kMaxDrawingBytes), file.string(), settings);
}

bool isDrawingName(const std::filesystem::path& file) {
    // Compared without case, so "Logo.SVG" counts as a drawing.
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

// Two decimals, with trailing zeros and then a bare point removed: 0.50 gives "0.5", 2.00 gives
// "2" and 0 gives "0".
std::string toleranceText(double tolerance) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << tolerance;
    std::string text = out.str();
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The entry count includes the end marker, e.g. "3 strokes, 57 entries, tolerance 0.5 px".
std::string importSummary(const ImportedDrawing& drawing) {
    std::string text = plural(drawing.strokes, "stroke", "strokes") + ", " +
                       plural(drawing.outline.size(), "entry", "entries") + ", tolerance ";
    if (drawing.raised)
        text += "raised to " + toleranceText(drawing.tolerance) + " px to fit " +
                std::to_string(kTableSize) + " entries";
    else
        text += toleranceText(drawing.tolerance) + " px";
    return text;
}

std::string ignoredSummary(const ImportedDrawing& drawing) {
    // An empty string when nothing was passed over; otherwise, e.g., "ignored: text, fill".
    if (drawing.ignored.empty()) return {};
    std::string text = "ignored:";
    for (std::size_t i = 0; i < drawing.ignored.size(); ++i)
        text += (i == 0 ? " " : ", ") + drawing.ignored[i];
    return text;
}

} // namespace vellumo::drawing
