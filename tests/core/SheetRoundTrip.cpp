/*
 * Round-trips sheets for tests: sheetWriteFault writes a Sheet with sheetText, parses the text
 * back, and compares keys, cycle and smooth with keysDiffer. It then writes the parsed sheet again
 * and requires identical text. An empty string means success; otherwise the message carries the
 * written text. sheetRoundTripFault first parses arbitrary text, and text the parser rejects as a
 * sheet counts as no fault.
 */
#include "SheetRoundTrip.h"

#include "outline/Errors.h"

namespace vellumo::test {

namespace {

// The keys as the sheet holds them, cycle and smooth (the warnings follow
// from them); where the keys stood is not compared.
std::string keysDiffer(const Sheet& a, const Sheet& b) {
    if (a.keys.size() != b.keys.size())
        return std::to_string(a.keys.size()) + " keys read back as " +
               std::to_string(b.keys.size());
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        // Copying b's key and giving it a's line number lets == ignore only where the key stood.
        SheetKey k = b.keys[i];
        k.line = a.keys[i].line;
        if (!(k == a.keys[i]))
            return "key " + std::to_string(i + 1) + " \"" + shownText(a.keys[i].file) +
                   "\" read back as \"" + shownText(b.keys[i].file) + "\" or other options";
    }
    if (a.cycle != b.cycle) return "cycle lost or gained";
    if (a.smooth != b.smooth) return "smooth lost or gained";
    return {};
}

} // namespace

std::string sheetWriteFault(const Sheet& sheet) {
    std::string text;
    try {
        text = sheetText(sheet);
    } catch (const Error& e) {
        return std::string("not written: ") + e.what();
    }
    Sheet back;
    try {
        back = parseSheet(text, "written");
    } catch (const Error& e) {
        // The text is quoted so a failure shows what the parser refused.
        return "written as\n" + text + "refused: " + e.what();
    }
    if (std::string why = keysDiffer(sheet, back); !why.empty()) return "written as\n" + text + why;
    // A second write must match byte for byte, so the written form is stable once read back.
    if (const std::string again = sheetText(back); again != text)
        return "written as\n" + text + "and again as\n" + again;
    return {};
}

std::string sheetRoundTripFault(std::string_view text) {
    Sheet sheet;
    try {
        sheet = parseSheet(text, "read");
    } catch (const SheetError&) {
        return {};
    }
    return sheetWriteFault(sheet);
}

} // namespace vellumo::test
