/*
 * Checks the outline text helpers against tables of inputs and expected results: SplitPart's "-"
 * and "+" parts, ReplaceFirst and ReplaceAll, ZeroPad, and withOwnEnding's rule for a file's
 * ending. ReplaceAll is also compared on random texts from a fixed seed with a reference that
 * applies ReplaceFirst until no match remains. It is also timed on a long run of blanks. Failing
 * rows print the input that produced them.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "outline/Strings.h"

namespace vellumo {
namespace {

struct SplitCase {
    std::string data, sep, before, after;
};

TEST(SplitPart, GivesTheTextsBeforeAndAfterTheFirstSeparator) {
    // Without the separator, "-" gives nothing and "+" gives the rest, as "12" with "," gives ""
    // and "12"; an empty separator puts the whole text after it.
    const SplitCase cases[] = {
        {"40,30", ",", "40", "30"},
        {"-1,-1", ",", "-1", "-1"},
        {" 7, 8", ",", " 7", " 8"},
        {"1,2,3", ",", "1", "2,3"},
        {"12", ",", "", "12"},
        {",5", ",", "", "5"},
        {"5,", ",", "5", ""},
        {"cat.dat", ".", "cat", "dat"},
        {"a.b.dat", ".", "a", "b.dat"},
        {"abc", ".", "", "abc"},
        {"", ",", "", ""},
        {",", ",", "", ""},
        {".dat", ".", "", "dat"},
        // Without the separator, "+" copies from position length(Sep).
        {"xyz", "ab", "", "yz"},
        {"a--b", "--", "a", "b"},
        {"abc", "", "", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPart(c.data, c.sep, "-"), c.before) << c.data << " / " << c.sep;
        EXPECT_EQ(SplitPart(c.data, c.sep, "+"), c.after) << c.data << " / " << c.sep;
    }
}

TEST(SplitPart, OtherModesGiveNothing) {
    // Only the exact modes "-" and "+" choose a part; "*" and "-+" both give the empty text.
    EXPECT_EQ(SplitPart("40,30", ",", "*"), "");
    EXPECT_EQ(SplitPart("40,30", ",", "-+"), "");
}

struct ReplaceCase {
    std::string data, old, replacement, first, all;
};

TEST(Replace, FirstAndAll) {
    // An empty Old changes nothing, and a text without Old comes back as it was, in both the first
    // and the all column.
    const ReplaceCase cases[] = {
        {"a  b", " ", "", "a b", "ab"},
        {" 1 0 , 2 0 ", " ", "", "1 0 , 2 0 ", "10,20"},
        {"abc", "x", "y", "abc", "abc"},
        {"", " ", "", "", ""},
        {"abc", "", "z", "abc", "abc"},
        {"aXbXc", "X", "--", "a--bXc", "a--b--c"},
        // Every search starts again at the front of the changed text.
        {"aab", "ab", "b", "ab", "b"},
        {"aaabbb", "ab", "", "aabb", ""},
        {"\t 7", " ", "", "\t7", "\t7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceFirst(c.data, c.old, c.replacement), c.first) << c.data;
        EXPECT_EQ(ReplaceAll(c.data, c.old, c.replacement), c.all) << c.data;
    }
}

// ReplaceAll as written down: ReplaceFirst until nothing is left.
std::string replaceAllSlowly(std::string data, const std::string& old, const std::string& repl) {
    // The test for an empty Old stops the loop, since finding an empty string succeeds in any
    // text. Example: removing "ab" from "aaabbb" passes through "aabb" and "ab" to "".
    while (!old.empty() && data.find(old) != std::string::npos)
        data = ReplaceFirst(data, old, repl);
    return data;
}

TEST(Replace, AllMatchesRepeatedFirstOnRandomTexts) {
    // Seed 7 makes the 3000 cases the same on every run.
    std::mt19937 rng(7);
    const auto randomText = [&](int maxLen) {
        // The length is uniform in 0 to maxLen, and the letters come only from a, b and blank, so
        // matches and overlaps are frequent.
        std::string s(std::uniform_int_distribution<int>(0, maxLen)(rng), 'a');
        for (auto& ch : s)
            ch = "ab "[std::uniform_int_distribution<int>(0, 2)(rng)];
        return s;
    };
    for (int n = 0; n < 3000; ++n) {
        const std::string data = randomText(14);
        // Old has up to three letters and an empty one becomes a blank; for a one-letter Old the
        // replacement can only be empty.
        std::string old = randomText(3);
        if (old.empty()) old = " ";
        // Replacements shorter than Old, so the repetition ends.
        std::string repl = randomText(static_cast<int>(old.size()) - 1);
        if (repl.find(old) != std::string::npos) repl.clear();
        EXPECT_EQ(ReplaceAll(data, old, repl), replaceAllSlowly(data, old, repl))
            << '"' << data << "\" \"" << old << "\" \"" << repl << '"';
    }
}

TEST(Replace, RemovingManyBlanksTakesOnePass) {
    // Would take hours if each removal searched and copied the text again.
    EXPECT_EQ(ReplaceAll(std::string(300000, ' ') + "7", " ", ""), "7");
}

TEST(Replace, AllEndsWhenTheReplacementContainsOld) {
    // The two blanks put in for the one are not replaced again, so the call ends after a single
    // change.
    EXPECT_EQ(ReplaceAll("a b", " ", "  "), "a  b");
}

TEST(ZeroPad, PadsToWidthAndNeverShortens) {
    // Numbers wider than the width come back whole, as 1234 stays "1234".
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, "000"}, {5, "005"}, {42, "042"}, {99, "099"}, {123, "123"}, {1234, "1234"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(ZeroPad(n, 3), text);
    // Width 20 gives only seven characters: the padding stops at six zeros.
    EXPECT_EQ(ZeroPad(7, 20), "0000007") << "at most six zeros";
    EXPECT_EQ(ZeroPad(7, -5), "7");
}

// The editor's rule works on the file's own name; its folder keeps its dots.
TEST(OwnEnding, CutsTheFilesOwnNameAtItsFirstDot) {
    // Only the part after the last slash is cut at its first dot before ".dat" is added. Names
    // made only of dots, names ending in a slash, and the empty name give "". ".hidden" has
    // nothing before its dot, so it becomes ".dat".
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc.dat"},          {"abc.txt", "abc.dat"},     {"a.b.dat", "a.dat"},
        {"abc.", "abc.dat"},         {"../up.dat", "../up.dat"}, {"../up", "../up.dat"},
        {"sub.d/x.y.z", "sub.d/x.dat"}, {"./a.b", "./a.dat"},    {".hidden", ".dat"},
        {"..", ""},                  {"...", ""},                {".", ""},
        {"sub.d/", ""},              {"../", ""},                {"a/..", ""},
        {"", ""},
    };
    for (const auto& [typed, named] : cases)
        EXPECT_EQ(withOwnEnding(typed, ".dat"), named) << typed;
    // The ending is added as given, so "-2.dat" follows the cut name directly.
    EXPECT_EQ(withOwnEnding("../up.dat", "-2.dat"), "../up-2.dat");
}

} // namespace
} // namespace vellumo
