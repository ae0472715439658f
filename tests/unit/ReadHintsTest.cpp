// A query reads only what it asks for: the hints a WHERE and a select list
// give, a class that follows them answering exactly as if it had read
// everything, and the files it then leaves unopened.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "cimv2/core/Wql.h"
#include "cimv2/provider/ClassRegistry.h"
#include "cimv2/provider/Classes.h"
#include "cimv2/provider/Provider.h"
#include "tests/support/Fixtures.h"
#include "tests/unit/TempTree.h"

using namespace cimv2;

namespace {

const std::filesystem::path kThisVm = std::filesystem::path(SYSQUILL_FIXTURES) / "this-vm";

std::string Described(const Instance& inst) {
    std::string text;
    const auto& props = inst.schema->Properties();
    for (size_t n = 0; n < props.size(); ++n)
        text += props[n].name + "=" + (inst.values[n].IsNull() ? "null" : inst.values[n].ToText()) + "\n";
    return text;
}

ReadHints HintsOf(const std::string& wql) { return BoundQuery(ParseWql(wql), Win32_ProcessSchema()).Hints(); }

// The query's answer as the provider gives it, against the answer from every
// instance read whole (no hints) through the same query pipeline.
void ExpectSameAsUnhinted(const ProviderContext& context, const std::string& wql) {
    SCOPED_TRACE(wql);
    const QueryResult hinted = Provider(context).ExecQuery(wql);
    const WqlQuery parsed = ParseWql(wql);
    const ClassEntry* entry = FindClass(parsed.className);
    ASSERT_NE(entry, nullptr);
    const BoundQuery bound(parsed, entry->schema());
    const QueryResult whole = ApplyQuery(bound, entry->enumerate(context.ForQuery()));
    ASSERT_EQ(hinted.instances.size(), whole.instances.size());
    for (size_t n = 0; n < whole.instances.size(); ++n)
        EXPECT_EQ(Described(hinted.instances[n]), Described(whole.instances[n]));
}

// Files opened under a tree's /proc/PID folders while `work` runs, by pid.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& procDir) : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const auto& entry : std::filesystem::directory_iterator(procDir))
            if (entry.is_directory() && std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0])))
                FPids[::inotify_add_watch(FFd, entry.path().c_str(), IN_OPEN)] = entry.path().filename();
    }
    ~OpenCounter() { ::close(FFd); }
    // Opens of files in each folder (the folder's own opens aside).
    std::map<std::string, int> Take() {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[65536];
        for (ssize_t got; (got = ::read(FFd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && event->name[0] != '\0' && !(event->mask & IN_ISDIR)) ++opens[FPids[event->wd]];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return opens;
    }

private:
    int FFd;
    std::map<int, std::string> FPids;
};

// The captured VM's processes and accounts.
void CopyProcessTree(const TempTree& tree) {
    for (const char* part : {"proc", "etc"})
        std::filesystem::copy(kThisVm / "tree" / part, tree.Dir() + "/" + part,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

int Total(const std::map<std::string, int>& opens) {
    int total = 0;
    for (const auto& [pid, count] : opens) total += count;
    return total;
}

}  // namespace

// Which values a WHERE pins ProcessId to, and which it leaves free.
TEST(ReadHints, WhereEqualitiesPinAPropertyOnlyWhenEveryMatchHasThem) {
    struct Case {
        const char* where;
        std::optional<std::vector<uint64_t>> pinned;
    };
    const Case cases[] = {
        {"ProcessId = 5", std::vector<uint64_t>{5}},
        {"5 = ProcessId", std::vector<uint64_t>{5}},
        {"ProcessId = '7' OR ProcessId = 5 OR ProcessId = 0x10", std::vector<uint64_t>{5, 7, 16}},
        {"Name = 'x' AND (ProcessId = 3 OR ProcessId = 4)", std::vector<uint64_t>{3, 4}},
        {"ProcessId = -1", std::vector<uint64_t>{}},  // no unsigned id matches
        {"ProcessId = 5 OR Name = 'x'", std::nullopt},
        {"NOT ProcessId = 5", std::nullopt},
        {"ProcessId <> 5", std::nullopt},
        {"ProcessId >= 5", std::nullopt},
        {"ProcessId = 5.0", std::nullopt},  // a real that equals an id: not pinned, still correct
        {"ProcessId = 'five'", std::nullopt},
        {"ProcessId IS NULL", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(HintsOf(std::string("SELECT * FROM Win32_Process WHERE ") + c.where).UnsignedValues("ProcessId"),
                  c.pinned);
    }
    // Handle is text: its literals as written.
    EXPECT_EQ(HintsOf("SELECT * FROM Win32_Process WHERE Handle = '12' OR Handle = 13").TextValues("Handle"),
              (std::vector<std::string>{"12", "13"}));
}

TEST(ReadHints, NeededPropertiesAreTheSelectListKeysAndTheWhere) {
    const ReadHints some = HintsOf("SELECT Name FROM Win32_Process WHERE CommandLine LIKE '%x%'");
    for (const char* needed : {"Name", "Handle", "CommandLine"}) EXPECT_TRUE(some.Needs(needed)) << needed;
    for (const char* skipped : {"HandleCount", "ReadOperationCount", "WorkingSetSize"})
        EXPECT_FALSE(some.Needs(skipped)) << skipped;
    const ReadHints all = HintsOf("SELECT * FROM Win32_Process");
    EXPECT_TRUE(all.Needs("HandleCount"));
    EXPECT_FALSE(all.UnsignedValues("ProcessId"));
    // No hints (another class's, or none): everything.
    EXPECT_TRUE(ReadHints().Needs("HandleCount"));
    EXPECT_FALSE(ReadHints().UnsignedValues("ProcessId"));
}

// Every way of naming a process, and lists of properties, answer as the
// whole read does: the same instances with the same values.
TEST(ReadHints, ProcessQueriesAnswerAsTheWholeReadDoes) {
    // Without 20501, whose status is missing as if it ended while read: a
    // query that needs no status cannot tell that and shows it.
    TempTree tree;
    CopyProcessTree(tree);
    std::filesystem::remove_all(tree.Dir() + "/proc/20501");
    const int64_t moment = testsupport::FixtureMoment(kThisVm);
    const ProviderContext context(SystemRoot(tree.Dir()), nullptr, [moment] { return moment; });
    for (const char* wql : {
             "SELECT * FROM Win32_Process WHERE ProcessId = 20429",
             "SELECT * FROM Win32_Process WHERE Handle = '20444' OR Handle = '020500' OR ProcessId = 77",
             "SELECT Name, ProcessId FROM Win32_Process WHERE ProcessId = 1 OR ProcessId = '30055'",
             "SELECT CommandLine FROM Win32_Process WHERE Name LIKE '%s%' AND ProcessId = 1",
             "SELECT ProcessId, Name FROM Win32_Process",
             "SELECT HandleCount, WorkingSetSize FROM Win32_Process WHERE NOT ProcessId = 1",
             "SELECT * FROM Win32_Process WHERE ProcessId = 1.0",
         })
        ExpectSameAsUnhinted(context, wql);
}

// Each thread has a /proc/TID folder of its own, left out of the listing: a
// query naming a thread's id finds no process, as the whole read does.
TEST(ReadHints, AThreadIdNamesNoProcess) {
    std::mutex lock;
    std::condition_variable changed;
    pid_t tid = 0;
    bool done = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> held(lock);
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        changed.notify_all();
        changed.wait(held, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return tid != 0; });
    }
    const Provider provider(ProviderContext(SystemRoot("/")));
    const auto thread = provider.ExecQuery("SELECT * FROM Win32_Process WHERE ProcessId = " + std::to_string(tid));
    const auto self =
        provider.ExecQuery("SELECT ProcessId FROM Win32_Process WHERE Handle = '" + std::to_string(::getpid()) + "'");
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    changed.notify_all();
    worker.join();
    EXPECT_TRUE(thread.instances.empty());
    ASSERT_EQ(self.instances.size(), 1u);
    EXPECT_EQ(self.instances[0].Get("ProcessId").u, static_cast<uint64_t>(::getpid()));
}

// What is not asked for is not opened: one process's folder for a query or a
// method naming it, and only stat for ids and names.
TEST(ReadHints, ProcessQueriesOpenOnlyTheFilesTheyNeed) {
    TempTree tree;
    CopyProcessTree(tree);
    OpenCounter counter(tree.Dir() + "/proc");
    const Provider provider(ProviderContext(SystemRoot(tree.Dir())));

    ASSERT_EQ(provider.ExecQuery("SELECT * FROM Win32_Process").instances.size(), 7u);
    const int whole = Total(counter.Take());
    ASSERT_EQ(provider.ExecQuery("SELECT ProcessId, Name FROM Win32_Process").instances.size(), 8u);
    const int idsAndNames = Total(counter.Take());
    EXPECT_GT(idsAndNames, 0);
    EXPECT_LE(2 * idsAndNames, whole);

    ASSERT_EQ(provider.ExecQuery("SELECT * FROM Win32_Process WHERE ProcessId = 20429").instances.size(), 1u);
    auto opens = counter.Take();
    EXPECT_EQ(opens.size(), 1u);
    EXPECT_GT(opens["20429"], 0);

    // A method call looks its process up by the caller's keys alone.
    const auto keys = provider.ExecQuery("SELECT Handle FROM Win32_Process WHERE Handle = '20444'").instances;
    ASSERT_EQ(keys.size(), 1u);
    counter.Take();
    const ParamList owner = provider.ExecMethod("Win32_Process", keys[0], "GetOwner", {});
    ASSERT_FALSE(owner.empty());
    EXPECT_EQ(owner[0].second.u, 0u);
    opens = counter.Take();
    EXPECT_EQ(opens.size(), 1u);
    EXPECT_GT(opens["20444"], 0);
}

// Drives named by their mount point, labels and sizes asked for or not: the
// same answers, and the link folders listed once per query, not per drive.
TEST(ReadHints, LogicalDisksAnswerAsTheWholeReadDoesAndListLinksOnce) {
    for (const char* machine : {"server-storage", "laptop-usb"}) {
        SCOPED_TRACE(machine);
        const ProviderContext context = testsupport::FixtureContext(std::filesystem::path(SYSQUILL_FIXTURES) / machine);
        for (const char* wql : {
                 "SELECT * FROM Win32_LogicalDisk",
                 "SELECT * FROM Win32_LogicalDisk WHERE DeviceID = '/' OR DeviceID = '/BOOT' OR DeviceID = 'C:'",
                 "SELECT VolumeName, VolumeSerialNumber FROM Win32_LogicalDisk WHERE Name = '/'",
                 "SELECT DeviceID, DriveType FROM Win32_LogicalDisk",
                 "SELECT Size FROM Win32_LogicalDisk WHERE VolumeName IS NOT NULL",
             })
            ExpectSameAsUnhinted(context, wql);
    }
    // Eight labelled drives: the label folder is listed once.
    TempTree tree;
    std::string mountinfo;
    for (int n = 0; n < 8; ++n) {
        const std::string dev = "sd" + std::string(1, static_cast<char>('a' + n));
        mountinfo += std::to_string(30 + n) + " 1 8:" + std::to_string(16 * n) + " / /data" + std::to_string(n) +
                     " rw - ext4 /dev/" + dev + " rw\n";
        tree.File("/dev/" + dev, "").Link("/dev/disk/by-label/disk" + std::to_string(n), "../../" + dev);
    }
    tree.File("/proc/self/mountinfo", mountinfo).MakeDir("/dev/disk/by-uuid");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch, (tree.Dir() + "/dev/disk/by-label").c_str(), IN_OPEN);
    const auto disks =
        Provider(ProviderContext(SystemRoot(tree.Dir()))).ExecQuery("SELECT * FROM Win32_LogicalDisk").instances;
    int listings = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len == 0) ++listings;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    ASSERT_EQ(disks.size(), 8u);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(disks[static_cast<size_t>(n)].Get("VolumeName").ToText(), "disk" + std::to_string(n));
    EXPECT_EQ(listings, 1);
}

