// The query tool over many hosts at once: stand-in ssh hosts that answer,
// stall, refuse and send garbage; a page through the real agent; one run
// through the real sshd; an interrupt that must end every ssh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "app/cli/FleetRun.h"
#include "app/cli/QueryTool.h"
#include "cimv2/core/Schema.h"
#include "remote/SshTransport.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/QueryToolRun.h"
#include "tests/support/RequiredService.h"
#include "tests/support/StandInSsh.h"
#include "tests/support/ThrowawaySshd.h"
#include "tests/unit/RemoteSample.h"
#include "wmi/WbemScripting.h"

extern char** environ;

namespace {

using cimv2::CimType;
namespace fs = std::filesystem;

using testsupport::Tool;
using testsupport::ToolRun;

using testsupport::Lines;

const cimv2::ClassSchema& HostSchema() {
    static const cimv2::ClassSchema schema("Sq_Host",
                                           {{"Name", CimType::String, cimv2::kKey}, {"Count", CimType::UInt32}});
    return schema;
}

const cimv2::ClassSchema* HostLookup(std::string_view name) {
    return cimv2::EqualsNoCase(name, "Sq_Host") ? &HostSchema() : nullptr;
}

// A good host's agent: its hello, then per query the instances "<host>-a"
// (Count 1) and "<host>-b" (Count 2), sent before it is asked.
std::string HostReply(const std::string& host, size_t queries) {
    cimv2::QueryResult result;
    result.schema = &HostSchema();
    for (uint32_t n = 1; n <= 2; ++n) {
        cimv2::Instance inst(HostSchema());
        inst.SetText("Name", host + (n == 1 ? "-a" : "-b"));
        inst.Set("Count", cimv2::Value::UInt(n));
        result.instances.push_back(inst);
    }
    std::string out = remotetest::HelloFrame();
    for (size_t n = 0; n < queries; ++n) remote::AppendAnswer(out, result);
    return out;
}

// Stand-in hosts by name: "stall", "refuse", "unreachable" and "garbage"
// fail as they say; any other answers as HostReply has it.
class StandInFleet {
public:
    StandInFleet() {
        const std::string dir = FFarSide.Dir().string();
        FFarSide.InstallAgent(
            "case \"$SQ_STANDIN_HOST\" in\n"
            "  stall) cat " +
            dir +
            "/stall.bin; exec cat >/dev/null ;;\n"
            "  refuse) echo \"$SQ_STANDIN_HOST: Permission denied (publickey).\" >&2; exit 255 ;;\n"
            "  unreachable) echo 'ssh: connect to host unreachable port 22: Connection refused' >&2;"
            " exit 255 ;;\n"
            "  garbage) echo 'Welcome to the lab machine!'; exec cat >/dev/null ;;\n"
            "  *) cat " +
            dir + "/reply-\"$SQ_STANDIN_HOST\".bin; exec cat >/dev/null ;;\n" + "esac\n");
        // Its hello and the answer's header, then silence.
        sshtest::WriteText(FFarSide.Dir() / "stall.bin",
                           remotetest::HelloFrame() +
                               remotetest::FrameBytes(remote::FrameType::Header, remote::HeaderPayload(HostSchema())));
    }

    const fs::path& Dir() const { return FFarSide.Dir(); }

    void Answers(const std::vector<std::string>& hosts, size_t queries = 1) {
        for (const std::string& host : hosts)
            sshtest::WriteText(FFarSide.Dir() / ("reply-" + host + ".bin"), HostReply(host, queries));
    }

    // The tool reaches the hosts through this far side from now on.
    void Use(std::chrono::milliseconds helloTimeout = remote::SshConfig().helloTimeout) {
        remote::SshConfig config = FFarSide.Config();
        config.findSchema = HostLookup;
        // Only the stalling host waits this long: every other answer is in
        // the channel before it is asked for.
        config.idleTimeout = std::chrono::milliseconds(500);
        config.helloTimeout = helloTimeout;
        remote::SetSshConfig(config);
        remote::InstallSshTransport();
    }

