// The inventory: --store adds a snapshot per computer and run, from one
// tree or many stand-in hosts running the real agent; --changes lists what
// changed between a computer's consecutive snapshots, in every format, from
// the time --since names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/cli/FleetRun.h"
#include "app/cli/QueryTool.h"
#include "cimv2/core/WbemError.h"
#include "cimv2/provider/ClassRegistry.h"
#include "remote/SshTransport.h"
#include "snapshot/SnapshotFile.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/QueryToolRun.h"
#include "tests/support/StandInSsh.h"
#include "tests/unit/TempTree.h"
#include "wmi/WbemScripting.h"

namespace {

namespace fs = std::filesystem;
using cimv2::Value;

using testsupport::Tool;
using testsupport::ToolRun;

using testsupport::Lines;

// A copy of the workstation fixture's tree at dir, to change between runs.
void CopyWorkstation(const fs::path& dir) {
    fs::create_directories(dir.parent_path());
    fs::copy(fs::path(SYSQUILL_FIXTURES) / "debian-workstation" / "tree", dir,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// The planted change: carol's full name in the tree's passwd file.
void RenameCarol(const fs::path& tree) {
    const fs::path passwd = tree / "etc" / "passwd";
    std::ifstream in(passwd);
    std::stringstream text;
    text << in.rdbuf();
    std::string lines = text.str();
    const size_t at = lines.find(":Carol Diaz:");
    ASSERT_NE(at, std::string::npos);
    lines.replace(at, 12, ":Carol Diaz-Ng:");
    std::ofstream(passwd, std::ios::trunc) << lines;
}

std::string CarolRow(const std::string& host, const std::string& moment) {
    return host + "," + moment +
           ",Win32_UserAccount,changed,\"Domain=\"\"workstation\"\",Name=\"\"carol\"\"\",FullName,Carol Diaz,Carol "
           "Diaz-Ng";
}

const char* const kChangesHeader = "Host,Moment,Class,Change,Instance,Property,OldValue,NewValue";

std::vector<snapshot::SnapshotHeader> Snapshots(const std::string& file) { return snapshot::SnapshotFile(file).List(); }

TEST(Store, TwoRunsOfATreeListExactlyThePlantedChange) {
    TempTree dir;
    const fs::path tree = fs::path(dir.Dir()) / "tree";
    CopyWorkstation(tree);
    const std::string db = dir.Dir() + "/inventory.sqlite";
    // --root makes the tree this computer for the rest of the run.
    const testsupport::LocalComputer thisComputer;
    for (int run = 0; run < 2; ++run) {
        if (run == 1) RenameCarol(tree);
        const ToolRun store = Tool({"--store", db, "--root", tree.string()});
        EXPECT_EQ(store.status, 0) << store.err;
        EXPECT_EQ(store.out, "");
        EXPECT_EQ(store.err, "");
    }
    const auto snapshots = Snapshots(db);
    ASSERT_EQ(snapshots.size(), 2u);
    for (const auto& s : snapshots) {
        EXPECT_EQ(s.host, ".");
        EXPECT_EQ(s.version, SYSQUILL_VERSION);
        EXPECT_FALSE(s.anonymized);
        EXPECT_TRUE(snapshot::ParseMoment(s.moment)) << s.moment;
    }
    // Every class is kept, as --capture keeps it.
    size_t classes = 0;
    for (const auto& entry : cimv2::AllClasses()) {
        const auto capture = snapshot::SnapshotFile(db).ReadCapture(snapshots[1].id, entry.schema());
        classes += capture.failed || !capture.instances.empty() ? 1 : 0;
    }
    EXPECT_GT(classes, 10u);

    const ToolRun changes = Tool({"--changes", db, "-f", "csv"});
    EXPECT_EQ(changes.status, 0) << changes.err;
    EXPECT_EQ(changes.out, std::string(kChangesHeader) + "\n" + CarolRow(".", snapshots[1].moment) + "\n");
    EXPECT_EQ(changes.err, "");
}

// Stand-in hosts whose far side is the real agent over a tree of their own
// (trees/HOST); "refuse" is refused at login and "vanish" hangs up after a
// few queries.
class StoreFleet : public ::testing::Test {
protected:
    void SetUp() override {
        if (!*sshtest::kAgentProgram) GTEST_SKIP() << "sysquill-agent was not built";
        const std::string dir = FFarSide.Dir().string();
        const std::string agent = std::string(sshtest::kAgentProgram) + " --stdio --root " + dir + "/trees/";
        FFarSide.InstallAgent(
            "case \"$SQ_STANDIN_HOST\" in\n"
            "  refuse) echo \"$SQ_STANDIN_HOST: Permission denied (publickey).\" >&2; exit 255 ;;\n"
            "  vanish) dd bs=1 count=400 2>/dev/null | " +
            agent + "pc1 ;;\n" + "  *) exec " + agent + "\"$SQ_STANDIN_HOST\" ;;\n" + "esac\n");
        remote::SetSshConfig(FFarSide.Config());
        remote::InstallSshTransport();
    }
    void TearDown() override {
        remote::SetSshConfig({});
        wmi::SetRemoteConnector(nullptr);
    }

    fs::path Tree(const std::string& host) const { return FFarSide.Dir() / "trees" / host; }
    fs::path Dir() const { return FFarSide.Dir(); }

private:
    sshtest::StandInSsh FFarSide;
};

TEST_F(StoreFleet, AFailingHostIsNamedAndTheOthersAreStored) {
    for (const char* host : {"pc1", "pc2"}) CopyWorkstation(Tree(host));
    const std::string db = (Dir() / "inventory.sqlite").string();
    sshtest::WriteText(Dir() / "hosts", "pc1\nrefuse\n# vanish hangs up midway\nvanish\n");
    const ToolRun first = Tool({"--store", db, "--hosts", (Dir() / "hosts").string(), "-H", "pc2", "--parallel", "2"});
    EXPECT_EQ(first.status, cli::kSomeHostsFailed) << first.err;
    EXPECT_EQ(first.out, "");
    std::vector<std::string> errors = Lines(first.err);
    std::sort(errors.begin(), errors.end());
    ASSERT_EQ(errors.size(), 2u) << first.err;
    EXPECT_TRUE(errors[0].starts_with("refuse: Access denied by \"refuse\"")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with("(0x80070005)")) << errors[0];
    // A part of a machine is not stored: it would read as the whole.
    EXPECT_TRUE(errors[1].starts_with("vanish: ") &&
                (errors[1].ends_with("(0x80041015)") || errors[1].ends_with("(0x800706BA)")))
        << errors[1];
    std::multiset<std::string> stored;
    for (const auto& s : Snapshots(db)) stored.insert(s.host);
    EXPECT_EQ(stored, (std::multiset<std::string>{"pc1", "pc2"}));

    RenameCarol(Tree("pc2"));
    const ToolRun second = Tool({"--store", db, "-H", "pc1", "-H", "pc2"});
    EXPECT_EQ(second.status, 0) << second.err;
    const auto snapshots = Snapshots(db);
    ASSERT_EQ(snapshots.size(), 4u);
    EXPECT_EQ(snapshots[2].moment, snapshots[3].moment) << "one moment per run";
    const ToolRun changes = Tool({"--changes", db, "-f", "csv"});
    EXPECT_EQ(changes.status, 0) << changes.err;
    EXPECT_EQ(changes.out, std::string(kChangesHeader) + "\n" + CarolRow("pc2", snapshots[3].moment) + "\n");

    // Only the computers named; one the inventory does not hold is said.
    EXPECT_EQ(Tool({"--changes", db, "-H", "pc1", "-f", "csv"}).out, std::string(kChangesHeader) + "\n");
    const ToolRun unknown = Tool({"--changes", db, "-H", "pc2", "-H", "pc3", "-f", "csv"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, changes.out);
    EXPECT_NE(unknown.err.find("holds no snapshot of \"pc3\""), std::string::npos) << unknown.err;

    const ToolRun none = Tool({"--store", db, "-H", "refuse", "-H", "vanish"});
    EXPECT_EQ(none.status, cli::kEveryHostFailed);
    EXPECT_EQ(Lines(none.err).size(), 2u) << none.err;
    EXPECT_EQ(Snapshots(db).size(), 4u);
}

// Hand-made snapshots: a Win32_Service instance per name and state, and
// Win32_BIOS read or failed.
int64_t AddSnapshot(const std::string& db, const std::string& host, const std::string& moment,
                    const std::vector<std::pair<std::string, std::string>>& services, bool biosFails = false) {
    snapshot::ClassCapture service, bios;
    service.schema = &cimv2::FindClass("Win32_Service")->schema();
    for (const auto& [name, state] : services) {
        cimv2::Instance inst(*service.schema);
        inst.SetText("Name", name);
        inst.SetText("State", state);
        // Volatile: never a change unless all properties are asked for.
        inst.Set("ProcessId", Value::UInt(moment.size() + services.size()));
        service.instances.push_back(inst);
    }
    bios.schema = &cimv2::FindClass("Win32_BIOS")->schema();
    if (biosFails) {
        bios.failed = true;
        bios.errorCode = cimv2::wbem::AccessDenied;
        bios.errorMessage = "Access denied";
    } else {
        cimv2::Instance inst(*bios.schema);
        inst.SetText("Name", "BIOS");
        bios.instances.push_back(inst);
    }
    return snapshot::AppendSnapshot(db, {0, host, moment, "test", false}, {bios, service});
}

TEST(Store, ChangesPrintInEveryFormat) {
    TempTree dir;
    const std::string db = dir.Dir() + "/inventory.sqlite";
    AddSnapshot(db, "h1", "2026-07-15T12:00:00Z", {{"a", "Running"}, {"b", "Running"}});
    AddSnapshot(db, "h2", "2026-07-15T12:00:00Z", {{"x", "Running"}});
    // The class that failed is one row, not its instance removed.
    AddSnapshot(db, "h1", "2026-07-16T12:00:00Z", {{"a", "Stopped"}}, true);
    struct Case {
        const char* format;
        std::string out;
    } cases[] = {
        {"table",
         "Host      h1\nMoment    2026-07-16T12:00:00Z\nClass     Win32_BIOS\nChange    not compared\nInstance  \n"
         "Property  \nOldValue  \nNewValue  Access denied (0x80041003)\n\n"
         "Host      h1\nMoment    2026-07-16T12:00:00Z\nClass     Win32_Service\nChange    changed\n"
         "Instance  Name=\"a\"\nProperty  State\nOldValue  Running\nNewValue  Stopped\n\n"
         "Host      h1\nMoment    2026-07-16T12:00:00Z\nClass     Win32_Service\nChange    removed\n"
         "Instance  Name=\"b\"\nProperty  \nOldValue  \nNewValue  \n"},
        {"csv", std::string(kChangesHeader) +
                    "\nh1,2026-07-16T12:00:00Z,Win32_BIOS,not compared,,,,Access denied (0x80041003)\n"
                    "h1,2026-07-16T12:00:00Z,Win32_Service,changed,\"Name=\"\"a\"\"\",State,Running,Stopped\n"
                    "h1,2026-07-16T12:00:00Z,Win32_Service,removed,\"Name=\"\"b\"\"\",,,\n"},
        {"json",
         "[\n {\"Host\": \"h1\", \"Moment\": \"2026-07-16T12:00:00Z\", \"Class\": \"Win32_BIOS\", \"Change\": \"not "
         "compared\", \"Instance\": null, \"Property\": null, \"OldValue\": null, \"NewValue\": \"Access denied "
         "(0x80041003)\"},\n"
         " {\"Host\": \"h1\", \"Moment\": \"2026-07-16T12:00:00Z\", \"Class\": \"Win32_Service\", \"Change\": "
         "\"changed\", \"Instance\": \"Name=\\\"a\\\"\", \"Property\": \"State\", \"OldValue\": \"Running\", "
         "\"NewValue\": \"Stopped\"},\n"
         " {\"Host\": \"h1\", \"Moment\": \"2026-07-16T12:00:00Z\", \"Class\": \"Win32_Service\", \"Change\": "
         "\"removed\", \"Instance\": \"Name=\\\"b\\\"\", \"Property\": null, \"OldValue\": null, \"NewValue\": "
         "null}\n]\n"},
        {"mof",
         "instance of Sysquill_Change\n{\n\tHost = \"h1\";\n\tMoment = \"2026-07-16T12:00:00Z\";\n\tClass = "
         "\"Win32_BIOS\";\n\tChange = \"not compared\";\n\tNewValue = \"Access denied (0x80041003)\";\n};\n\n"
         "instance of Sysquill_Change\n{\n\tHost = \"h1\";\n\tMoment = \"2026-07-16T12:00:00Z\";\n\tClass = "
         "\"Win32_Service\";\n\tChange = \"changed\";\n\tInstance = \"Name=\\\"a\\\"\";\n\tProperty = "
         "\"State\";\n\tOldValue = \"Running\";\n\tNewValue = \"Stopped\";\n};\n\n"
         "instance of Sysquill_Change\n{\n\tHost = \"h1\";\n\tMoment = \"2026-07-16T12:00:00Z\";\n\tClass = "
         "\"Win32_Service\";\n\tChange = \"removed\";\n\tInstance = \"Name=\\\"b\\\"\";\n};\n\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool({"--changes", db, "-f", c.format});
        EXPECT_EQ(run.status, 0) << c.format << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.format;
        EXPECT_EQ(run.err, "") << c.format;
    }
    // The volatile ProcessId is a change only when asked for.
    const ToolRun all = Tool({"--changes", db, "-f", "csv", "--all-properties"});
    EXPECT_NE(all.out.find(",\"Name=\"\"a\"\"\",ProcessId,22,21\n"), std::string::npos) << all.out;
    EXPECT_EQ(Lines(all.out).size(), 5u) << all.out;
}

TEST(Store, SinceKeepsTheChangesFoundAtOrAfterItsTime) {
    TempTree dir;
    const std::string db = dir.Dir() + "/inventory.sqlite";
    const char* const moments[] = {"2026-07-14T23:00:00Z", "2026-07-15T12:00:00Z", "2026-07-16T00:00:00Z"};
    for (int n = 0; n < 3; ++n) AddSnapshot(db, "h", moments[n], {{"a", n % 2 ? "Stopped" : "Running"}});
    // Each change's Moment, as the CSV rows have them.
    auto found = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--changes", db, "-f", "csv"});
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> at;
        for (const std::string& line : Lines(run.out))
            if (line != kChangesHeader) at.push_back(line.substr(2, 20));
        return at;
    };
    const std::vector<std::string> both = {moments[1], moments[2]}, last = {moments[2]};
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", both},
        {"2026-07-15", both},
        {"2026-07-15T12:00:00Z", both},
        {"2026-07-15T14:00:00+02:00", both},
        {"2026-07-15T12:00:01Z", last},
        {"2026-07-15T12:01Z", last},
        {"2026-07-16", last},
        {"2026-07-16T00:00:01Z", {}},
    };
    for (const auto& [since, want] : cases) {
        std::vector<std::string> args;
        if (!since.empty()) args = {"--since", since};
        EXPECT_EQ(found(args), want) << since;
    }
    EXPECT_EQ(found({"--since=2026-07-15", "-H", "h"}), both);
}

TEST(Store, OptionsThatDoNotGoTogetherAreUsageErrors) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--store"}, "--store needs a file"},
        {{"--store", "db", "SELECT * FROM Win32_BIOS"}, "--store DB captures every class"},
        {{"--store", "db", "--page", "BIOS"}, "--store DB captures every class"},
        {{"--store", "db", "--anonymize"}, "--store DB captures every class"},
        {{"--store", "db", "--all-properties"}, "--store DB captures every class"},
        {{"--store", "db", "--capture", "c"}, "--store DB captures every class"},
        {{"--store", "db", "-f", "json"}, "--store DB prints nothing"},
        {{"--store", "db", "--changes", "db"}, "--store and --changes do not go together"},
        {{"--store", "db", "-H", "a", "-H", "b", "--root", "/"}, "--root DIR reads one tree"},
        {{"--changes", "db", "--root", "/"}, "--changes DB reads the inventory alone"},
        {{"--changes", "db", "SELECT * FROM Win32_BIOS"}, "--changes DB reads the inventory alone"},
        {{"--changes", "db", "--snapshot", "s"}, "--changes DB reads the inventory alone"},
        {{"--since", "2026-07-15", "SELECT * FROM Win32_BIOS"}, "--since goes with --changes"},
        {{"--changes", "db", "--since"}, "--since needs a time"},
        {{"--changes", "db", "--since", "yesterday"}, "--since is a time as 2026-07-15T12:00:00Z"},
        {{"--changes", "db", "--since", "2026-02-30"}, "--since is a time"},
        {{"--changes", "db", "--since", "2026-07-15T24:00:00Z"}, "--since is a time"},
        {{"--changes", "db", "--since", "2026-07-15T12:00:00"}, "--since is a time"},
        {{"--changes", "db", "--since", "2026-07-15 12:00:00Z"}, "--since is a time"},
        {{"--changes", "db", "--since", "2026-7-15"}, "--since is a time"},
    };
    for (const auto& [args, problem] : cases) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_TRUE(run.err.starts_with("sysquill-query: " + problem)) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(Store, AFileThatIsNoInventoryIsAnErrorAndLeftAsItIs) {
    TempTree dir;
    const std::string text = "notes, not a database, long enough to fill the first page header of one\n";
    dir.File("/notes", text);
    const std::string notes = dir.Dir() + "/notes";
    const testsupport::LocalComputer thisComputer;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--changes", notes},
             {"--store", notes, "--root", (fs::path(SYSQUILL_FIXTURES) / "smbios-only" / "tree").string()}}) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("is not a Sysquill snapshot"), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.ends_with("(0x80041001)\n")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    std::ifstream in(notes);
    std::stringstream after;
    after << in.rdbuf();
    EXPECT_EQ(after.str(), text);
}

}  // namespace
