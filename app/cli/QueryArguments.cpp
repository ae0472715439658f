#include "app/cli/QueryArguments.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "app/cli/NearestNames.h"
#include "snapshot/SnapshotFile.h"

namespace cli {

namespace {

enum class Takes { Text, HostText, FormatName, Flag, ParallelCount };

// The most computers asked at once: each is an ssh process and a thread.
constexpr int kMaxParallel = 256;

struct OptionSpec {
    const char* longName;
    char shortName;  // 0: none
    Takes takes;
    std::string QueryOptions::*text;
    bool QueryOptions::*flag;
    // What "needs ..." says when the value is missing.
    const char* needs;
    // Only a host may be empty: "" names this computer, as "." does.
    bool emptyAllowed;
};

constexpr OptionSpec kOptions[] = {
    {"host", 'H', Takes::HostText, &QueryOptions::host, nullptr, "a value", true},
    {"hosts", 0, Takes::Text, &QueryOptions::hostsFile, nullptr, "a file", false},
    {"parallel", 0, Takes::ParallelCount, nullptr, nullptr, "a number", false},
    {"root", 'r', Takes::Text, &QueryOptions::root, nullptr, "a value", false},
    {"format", 'f', Takes::FormatName, nullptr, nullptr, "a value", false},
    {"page", 0, Takes::Text, &QueryOptions::page, nullptr, "a name", false},
    {"csv", 0, Takes::Text, &QueryOptions::csvFile, nullptr, "a file", false},
    {"capture", 0, Takes::Text, &QueryOptions::captureFile, nullptr, "a file", false},
    {"snapshot", 0, Takes::Text, &QueryOptions::snapshotFile, nullptr, "a file", false},
    {"compare", 0, Takes::Flag, nullptr, &QueryOptions::compare, nullptr, false},
    {"store", 0, Takes::Text, &QueryOptions::storeFile, nullptr, "a file", false},
    {"changes", 0, Takes::Text, &QueryOptions::changesFile, nullptr, "a file", false},
    {"since", 0, Takes::Text, &QueryOptions::since, nullptr, "a time", false},
    {"anonymize", 0, Takes::Flag, nullptr, &QueryOptions::anonymize, nullptr, false},
    {"all-properties", 0, Takes::Flag, nullptr, &QueryOptions::allProperties, nullptr, false},
    {"pages", 0, Takes::Flag, nullptr, &QueryOptions::listPages, nullptr, false},
    {"classes", 0, Takes::Flag, nullptr, &QueryOptions::listClasses, nullptr, false},
    {"explain", 0, Takes::Flag, nullptr, &QueryOptions::explain, nullptr, false},
    {"help", 'h', Takes::Flag, nullptr, &QueryOptions::help, nullptr, false},
    {"version", 0, Takes::Flag, nullptr, &QueryOptions::version, nullptr, false},
};

const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (name == spec.longName) return &spec;
    return nullptr;
}

const OptionSpec* FindShort(char name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.shortName && name == spec.shortName) return &spec;
    return nullptr;
}

std::string UnknownLong(const std::string& name) {
    std::vector<std::string> known;
    for (const OptionSpec& spec : kOptions) known.push_back(std::string("--") + spec.longName);
    const std::string hint = DidYouMean(NearestNames(name, known));
    return "unknown option " + name + (hint.empty() ? "" : " (" + hint + ")");
}

// Stores one option; spelled is the option as the user wrote it, for messages.
std::string Apply(const OptionSpec& spec, const std::string& spelled, const std::optional<std::string>& value,
                  QueryOptions& options) {
    switch (spec.takes) {
        case Takes::Flag:
            if (value) return spelled + " takes no value";
            options.*spec.flag = true;
            return {};
        case Takes::FormatName:
            if (!value || !ParseFormat(*value, options.format)) return spelled + " is one of table, csv, mof, json";
            options.formatGiven = true;
            return {};
        case Takes::Text:
        case Takes::HostText:
            // An empty --root would read this machine instead of the tree asked for.
            if (!value || (value->empty() && !spec.emptyAllowed)) return spelled + " needs " + spec.needs;
            options.*spec.text = *value;
            if (spec.takes == Takes::HostText) options.hosts.push_back(*value);
            return {};
        case Takes::ParallelCount: {
            const std::string& digits = value ? *value : std::string();
            int count = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || count < 1 ||
                count > kMaxParallel)
                return spelled + " is a number from 1 to " + std::to_string(kMaxParallel);
            options.parallel = count;
            return {};
        }
    }
    return {};
}

// What the snapshot options together with the others cannot mean.
std::string CheckSnapshotOptions(const QueryOptions& options) {
    const bool pageOrQuery = !options.page.empty() || options.listPages || options.listClasses;
    const bool snapshotCommand = !options.snapshotFile.empty() || !options.captureFile.empty() || options.compare;
    if (snapshotCommand && ManyHosts(options)) return "--snapshot, --capture and --compare go with one host";
    if (!options.snapshotFile.empty() && (!options.root.empty() || options.host != "."))
        return "--snapshot FILE is the machine: it goes without --host and --root";
    // Where a value was read is known only while reading it.
    if (snapshotCommand && options.explain) return "--explain reads a machine, not a snapshot";
    if (options.anonymize && options.captureFile.empty()) return "--anonymize goes with --capture";
    if (options.allProperties && !options.compare) return "--all-properties goes with --compare or --changes";
    if (!options.captureFile.empty() && (options.compare || pageOrQuery || !options.queries.empty()))
        return "--capture FILE takes no query, page or --compare";
    if (options.compare) {
        // --root and --snapshot say what "." is; a host is named as a side.
        if (pageOrQuery || options.host != ".") return "--compare A B names both sides itself";
        if (options.queries.size() < 2) return "--compare needs two snapshots or hosts";
    }
    return {};
}