    void InstallAgent(const std::string& script) { FFarSide.InstallAgent(script); }

private:
    sshtest::StandInSsh FFarSide;
};

class FleetRun : public ::testing::Test {
protected:
    void TearDown() override {
        remote::SetSshConfig({});
        wmi::SetRemoteConnector(nullptr);
    }
};

struct BadHost {
    std::string host;
    const char* code;
    const char* says;
};

TEST_F(FleetRun, GoodHostsAnswerWholeAndBadOnesAreNamedWithTheirCodes) {
    StandInFleet fleet;
    const std::vector<std::string> good = {"good1", "good2", "good3", "good4", "good5", "good6"};
    fleet.Answers(good);
    fleet.Use();
    sshtest::WriteText(fleet.Dir() / "hosts",
                       "# the lab\n"
                       "good1\n"
                       "  good2   # the one by the door\n"
                       "\n"
                       "good3\n"
                       "stall\n"
                       "refuse\n"
                       "unreachable\n"
                       "garbage\n"
                       "-oProxyCommand=true\n"
                       "good4\n"
                       "good1\n");
    const std::vector<BadHost> bad = {
        {"stall", "(0x800706BA)", "sysquill-agent on \"stall\" stopped answering for 0.5 s"},
        {"refuse", "(0x80070005)", "Access denied by \"refuse\""},
        {"unreachable", "(0x800706BA)", "Cannot reach \"unreachable\""},
        {"garbage", "(0x80041015)", "did not answer as sysquill-agent"},
        {"-oProxyCommand=true", "(0x80041008)", "begins with \"-\""},
    };
    const size_t spawned = remote::SshSpawnCount();
    const ToolRun run =
        Tool({"--hosts", (fleet.Dir() / "hosts").string(), "--host", "good5", "-H", "good6", "SELECT * FROM Sq_Host"});
    EXPECT_EQ(run.status, cli::kSomeHostsFailed) << run.err;
    // Each host once, however often named; the one that looks like an
    // option never reaches ssh.
    EXPECT_EQ(remote::SshSpawnCount() - spawned, good.size() + bad.size() - 1);

    // Standard error: one whole line per bad host, its error and code.
    std::map<std::string, std::string> errors;
    for (const std::string& line : Lines(run.err)) {
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_TRUE(errors.emplace(line.substr(0, colon), line).second) << "named twice: " << line;
    }
    EXPECT_EQ(errors.size(), bad.size()) << run.err;
    for (const BadHost& b : bad) {
        const std::string& line = errors[b.host];
        EXPECT_NE(line.find(b.says), std::string::npos) << b.host << ": " << line;
        EXPECT_TRUE(line.ends_with(b.code)) << b.host << ": " << line;
    }

    // Standard output: one block per instance, led by its host; a host's
    // blocks follow one another, none cut into by another host's.
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& line : Lines(run.out)) {
        if (line.empty())
            blocks.emplace_back();
        else
            blocks.back().push_back(line);
    }
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& block : blocks) {
        ASSERT_EQ(block.size(), 3u) << run.out;
        ASSERT_EQ(block[0].rfind("Host   ", 0), 0u) << block[0];
        const std::string host = block[0].substr(7);
        EXPECT_EQ(block[1].rfind("Name   " + host + "-", 0), 0u) << block[1];
        if (order.empty() || order.back() != host) order.push_back(host);
        names[host].push_back(block[1].substr(7) + " " + block[2]);
    }
    std::vector<std::string> answered = order;
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, good) << "a host missing, or its blocks apart:\n" << run.out;
    for (const std::string& host : good)
        EXPECT_EQ(names[host], (std::vector<std::string>{host + "-a Count  1", host + "-b Count  2"})) << host;
}