// Drivers named by module, loaded or built in: the same instances (their tags
// counted over every loaded module) as the whole read gives.
TEST(ReadHints, SystemDriversAnswerAsTheWholeReadDoes) {
    const ProviderContext context =
        testsupport::FixtureContext(std::filesystem::path(SYSQUILL_FIXTURES) / "debian-workstation");
    for (const char* wql : {
             "SELECT * FROM Win32_SystemDriver WHERE Name = 'e1000e' OR Name = 'EXT4' OR Name = 'none'",
             "SELECT Name, TagId FROM Win32_SystemDriver WHERE Name = 'loop'",
             "SELECT * FROM Win32_SystemDriver WHERE Name <> 'loop'",
         })
        ExpectSameAsUnhinted(context, wql);
    EXPECT_EQ(Provider(context)
                  .ExecQuery("SELECT * FROM Win32_SystemDriver WHERE Name = 'e1000e' OR Name = 'EXT4'")
                  .instances.size(),
              2u);
}

// Accounts named in any letter case, and queries with or without the
// properties shadow gives: the whole read's answers; shadow opened only when
// one of those is asked for.
TEST(ReadHints, AccountsAnswerAsTheWholeReadDoesAndReadShadowOnlyForItsProperties) {
    TempTree tree;
    std::filesystem::copy(std::filesystem::path(SYSQUILL_FIXTURES) / "debian-workstation" / "tree" / "etc",
                          tree.Dir() + "/etc", std::filesystem::copy_options::recursive);
    const ProviderContext context(SystemRoot(tree.Dir()));
    for (const char* wql : {
             "SELECT * FROM Win32_UserAccount WHERE Name = 'ROOT' OR Name = 'nobody' OR Name = 'none'",
             "SELECT Name, SID FROM Win32_UserAccount",
             "SELECT Lockout FROM Win32_UserAccount WHERE Name = 'root'",
             "SELECT * FROM Win32_UserAccount WHERE Name <> 'root'",
         })
        ExpectSameAsUnhinted(context, wql);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch, (tree.Dir() + "/etc").c_str(), IN_OPEN);
    auto shadowOpens = [&] {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == "shadow") ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return opens;
    };
    const Provider provider(context);
    provider.ExecQuery("SELECT Name, SID FROM Win32_UserAccount");
    EXPECT_EQ(shadowOpens(), 0);
    provider.ExecQuery("SELECT Name, Lockout FROM Win32_UserAccount");
    EXPECT_EQ(shadowOpens(), 1);
    ::close(watch);
}
