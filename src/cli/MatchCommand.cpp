// vellumo-cli match: the two outlines made to correspond, as "Auto match"
// on the alignment page makes them.
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "Subcommand.h"
#include "matching/Match.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"

namespace vellumo::cli {

namespace {

struct MatchOptions {
    std::string begin;
    std::string end;
    std::string outBegin;
    std::string outEnd;
    bool inPlace = false;
};

// The file as the alignment page takes it: whole, at most 200 lines, read
// as outline entries up to the end marker; a line that does not convert is
// named with its file and line.
matching::Outline readOutline(const std::string& file, const char* missing) {
    if (!FileExists(file)) throw CommandError(file + ": " + missing);
    LineList lines;
    lines.loadFromFile(file);
    checkEntryLimit(lines.count(), file);
    std::vector<std::string> text;
    for (int i = 0; i < lines.count(); ++i) text.push_back(lines.line(i));
    return matching::outlineFromLines(text, file);
}

// One line each, CR LF after every one, through the careful writer: as the
// page's "Save" writes a column.
void writeOutline(const matching::Outline& outline, const std::string& file) {
    LineList lines;
    for (const std::string& line : matching::outlineLines(outline)) lines.append(line);
    lines.saveToFile(file);
}

int runMatchCommand(const MatchOptions& o, std::ostream& out) {
    if (!o.inPlace && (o.outBegin.empty() || o.outEnd.empty()))
        throw UsageError("give both --out-begin and --out-end, or --in-place");
    const std::string& toBegin = o.inPlace ? o.begin : o.outBegin;
    const std::string& toEnd = o.inPlace ? o.end : o.outEnd;
    if (toBegin == toEnd)
        throw UsageError("the begin and the end outline would both be written to " + toBegin);

    const matching::Outline begin = readOutline(o.begin, "Begining data file is not found.");
    const matching::Outline end = readOutline(o.end, "Ending data file is not found.");
    const matching::MatchResult r = matching::matchOutlines(begin, end);
    for (const std::string& line : r.report()) out << line << "\n";
    if (!r.matched) return kExitFound;

    writeOutline(r.begin, toBegin);
    writeOutline(r.end, toEnd);
    std::ostringstream summary;
    summary << "vellumo-cli match: wrote the matched begin outline (" << r.begin.size()
            << " lines) to " << toBegin << " and the end outline (" << r.end.size()
            << " lines) to " << toEnd;
    out << summary.str() << "\n";
    return kExitOk;
}

} // namespace

Subcommand matchCommand(CLI::App& parent) {
    auto o = std::make_shared<MatchOptions>();
    CLI::App* sub = parent.add_subcommand(
        "match", "Make END correspond to BEGIN stroke by stroke: the same number of points "
                 "(inserted on the shorter stroke's longest segments), the end strokes turned "
                 "and started where their points travel least. Prints what was done; exit "
                 "status 1, with nothing written, when the pair cannot be matched");
    sub->add_option("BEGIN", o->begin, "begin outline file")->required();
    sub->add_option("END", o->end, "end outline file")->required();
    CLI::Option* outBegin =
        sub->add_option("--out-begin", o->outBegin, "where the matched begin outline goes");
    CLI::Option* outEnd =
        sub->add_option("--out-end", o->outEnd, "where the matched end outline goes");
    sub->add_flag("--in-place", o->inPlace, "replace BEGIN and END themselves")
        ->excludes(outBegin)
        ->excludes(outEnd);
    return {sub, [o](std::ostream& out, std::ostream&) { return runMatchCommand(*o, out); }};
}

} // namespace vellumo::cli