// One after another (--parallel 1) the output is the same every run: each
// format with its Host property first, a failed host leaving no trace on
// standard output.
TEST_F(FleetRun, EveryFormatLeadsWithTheHost) {
    StandInFleet fleet;
    fleet.Answers({"g1", "g2"}, 2);
    fleet.Use();
    const std::string all = "SELECT * FROM Sq_Host";
    const std::string names = "SELECT Name FROM Sq_Host";
    struct Case {
        std::vector<std::string> formatAndQueries;
        std::string out;
    } cases[] = {
        {{"-f", "table", all},
         "Host   g1\nName   g1-a\nCount  1\n\nHost   g1\nName   g1-b\nCount  2\n\n"
         "Host   g2\nName   g2-a\nCount  1\n\nHost   g2\nName   g2-b\nCount  2\n"},
        {{"-f", "csv", all}, "Host,Name,Count\ng1,g1-a,1\ng1,g1-b,2\ng2,g2-a,1\ng2,g2-b,2\n"},
        // A header starts each run of lines with the same columns.
        {{"-f", "csv", names, all},
         "Host,Name\ng1,g1-a\ng1,g1-b\nHost,Name,Count\ng1,g1-a,1\ng1,g1-b,2\n"
         "Host,Name\ng2,g2-a\ng2,g2-b\nHost,Name,Count\ng2,g2-a,1\ng2,g2-b,2\n"},
        {{"-f", "json", all},
         "[\n {\"Host\": \"g1\", \"Name\": \"g1-a\", \"Count\": 1},\n {\"Host\": \"g1\", \"Name\": \"g1-b\", "
         "\"Count\": 2},\n {\"Host\": \"g2\", \"Name\": \"g2-a\", \"Count\": 1},\n {\"Host\": \"g2\", \"Name\": "
         "\"g2-b\", \"Count\": 2}\n]\n"},
        // Several queries: an array per host and query, in the order answered.
        {{"-f", "json", names, all},
         "[\n[\n {\"Host\": \"g1\", \"Name\": \"g1-a\"},\n {\"Host\": \"g1\", \"Name\": \"g1-b\"}\n],\n"
         "[\n {\"Host\": \"g1\", \"Name\": \"g1-a\", \"Count\": 1},\n {\"Host\": \"g1\", \"Name\": \"g1-b\", "
         "\"Count\": 2}\n],\n"
         "[\n {\"Host\": \"g2\", \"Name\": \"g2-a\"},\n {\"Host\": \"g2\", \"Name\": \"g2-b\"}\n],\n"
         "[\n {\"Host\": \"g2\", \"Name\": \"g2-a\", \"Count\": 1},\n {\"Host\": \"g2\", \"Name\": \"g2-b\", "
         "\"Count\": 2}\n]\n]\n"},
        {{"-f", "mof", all},
         "instance of Sq_Host\n{\n\tHost = \"g1\";\n\tName = \"g1-a\";\n\tCount = 1;\n};\n\n"
         "instance of Sq_Host\n{\n\tHost = \"g1\";\n\tName = \"g1-b\";\n\tCount = 2;\n};\n\n"
         "instance of Sq_Host\n{\n\tHost = \"g2\";\n\tName = \"g2-a\";\n\tCount = 1;\n};\n\n"
         "instance of Sq_Host\n{\n\tHost = \"g2\";\n\tName = \"g2-b\";\n\tCount = 2;\n};\n\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--parallel", "1", "-H", "g1", "-H", "refuse", "-H", "g2"};
        args.insert(args.end(), c.formatAndQueries.begin(), c.formatAndQueries.end());
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, cli::kSomeHostsFailed) << c.formatAndQueries[1];
        EXPECT_EQ(run.out, c.out) << c.formatAndQueries[1];
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
}

