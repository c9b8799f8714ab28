#pragma once
// The program's own messages, each written here once; the window shows them
// and the command line repeats those that fit it. Their spelling is the
// program's own and stays as it is, odd ones included.
#include <string_view>

namespace vellumo::messages {

// "Begining": one n, as the program has always shown it.
inline constexpr std::string_view kBeginMissing = "Begining data file is not found.";
inline constexpr std::string_view kEndMissing = "Ending data file is not found.";
inline constexpr std::string_view kComplete = "Complete !";
inline constexpr std::string_view kFileNotFound = "File Not found!";
inline constexpr std::string_view kInputFileName = "input file name.";
inline constexpr std::string_view kOverwrite = "File exists, Over Write ?";
// "Devided", as the program has always shown it.
inline constexpr std::string_view kDividedLines = "Unable with Devided Lines.";
// The editor's entry count: the prefix of the count after every change, and
// the text "Clear File" shows ("fo", as it always has).
inline constexpr std::string_view kEntryCount = "No. of data=";
inline constexpr std::string_view kEntryCountCleared = "No. fo data=0";

} // namespace vellumo::messages
