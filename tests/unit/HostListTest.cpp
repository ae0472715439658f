// The hosts of a run over many: the hosts file's lines and the options.
#include <gtest/gtest.h>

#include "app/cli/HostList.h"
#include "app/cli/QueryArguments.h"
#include "tests/unit/TempTree.h"

namespace {

using Hosts = std::vector<std::string>;

TEST(HostList, LinesOfAHostsFile) {
    struct Case {
        const char* text;
        Hosts hosts;
    } cases[] = {
        {"", {}},
        {"\n\n  \n\t\n", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"# all of them\n  web1  \n\tdb.example.org\t\n", {"web1", "db.example.org"}},
        {"alice@[fe80::1]:2222 # the lab\n", {"alice@[fe80::1]:2222"}},
        {"   # only a comment", {}},
        // A "#" inside a word is no comment: the transport refuses the text.
        {"web#1\n", {"web#1"}},
        // Kept as written for the transport to refuse: an option, blanks.
        {"-oProxyCommand=true\nweb 1\n", {"-oProxyCommand=true", "web 1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::ParseHostLines(c.text), c.hosts) << c.text;
}

TEST(HostList, TheFileFirstThenTheOptionsEachHostOnce) {
    TempTree dir;
    dir.File("/hosts", "b\na\nb\n");
    cli::QueryOptions options;
    options.hostsFile = dir.Dir() + "/hosts";
    options.hosts = {"c", "a", "d"};
    Hosts hosts;
    EXPECT_EQ(cli::CollectHosts(options, hosts), "");
    EXPECT_EQ(hosts, (Hosts{"b", "a", "c", "d"}));
    options.hostsFile = dir.Dir() + "/missing";
    EXPECT_EQ(cli::CollectHosts(options, hosts),
              "cannot read the hosts file \"" + dir.Dir() + "/missing\": No such file or directory");
}

TEST(HostList, OptionsOfARunOverManyHosts) {
    struct Case {
        std::vector<std::string> args;
        std::string problem;
        bool many;
        int parallel;
    } cases[] = {
        {{"-H", "a", "q"}, "", false, 16},
        {{"-H", "a", "--host", "b", "q"}, "", true, 16},
        {{"--hosts", "f", "q"}, "", true, 16},
        {{"--hosts=f", "--parallel", "4", "q"}, "", true, 4},
        {{"--hosts", "f", "--parallel=256", "q"}, "", true, 256},
        {{"--hosts", "f", "--parallel", "0", "q"}, "--parallel is a number from 1 to 256", true, 16},
        {{"--hosts", "f", "--parallel", "257", "q"}, "--parallel is a number from 1 to 256", true, 16},
        {{"--hosts", "f", "--parallel", "4x", "q"}, "--parallel is a number from 1 to 256", true, 16},
        {{"--hosts", "f", "--parallel", "-1", "q"}, "--parallel is a number from 1 to 256", true, 16},
        {{"--hosts", "f", "--parallel"}, "--parallel is a number from 1 to 256", true, 16},
        {{"--hosts", "", "q"}, "--hosts needs a file", false, 16},
        {{"--hosts", "f", "--page", "BIOS", "--csv", "out.csv"}, "--csv FILE goes with one host", true, 16},
        {{"-H", "a", "-H", "b", "--root", "/tmp", "q"}, "--root DIR reads one tree, not many hosts", true, 16},
        {{"-H", "a", "-H", "b", "--explain", "q"}, "--explain goes with one host", true, 16},
    };
    for (const Case& c : cases) {
        cli::QueryOptions options;
        EXPECT_EQ(cli::ParseQueryArguments(c.args, options), c.problem) << c.args[0] << " " << c.args[1];
        if (!c.problem.empty()) continue;
        EXPECT_EQ(cli::ManyHosts(options), c.many) << c.args[1];
        EXPECT_EQ(options.parallel, c.parallel) << c.args[1];
    }
    // The last --host is still the host of a run on one.
    cli::QueryOptions options;
    EXPECT_EQ(cli::ParseQueryArguments({"-H", "a", "-Hb", "q"}, options), "");
    EXPECT_EQ(options.host, "b");
    EXPECT_EQ(options.hosts, (Hosts{"a", "b"}));
}

}  // namespace
