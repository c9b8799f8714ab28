// vellumo-cli check: the alignment page's marker report for two files.
#include <memory>
#include <ostream>
#include <string_view>

#include "Subcommand.h"
#include "outline/Entry.h"
#include "outline/FileIo.h"
#include "outline/IntText.h"
#include "outline/LineList.h"

namespace vellumo::cli {

namespace {

struct CheckOptions {
    std::string begin;
    std::string end;
};

LineList readColumn(const std::string& file, const char* missing) {
    if (!FileExists(file)) throw CommandError(file + ": " + missing);
    LineList lines;
    lines.loadFromFile(file);
    checkEntryLimit(lines.count(), file);
    return lines;
}

// One line for every row where either file holds the marker, "= OK" when
// both do; rows are entry numbers from 1. Lines are compared whole.
void reportMarker(const LineList& b, const LineList& e, std::string_view marker,
                  const std::string& prefix, LineList& report) {
    for (int n = 1; n <= kTableSize; ++n) {
        const std::string bn = b.line(n - 1);
        const std::string en = e.line(n - 1);
        const std::string label = prefix + "Data No." + IntToStr(n);
        if (bn == marker) report.append(label + (en == bn ? "= OK" : "= Error"));
        if (en == marker && bn != en) report.append(label + "= Error");
    }
}

int runCheckCommand(const CheckOptions& o, std::ostream& out) {
    const LineList b = readColumn(o.begin, "Begining data file is not found.");
    const LineList e = readColumn(o.end, "Ending data file is not found.");
    LineList report;
    reportMarker(b, e, kPenUpMarker, "", report);
    reportMarker(b, e, kEndMarker, "End ", report);
    int errors = 0;
    for (int i = 0; i < report.count(); ++i) {
        const std::string line = report.line(i);
        out << line << "\n";
        if (line.ends_with("= Error")) ++errors;
    }
    return errors > 0 ? kExitFound : kExitOk;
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
    return {sub, [o](std::ostream& out) { return runCheckCommand(*o, out); }};
}

} // namespace vellumo::cli