// What --store and --changes together with the others cannot mean. --store
// captures every class of its computers and prints nothing; --changes reads
// the inventory alone, its --host naming the computers to list.
std::string CheckInventoryOptions(const QueryOptions& options) {
    const bool store = !options.storeFile.empty();
    const bool changes = !options.changesFile.empty();
    if (!options.since.empty() && !changes) return "--since goes with --changes";
    if (store && changes) return "--store and --changes do not go together";
    const bool other = !options.queries.empty() || !options.page.empty() || !options.csvFile.empty() ||
                       !options.captureFile.empty() || !options.snapshotFile.empty() || options.compare ||
                       options.anonymize || options.explain || options.listPages || options.listClasses;
    if (store) {
        if (other || options.allProperties)
            return "--store DB captures every class: it takes no query, page, --explain or other snapshot option";
        if (options.formatGiven) return "--store DB prints nothing: it takes no --format";
        if (!options.root.empty() && ManyHosts(options)) return "--root DIR reads one tree, not many hosts";
    }
    if (changes) {
        if (other || !options.root.empty())
            return "--changes DB reads the inventory alone: it takes no query, page, --root, --explain or other "
                   "snapshot option";
        if (!options.since.empty() && !snapshot::ParseMoment(options.since))
            return "--since is a time as 2026-07-15T12:00:00Z or a date as 2026-07-15, not \"" + options.since + "\"";
    }
    return {};
}

// What the options together cannot mean.
std::string CheckCombination(const QueryOptions& options) {
    if (std::string problem = CheckInventoryOptions(options); !problem.empty()) return problem;
    if (!options.storeFile.empty() || !options.changesFile.empty()) return {};
    if (std::string problem = CheckSnapshotOptions(options); !problem.empty()) return problem;
    if (!options.captureFile.empty() || options.compare) return {};
    if (!options.listPages && !options.listClasses && options.page.empty() && options.queries.empty())
        return "no query given";
    if (!options.csvFile.empty() && options.page.empty()) return "--csv FILE goes with --page";
    if (!options.page.empty() && !options.queries.empty()) return "--page and a query do not go together";
    if (!options.page.empty() && options.format == Format::Mof) return "--page prints as table, csv or json";
    if (!options.csvFile.empty() && options.formatGiven && options.format != Format::Csv)
        return "--csv FILE writes CSV, whatever --format says";
    if (!options.csvFile.empty() && ManyHosts(options)) return "--csv FILE goes with one host";
    if (!options.root.empty() && ManyHosts(options)) return "--root DIR reads one tree, not many hosts";
    if (options.explain && ManyHosts(options)) return "--explain goes with one host";
    if (options.explain && (!options.page.empty() || options.format == Format::Csv || options.format == Format::Mof))
        return "--explain goes with a query printed as table or json";
    return {};
}

}  // namespace

std::string ReadQueryOptions(const std::vector<std::string>& args, QueryOptions& options) {
    for (size_t n = 0; n < args.size(); ++n) {
        const std::string& a = args[n];
        // The value after the option, when its own argument holds none.
        auto next = [&]() -> std::optional<std::string> {
            if (n + 1 >= args.size()) return std::nullopt;
            return args[++n];
        };
        std::string problem;
        if (a == "--") {
            options.queries.insert(options.queries.end(), args.begin() + static_cast<long>(n) + 1, args.end());
            break;
        } else if (a.rfind("--", 0) == 0) {
            const size_t equals = a.find('=');
            const std::string name = a.substr(0, equals);
            const OptionSpec* spec = FindLong(std::string_view(name).substr(2));
            if (!spec) return UnknownLong(name);
            std::optional<std::string> value;
            if (equals != std::string::npos)
                value = a.substr(equals + 1);
            else if (spec->takes != Takes::Flag)
                value = next();
            problem = Apply(*spec, name, value, options);
        } else if (a.size() > 1 && a[0] == '-') {
            const OptionSpec* spec = FindShort(a[1]);
            if (!spec || (spec->takes == Takes::Flag && a.size() > 2)) return "unknown option " + a;
            const std::string name = a.substr(0, 2);
            std::optional<std::string> value;
            if (spec->takes != Takes::Flag) value = a.size() > 2 ? std::optional(a.substr(2)) : next();
            problem = Apply(*spec, name, value, options);
        } else if (a == "-") {
            return "unknown option -";
        } else {
            options.queries.push_back(a);
        }
        if (!problem.empty()) return problem;
        if (options.help || options.version) return {};
    }
    return {};
}

std::string ParseQueryArguments(const std::vector<std::string>& args, QueryOptions& options) {
    std::string problem = ReadQueryOptions(args, options);
    if (!problem.empty() || options.help || options.version) return problem;
    return CheckCombination(options);
}

}  // namespace cli
