// vellumo-cli match: the two outlines made to correspond, as "Auto match"
// on the alignment page makes them.
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "Subcommand.h"
#include "matching/Match.h"
#include "outline/Messages.h"
#include "outline/Outline.h"

namespace vellumo::cli {

namespace {

struct MatchOptions {
    std::string begin;
    std::string end;
    std::string outBegin;
    std::string outEnd;
    bool inPlace = false;
    bool quiet = false;
};

int runMatchCommand(const MatchOptions& o, std::ostream& out) {
    if (!o.inPlace && (o.outBegin.empty() || o.outEnd.empty()))
        throw UsageError("give both --out-begin and --out-end, or --in-place");
    const std::string& toBegin = o.inPlace ? o.begin : o.outBegin;
    const std::string& toEnd = o.inPlace ? o.end : o.outEnd;
    // Rewritten in place, the two files are the targets themselves; else
    // neither output may be an input. Both are one commit.
    const std::vector<std::filesystem::path> inputs =
        o.inPlace ? std::vector<std::filesystem::path>{}
                  : std::vector<std::filesystem::path>{o.begin, o.end};
    Commit commit(inputs, {toBegin, toEnd});
    tellOldCopies(out, "match", {o.begin, o.end, toBegin, toEnd});

    // As the alignment page takes a file: whole, at most 200 lines, entries
    // up to the end marker.
    const Outline begin =
        readNamedOutline(o.begin, messages::kBeginMissing, OutlineExtent::UpToEnd);
    const Outline end = readNamedOutline(o.end, messages::kEndMissing, OutlineExtent::UpToEnd);
    const matching::MatchResult r = matching::matchOutlines(begin, end);
    // What was done is the summary, unless it could not be done.
    if (!o.quiet || !r.matched)
        for (const std::string& line : r.report())
            out << line << "\n";
    if (!r.matched) return kExitFound;

    makeFolderOf(toBegin);
    makeFolderOf(toEnd);
    // One line each, CR LF after every one, as the page's "Save" writes a
    // column.
    commit.stage(toBegin, outlineText(r.begin));
    commit.stage(toEnd, outlineText(r.end));
    commit.commit();
    std::ostringstream summary;
    summary << "vellumo-cli match: wrote the matched begin outline (" << r.begin.size()
            << " lines) to " << toBegin << " and the end outline (" << r.end.size()
            << " lines) to " << toEnd;
    if (!o.quiet) out << summary.str() << "\n";
    return kExitOk;
}

} // namespace

Subcommand matchCommand(CLI::App& parent) {
    auto o = std::make_shared<MatchOptions>();
    CLI::App* sub = parent.add_subcommand(
        "match", "Make END correspond to BEGIN stroke by stroke: the same number of points "
                 "(inserted on the shorter stroke's longest segments), the end strokes turned "
                 "(a closed one also started anywhere) where the sum of the distances their "
                 "points travel is least. Lines after an outline's end marker are dropped. "
                 "Prints what was done; exit status 1, with nothing written, when the pair "
                 "cannot be matched");
    sub->add_option("BEGIN", o->begin, "begin outline file")->required();
    sub->add_option("END", o->end, "end outline file")->required();
    CLI::Option* outBegin =
        addPathOption(*sub, "--out-begin", o->outBegin, "where the matched begin outline goes");
    CLI::Option* outEnd =
        addPathOption(*sub, "--out-end", o->outEnd, "where the matched end outline goes");
    sub->add_flag("--in-place", o->inPlace, "replace BEGIN and END themselves")
        ->excludes(outBegin)
        ->excludes(outEnd);
    addQuietFlag(*sub, o->quiet);
    return {sub, [o](std::ostream& out, std::ostream&, const ProgressSink&) {
                return runMatchCommand(*o, out);
            }};
}

} // namespace vellumo::cli