TEST_F(FleetRun, EveryHostFailingIsTheStatusOfOneFailure) {
    StandInFleet fleet;
    fleet.Answers({"g1"});
    fleet.Use();
    const ToolRun all = Tool({"-H", "refuse", "-H", "unreachable", "-f", "json", "SELECT * FROM Sq_Host"});
    EXPECT_EQ(all.status, cli::kEveryHostFailed);
    EXPECT_EQ(all.out, "[]\n");
    EXPECT_EQ(Lines(all.err).size(), 2u) << all.err;
    const ToolRun none = Tool({"-H", "g1", "-H", "g1", "--hosts", "/dev/null", "SELECT * FROM Sq_Host"});
    EXPECT_EQ(none.status, 0) << none.err;
    // One host, named three times: its two instances once.
    EXPECT_EQ(Lines(none.out).size(), 7u) << none.out;
    const ToolRun unreadable = Tool({"--hosts", (fleet.Dir() / "no-such-file").string(), "SELECT * FROM Sq_Host"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("cannot read the hosts file"), std::string::npos) << unreadable.err;
    sshtest::WriteText(fleet.Dir() / "empty-hosts", "# nobody yet\n\n");
    const ToolRun empty = Tool({"--hosts", (fleet.Dir() / "empty-hosts").string(), "SELECT * FROM Sq_Host"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("names no host"), std::string::npos) << empty.err;
}

// Two hosts whose agents can only start together: each waits for the
// other at a FIFO. Connections made one at a time would never both start.
TEST_F(FleetRun, HostsConnectSideBySide) {
    StandInFleet fleet;
    fleet.Answers({"left", "right"});
    const std::string dir = fleet.Dir().string();
    ASSERT_EQ(mkfifo((dir + "/meet").c_str(), 0600), 0);
    fleet.InstallAgent(
        "case \"$SQ_STANDIN_HOST\" in\n"
        "  left) exec 3>" +
        dir +
        "/meet ;;\n"
        "  right) exec 3<" +
        dir +
        "/meet ;;\n"
        "esac\n"
        "exec 3>&-\n"
        "cat " +
        dir + "/reply-\"$SQ_STANDIN_HOST\".bin; exec cat >/dev/null\n");
    // Long enough for any machine; only connections made one at a time wait it out.
    fleet.Use(std::chrono::milliseconds(30000));
    const ToolRun run = Tool({"-H", "left", "-H", "right", "-f", "csv", "SELECT Name FROM Sq_Host"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Host,Name", "left,left-a", "left,left-b", "right,right-a", "right,right-b"}));
}

std::string FixtureTree() { return std::string(SYSQUILL_FIXTURES) + "/physical-desktop/tree"; }

// A page over many hosts: the very rows one host prints, each led by its host.
TEST_F(FleetRun, APageOverManyHostsIsEachHostsRowsWithItsHost) {
    if (!*sshtest::kAgentProgram) GTEST_SKIP() << "sysquill-agent was not built";
    StandInFleet fleet;
    fleet.InstallAgent(std::string("exec ") + sshtest::kAgentProgram + " --stdio --root " + FixtureTree() + "\n");
    fleet.Use();
    remote::SshConfig config = remote::CurrentSshConfig();
    config.findSchema = remote::RegistrySchema;
    config.idleTimeout = remote::SshConfig().idleTimeout;
    remote::SetSshConfig(config);
    const testsupport::LocalComputer thisComputer;
    const ToolRun one = Tool({"--root", FixtureTree(), "-f", "json", "--page", "BIOS"});
    const ToolRun many = Tool({"--parallel", "1", "-H", "pc1", "-H", "pc2", "-f", "json", "--page", "BIOS"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(many.status, 0) << many.err;
    ASSERT_TRUE(one.out.starts_with("[\n ") && one.out.ends_with("\n]\n")) << one.out;
    const std::string rows = one.out.substr(3, one.out.size() - 6);
    ASSERT_NE(rows.find("{\"Property\": "), std::string::npos);
    auto led = [&](const std::string& host) {
        std::string text = rows;
        const std::string from = "{\"Property\": ", to = "{\"Host\": \"" + host + "\", \"Property\": ";
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    EXPECT_EQ(many.out, "[\n " + led("pc1") + ",\n " + led("pc2") + "\n]\n");
}

// The real sshd: two spellings of the test host answer as this tree does
// locally; a port where nothing listens is named with its code.
TEST_F(FleetRun, RealSshdHostsAnswerBesideAnUnreachableOne) {
    sshtest::Sshd server;
    if (!server.SkipReason().empty()) {
        SYSQUILL_SKIP_WITHOUT_SERVICE(server.SkipReason());
    }
    if (!*sshtest::kAgentProgram) GTEST_SKIP() << "sysquill-agent was not built";
    server.InstallRealAgent(sshtest::kAgentProgram, FixtureTree());
    remote::SetSshConfig(server.Config());
    remote::InstallSshTransport();
    const std::string query = "SELECT Manufacturer, Name, Version FROM Win32_BIOS";
    const testsupport::LocalComputer thisComputer;
    const ToolRun local = Tool({"--root", FixtureTree(), "-f", "csv", query});
    ASSERT_EQ(local.status, 0) << local.err;
    const std::vector<std::string> localLines = Lines(local.out);
    ASSERT_GE(localLines.size(), 2u) << local.out;
    const std::vector<std::string> expectedRows(localLines.begin() + 1, localLines.end());
    const std::string byAddress = "127.0.0.1:" + std::to_string(server.Port());
    const std::string nobody = "127.0.0.1:" + std::to_string(sshtest::FreePort());
    const ToolRun run = Tool({"-H", sshtest::Sshd::kAlias, "-H", byAddress, "-H", nobody, "-f", "csv", query});
    server.StopMasters();
    EXPECT_EQ(run.status, cli::kSomeHostsFailed) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Host," + localLines[0]);
    std::vector<std::string> expected;
    for (const std::string& host : {std::string(sshtest::Sshd::kAlias), byAddress})
        for (const std::string& row : expectedRows) expected.push_back(host + "," + row);
    std::vector<std::string> rows(lines.begin() + 1, lines.end());
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_TRUE(errors[0].starts_with(nobody + ": Cannot reach")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with("(0x800706BA)")) << errors[0];
}

// The built tool, its ssh being the stand-in through PATH, with hosts that
// never answer: an interrupt of the tool alone ends every ssh it started.
TEST_F(FleetRun, AnInterruptEndsEverySsh) {
    for (int sig : {SIGINT, SIGTERM}) {
        StandInFleet fleet;
        const std::string dir = fleet.Dir().string();
        ASSERT_EQ(mkfifo((dir + "/started").c_str(), 0600), 0);
        // Says which ssh it runs under, then waits: as ssh, its stand-in
        // would wait for it for ever.
        fleet.InstallAgent("echo \"$PPID $$\" >" + dir + "/started\nexec sleep 100000\n");
        const int started = open((dir + "/started").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(started, 0);
        int errPipe[2];
        ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        // As from a terminal: whatever this test was started with, the tool
        // starts with the signals' default actions.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigemptyset(&none);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<std::string> args = {SYSQUILL_QUERY_TOOL,       "-H", "h1", "-H", "h2", "-H", "h3",
                                         "SELECT * FROM Win32_BIOS"};
        std::vector<std::string> env = {"PATH=" + dir + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")};
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("PATH=", 0) != 0) env.push_back(*e);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t tool = -1;
        ASSERT_EQ(posix_spawn(&tool, argv[0], &actions, &attr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        close(errPipe[1]);

        // Until all three are waiting, or the tool ends first.
        std::vector<pid_t> sshes, agents;
        std::string said, errText;
        bool toolEnded = false;
        while (sshes.size() < 3 && !toolEnded) {
            pollfd fds[2] = {{started, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
            ASSERT_GT(poll(fds, 2, -1), 0);
            char buffer[512];
            if (fds[0].revents & POLLIN) {
                ssize_t got = read(started, buffer, sizeof buffer);
                if (got > 0) said.append(buffer, static_cast<size_t>(got));
                for (size_t eol; (eol = said.find('\n')) != std::string::npos; said.erase(0, eol + 1)) {
                    std::istringstream pair(said.substr(0, eol));
                    pid_t ssh = 0, agent = 0;
                    pair >> ssh >> agent;
                    sshes.push_back(ssh);
                    agents.push_back(agent);
                }
            }
            if (fds[1].revents) {
                ssize_t got = read(errPipe[0], buffer, sizeof buffer);
                if (got > 0) errText.append(buffer, static_cast<size_t>(got));
                toolEnded = got <= 0;
            }
        }
        EXPECT_FALSE(toolEnded) << errText;
        kill(tool, sig);
        int status = 0;
        while (waitpid(tool, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig) << " " << status;
        for (pid_t ssh : sshes) {
            const bool gone = kill(ssh, 0) != 0 && errno == ESRCH;
            EXPECT_TRUE(gone) << strsignal(sig) << ": ssh " << ssh << " outlived the tool";
            if (!gone) kill(ssh, SIGKILL);
        }
        // The stand-in's far sides are not ssh: they are this test's to end.
        for (pid_t agent : agents) kill(agent, SIGKILL);
        close(started);
        close(errPipe[0]);
    }
}

}  // namespace
