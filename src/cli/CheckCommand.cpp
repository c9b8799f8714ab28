// vellumo-cli check: the alignment page's marker report for two files.
#include <memory>
#include <ostream>
#include <string>

#include "Subcommand.h"
#include "matching/AlignmentGrid.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/Messages.h"

namespace vellumo::cli {

namespace {

struct CheckOptions {
    std::string begin;
    std::string end;
};

int runCheckCommand(const CheckOptions& o, std::ostream& out) {
    // The page leaves the column of a missing file empty and reports every
    // marker of the other as an error; a script is better told the file is
    // not there.
    if (!FileExists(o.begin)) throw MissingFileError(o.begin, messages::kBeginMissing);
    if (!FileExists(o.end)) throw MissingFileError(o.end, messages::kEndMissing);
    tellOldCopies(out, "check", {o.begin, o.end});
    bool errors = false;
    for (const std::string& line : matching::checkFiles(o.begin, o.end)) {
        out << line << "\n";
        errors = errors || line.ends_with("= Error");
    }
    return errors ? kExitFound : kExitOk;
}

} // namespace

Subcommand checkCommand(CLI::App& parent) {
    auto o = std::make_shared<CheckOptions>();
    CLI::App* sub = parent.add_subcommand(
        "check", "Report the rows where the pen-up and end markers of BEGIN and END stand, "
                 "as the alignment page does; exit status 0 when no row is an error, 1 when "
                 "one is, 2 on trouble");
    sub->add_option("BEGIN", o->begin, "begin outline file")->required();
    sub->add_option("END", o->end, "end outline file")->required();
    return {sub, [o](std::ostream& out, std::ostream&, const ProgressSink&) {
                return runCheckCommand(*o, out);
            }};
}

} // namespace vellumo::cli
