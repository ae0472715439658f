#pragma once
// The query tool's command line, read as getopt_long reads one: "--name
// value" and "--name=value", "-f json" and "-fjson", "--" before arguments
// that are all queries.
#include <string>
#include <vector>

#include "app/cli/InstanceFormat.h"

namespace cli {

struct QueryOptions {
    // The last --host given ("." when none): the computer of a run on one.
    std::string host = ".";
    // Every --host, in order; with --hosts FILE or more than one, the run
    // is over many computers.
    std::vector<std::string> hosts;
    std::string hostsFile;
    // How many computers of such a run are asked at once.
    int parallel = 16;
    std::string root;
    std::vector<std::string> queries;
    std::string page;
    std::string csvFile;
    std::string captureFile;
    std::string snapshotFile;
    // --compare A B [CLASS...]: the queries are its operands.
    bool compare = false;
    // The inventory each computer's snapshot is added to.
    std::string storeFile;
    // The inventory whose changes are listed, from the time --since names.
    std::string changesFile;
    std::string since;
    bool anonymize = false;
    bool allProperties = false;
    bool listPages = false;
    bool listClasses = false;
    // Each value with its source, each null with why it is null.
    bool explain = false;
    bool help = false;
    bool version = false;
    Format format = Format::Table;
    // Whether --format was given, as --csv FILE takes only csv.
    bool formatGiven = false;
};

// Whether the options ask many computers (--hosts, or --host more than once).
inline bool ManyHosts(const QueryOptions& options) { return !options.hostsFile.empty() || options.hosts.size() > 1; }

// The arguments after the program's name. Returns what is wrong with them,
// or empty when they are good. --help and --version end the reading: what
// follows them is not looked at.
std::string ParseQueryArguments(const std::vector<std::string>& args, QueryOptions& options);
// The options alone, without asking whether together they make a query
// (the window reads its --host, --root and --page with it).
std::string ReadQueryOptions(const std::vector<std::string>& args, QueryOptions& options);

}  // namespace cli
