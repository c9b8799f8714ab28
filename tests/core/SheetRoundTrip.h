#pragma once
// A sheet written and read back, as the sheet tests and the sheet fuzzer
// check it: the same keys, options and cycle, and the same text when written
// again.
#include <string>
#include <string_view>

#include "frames/Sheet.h"

namespace vellumo::test {

// Empty when the sheet is written, read back as the same sheet, and written
// again as the same text; otherwise what went wrong, with the text.
std::string sheetWriteFault(const Sheet& sheet);

// The text read as a sheet and then as above; empty too when the text is no
// sheet.
std::string sheetRoundTripFault(std::string_view text);

} // namespace vellumo::test
