#include "Cli.h"

#include <array>
#include <csignal>
#include <optional>
#include <ostream>
#include <string_view>

#include "HelpFormat.h"
#include "ProgressLine.h"
#include "Subcommand.h"
#include "Version.h"
#include "outline/Errors.h"
#include "outline/Journal.h"
#include "outline/Stop.h"

namespace vellumo::cli {

namespace {

constexpr const char* kProgram = "vellumo-cli";
const std::string kVersionLine = std::string(kProgram) + " " + std::string(kVersion);

// Each maker's name, as it names its subcommand.
struct NamedMaker {
    std::string_view name;
    SubcommandMaker make;
};
const std::array<NamedMaker, 6> kSubcommands{{{"frames", framesCommand},
                                              {"step", stepCommand},
                                              {"check", checkCommand},
                                              {"match", matchCommand},
                                              {"sheet", sheetCommand},
                                              {"import", importCommand}}};

// The subcommand a command line starts with, or none: then all of them are
// made, for the help and the messages that list them. Made alone, a
// subcommand parses as it does among the others, and making the others'
// options was most of the start of a short run.
std::optional<std::string_view> namedFirst(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    for (const NamedMaker& m : kSubcommands)
        if (m.name == args[0]) return m.name;
    return std::nullopt;
}

// "vellumo-cli frames" when a subcommand was named, else "vellumo-cli".
std::string commandName(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands())
        return std::string(kProgram) + " " + sub->get_name();
    return kProgram;
}

// "interrupted (SIGINT)": the signal that stopped the command, as a shell
// would name it.
std::string stoppedBy(int signal) {
    switch (signal) {
    case SIGTERM:
        return "terminated (SIGTERM)";
    case SIGHUP:
        return "hung up (SIGHUP)";
    default:
        return "interrupted (SIGINT)";
    }
}

int stoppedStatus(int signal) {
    return 128 + (signal > 0 ? signal : SIGINT);
}

// While a subcommand works, what the commit engine tells of a commit cut
// short goes to out as the subcommand's own line.
class NoticesTo {
public:
    NoticesTo(std::ostream& out, const std::string& name)
        : previous_(setCommitNoticeSink(
              [&out, name](const std::string& line) { out << name << ": " << line << "\n"; })) {}
    ~NoticesTo() { setCommitNoticeSink(std::move(previous_)); }
    NoticesTo(const NoticesTo&) = delete;
    NoticesTo& operator=(const NoticesTo&) = delete;

private:
    CommitNoticeSink previous_;
};

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::size_t helpWidth, std::size_t progressColumns) {
    // The question alone is answered before the parser is made: making the
    // subcommands and their options is most of the work of a start.
    if (args.size() == 1 && args[0] == "--version") {
        out << kVersionLine << "\n";
        return kExitOk;
    }
    CLI::App app{"Vellumo without its window: the in-between frames of two outline files.",
                 kProgram};
    // Set before the subcommands are made: they take their parent's.
    app.formatter(std::make_shared<WrappedHelp>(helpWidth));
    app.set_version_flag("--version", kVersionLine);
    app.require_subcommand(1);
    app.fallthrough(false);

    std::vector<Subcommand> subcommands;
    const std::optional<std::string_view> only = namedFirst(args);
    for (const auto& [name, make] : kSubcommands) {
        if (only && *only != name) continue;
        subcommands.push_back(make(app));
        CLI::App* sub = subcommands.back().app;
        sub->set_version_flag("--version", kVersionLine);
        sub->footer(kHelpFooter);
    }
    app.footer(kHelpFooter);

    std::vector<const char*> argv{kProgram};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        out << kVersionLine << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        const std::string name = commandName(app);
        std::string message = e.what();
        // CLI11 asks for a subcommand even when the word given was meant as
        // one; naming the word says more.
        if (app.get_subcommands().empty() && !app.remaining().empty()) {
            message = "\"" + app.remaining().front() + "\" is no subcommand; they are";
            for (const Subcommand& sub : subcommands)
                message += " " + sub.app->get_name();
        }
        err << name << ": " << message << " (see " << name << " --help)\n";
        return kExitTrouble;
    }

    for (const Subcommand& sub : subcommands) {
        if (!sub.app->parsed()) continue;
        const std::string name = std::string(kProgram) + " " + sub.app->get_name();
        const NoticesTo notices(out, name);
        ProgressLine progress(err, name, progressColumns);
        try {
            const int status =
                sub.work(out, err, progressColumns > 0 ? progress.sink() : ProgressSink());
            // A stop asked for once the files were being replaced, or later.
            if (!stopRequested()) return status;
            err << name << ": " << stoppedBy(stopSignal())
                << " too late to stop: the run was finished.\n";
            return stoppedStatus(stopSignal());
        } catch (const Stopped& e) {
            err << name << ": " << stoppedBy(e.signal()) << ": nothing was written.\n";
            return stoppedStatus(e.signal());
        } catch (const UsageError& e) {
            err << name << ": " << e.what() << " (see " << name << " --help)\n";
        } catch (const std::bad_alloc&) {
            err << name << ": out of memory\n";
        } catch (const std::exception& e) {
            err << name << ": " << e.what() << "\n";
        }
        return kExitTrouble;
    }
    return kExitTrouble; // require_subcommand makes this unreachable
}

} // namespace vellumo::cli
