// Snapshots: a captured machine read back answers as the machine did; the
// file is plain SQLite; damaged and foreign files are clear errors;
// comparisons and anonymizing find exactly what they should.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "app/cli/InstanceFormat.h"
#include "app/cli/PageCommands.h"
#include "app/cli/QueryArguments.h"
#include "app/cli/QueryTool.h"
#include "app/cli/SnapshotCommands.h"
#include "cimv2/core/ObjectText.h"
#include "cimv2/core/WbemError.h"
#include "cimv2/provider/ClassRegistry.h"
#include "snapshot/Anonymizer.h"
#include "snapshot/ColumnValues.h"
#include "snapshot/Compare.h"
#include "snapshot/SnapshotFile.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/QueryToolRun.h"
#include "tests/unit/TempTree.h"
#include "ui/pages/PageCatalogue.h"
#include "wmi/WbemScripting.h"

using namespace cimv2;
namespace fs = std::filesystem;

namespace {

std::vector<snapshot::ClassCapture> CaptureFixture(const fs::path& machine) {
    Provider provider(testsupport::FixtureContext(machine));
    return snapshot::CaptureClasses([&](const std::string& wql) { return provider.ExecQuery(wql); });
}

snapshot::SnapshotHeader Header(const std::string& host) { return {0, host, "2026-07-15T12:00:00Z", "test", false}; }

std::string WriteFixtureSnapshot(const TempTree& dir, const fs::path& machine) {
    const std::string file = dir.Dir() + "/" + machine.filename().string() + ".sqlite";
    snapshot::AppendSnapshot(file, Header(machine.filename().string()), CaptureFixture(machine));
    return file;
}

// Every page as the query tool prints it as CSV, and every class's object
// text, from whatever "." is now.
std::string EverythingShown() {
    std::string text;
    for (int index = 1; index < ui::kPageCount; ++index) {
        std::ostringstream out, err;
        cli::StreamOutput o(out), e(err);
        const int status = cli::PrintPage(std::to_string(index), ".", "", cli::Format::Csv, o, e);
        text += "page " + std::to_string(index) + " status " + std::to_string(status) + "\n" + out.str() + err.str();
    }
    auto backend = wmi::OpenBackend(".");
    for (const auto& entry : AllClasses()) {
        text += "class " + entry.schema().Name() + "\n";
        try {
            const auto result = backend->ExecQuery("SELECT * FROM " + entry.schema().Name());
            for (const auto& inst : result.instances) text += WriteObjectText(inst);
            for (const auto& note : result.notes) text += NoteText(note) + "\n";
        } catch (const WbemError& e) {
            text += FormatWbemError(e.Message(), e.Code()) + "\n";
        }
    }
    return text;
}

snapshot::ClassCapture& ClassIn(std::vector<snapshot::ClassCapture>& classes, const std::string& name) {
    for (auto& c : classes)
        if (c.schema->Name() == name) return c;
    throw std::logic_error("no class " + name);
}

void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const WbemError& e) {
        return e.Message();
    }
    return "no error";
}

using testsupport::Tool;
using testsupport::ToolRun;

}  // namespace

TEST(Snapshot, EveryFixtureReadsBackAsTheMachineItCameFrom) {
    const auto machines = testsupport::FixtureMachines();
    ASSERT_FALSE(machines.empty());
    TempTree dir;
    for (const auto& machine : machines) {
        SCOPED_TRACE(machine.filename().string());
        testsupport::LocalComputer computer(testsupport::FixtureContext(machine));
        const std::string live = EverythingShown();
        const std::string file = WriteFixtureSnapshot(dir, machine);
        wmi::SetLocalBackend(cli::OpenSnapshotBackend(file));
        EXPECT_EQ(EverythingShown(), live);
    }
}

TEST(Snapshot, ValuesOfEveryKindComeBackExactly) {
    static const ClassSchema schema("Test_Kinds", {
                                                      {"Name", CimType::String, kKey},
                                                      {"Big", CimType::UInt64},
                                                      {"Small", CimType::SInt64},
                                                      {"Ratio", CimType::Real64},
                                                      {"On", CimType::Boolean},
                                                      {"When", CimType::DateTime},
                                                      {"Tags", CimType::String, kArray},
                                                      {"Sizes", CimType::UInt64, kArray},
                                                      {"Reals", CimType::Real32, kArray},
                                                      {"Flags", CimType::Boolean, kArray},
                                                  });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Value>> values;
    };
    const std::vector<Case> cases = {
        {"extremes",
         {{"Big", Value::UInt(std::numeric_limits<uint64_t>::max())},
          {"Small", Value::Int(std::numeric_limits<int64_t>::min())},
          {"Ratio", Value::Real(0.1)},
          {"On", Value::Bool(false)}}},
        {"text",
         {{"When", Value::Text("20260715120000.000000+000")},
          {"Tags", Value::Array({Value::Text("a \"q\" \\ b"), Value::Text(std::string("nul\0x\x01\xff", 8)),
                                 Value::Text(""), Value::Text("[1,2]")})}}},
        {"arrays",
         {{"Sizes", Value::Array({Value::UInt(0), Value::UInt(std::numeric_limits<uint64_t>::max())})},
          {"Reals", Value::Array({Value::Real(-1.5e-300), Value::Real(inf), Value::Real(-inf)})},
          {"Flags", Value::Array({Value::Bool(true), Value::Bool(false)})},
          {"Tags", Value::Array({})}}},
        {"not a number", {{"Ratio", Value::Real(nan)}, {"On", Value::Bool(true)}}},
        {"all null", {}},
    };
    snapshot::ClassCapture capture;
    capture.schema = &schema;
    for (const auto& c : cases) {
        Instance inst(schema);
        inst.SetText("Name", c.name);
        for (const auto& [name, value] : c.values) inst.Set(name, value);
        capture.instances.push_back(inst);
    }
    TempTree dir;
    const std::string file = dir.Dir() + "/kinds.sqlite";
    const int64_t id = snapshot::AppendSnapshot(file, Header("h"), {capture});
    const auto back = snapshot::SnapshotFile(file).ReadClass(id, schema);
    ASSERT_EQ(back.instances.size(), cases.size());
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        for (size_t p = 0; p < schema.Properties().size(); ++p) {
            const Value& want = capture.instances[n].values[p];
            const Value& got = back.instances[n].values[p];
            if (want.kind == Value::Kind::Real && std::isnan(want.r))
                EXPECT_TRUE(got.kind == Value::Kind::Real && std::isnan(got.r));
            else
                EXPECT_EQ(got, want) << schema.Properties()[p].name;
        }
    }
}

TEST(Snapshot, IsPlainSqliteWithOneTypedColumnPerProperty) {
    TempTree dir;
    const auto machine = fs::path(SYSQUILL_FIXTURES) / "this-vm";
    const std::string file = WriteFixtureSnapshot(dir, machine);
    Provider provider(testsupport::FixtureContext(machine));
    const auto services = provider.ExecQuery("SELECT Name, State FROM Win32_Service").instances;
    ASSERT_FALSE(services.empty());
    const std::string state = services[0].Get("State").text;
    const auto wanted =
        provider.ExecQuery("SELECT Name FROM Win32_Service WHERE State = " + QuoteWqlString(state)).instances;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT Name FROM Win32_Service WHERE State = '" + state + "' ORDER BY rowid";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::vector<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    ASSERT_EQ(names.size(), wanted.size());
    for (size_t n = 0; n < names.size(); ++n) EXPECT_EQ(names[n], wanted[n].Get("Name").text);
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT typeof(ProcessId), typeof(Name) FROM Win32_Process LIMIT 1", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "integer");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "text");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(Snapshot, ForeignAndDamagedFilesAreClearErrors) {
    TempTree dir;
    dir.File("/text", "not a database at all, just some words to fill a page of text\n");
    const std::string text = dir.Dir() + "/text";
    EXPECT_NE(ErrorOf([&] { snapshot::SnapshotFile f(text); }).find("is not a Sysquill snapshot"), std::string::npos);
    const std::string other = dir.Dir() + "/other.sqlite";
    Sql(other, "CREATE TABLE Notes(Text TEXT)");
    EXPECT_NE(ErrorOf([&] { snapshot::SnapshotFile f(other); }).find("is not a Sysquill snapshot"), std::string::npos);
    // Capturing into another program's database leaves it alone.
    EXPECT_NE(ErrorOf([&] { snapshot::AppendSnapshot(other, Header("h"), {}); }).find("is not a Sysquill snapshot"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { snapshot::SnapshotFile f(dir.Dir() + "/missing"); }).find("Cannot open"),
              std::string::npos);

    const auto machine = fs::path(SYSQUILL_FIXTURES) / "debian-workstation";
    const std::string file = WriteFixtureSnapshot(dir, machine);
    const std::string badValue = dir.Dir() + "/bad-value.sqlite";
    fs::copy_file(file, badValue);
    Sql(badValue, "UPDATE Win32_Service SET Started = 'yes'");
    EXPECT_NE(ErrorOf([&] {
                  snapshot::SnapshotSource(std::make_shared<snapshot::SnapshotFile>(badValue))
                      .ExecQuery("SELECT * FROM Win32_Service");
              }).find("is damaged: Win32_Service.Started"),
              std::string::npos);

    // Cut in half: the header page is there, the tables are not.
    const std::string cut = dir.Dir() + "/cut.sqlite";
    fs::copy_file(file, cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    size_t damaged = 0;
    try {
        snapshot::SnapshotSource source(std::make_shared<snapshot::SnapshotFile>(cut));
        for (const auto& entry : AllClasses()) {
            const std::string message = ErrorOf([&] { source.ExecQuery("SELECT * FROM " + entry.schema().Name()); });
            if (message != "no error") {
                EXPECT_NE(message.find("is damaged"), std::string::npos) << message;
                ++damaged;
            }
        }
    } catch (const WbemError& e) {
        EXPECT_NE(e.Message().find("is damaged"), std::string::npos) << e.Message();
        ++damaged;
    }
    EXPECT_GT(damaged, 0u);
}

TEST(Snapshot, NewerFileWithUnknownAndMissingColumnsStillOpens) {
    TempTree dir;
    const auto machine = fs::path(SYSQUILL_FIXTURES) / "debian-workstation";
    const std::string file = WriteFixtureSnapshot(dir, machine);
    Sql(file,
        "ALTER TABLE Win32_Service ADD COLUMN FutureProperty TEXT;"
        "UPDATE Win32_Service SET FutureProperty = 'later';"
        "INSERT INTO SnapshotProperty VALUES ('Win32_Service', 99, 'FutureProperty', 'string', 0, 0);"
        "ALTER TABLE Win32_Service DROP COLUMN Description;"
        "DELETE FROM SnapshotProperty WHERE Class = 'Win32_Service' AND Name = 'Description';"
        "CREATE TABLE FutureTable(X INTEGER);");
    Provider provider(testsupport::FixtureContext(machine));
    auto live = provider.ExecQuery("SELECT * FROM Win32_Service").instances;
    snapshot::SnapshotSource source(std::make_shared<snapshot::SnapshotFile>(file));
    auto back = source.ExecQuery("SELECT * FROM Win32_Service").instances;
    ASSERT_EQ(back.size(), live.size());
    ASSERT_FALSE(live.empty());
    const int description = live[0].schema->IndexOf("Description");
    for (size_t n = 0; n < live.size(); ++n) {
        EXPECT_TRUE(back[n].values[static_cast<size_t>(description)].IsNull());
        live[n].values[static_cast<size_t>(description)] = Value::Null();
        EXPECT_EQ(back[n].values, live[n].values);
    }
}

TEST(Snapshot, OneFileHoldsSeveralSnapshotsAndEachReadsAlone) {
    TempTree dir;
    const std::string file = dir.Dir() + "/inventory.sqlite";
    const auto machines = testsupport::FixtureMachines();
    ASSERT_GE(machines.size(), 2u);
    const int64_t first = snapshot::AppendSnapshot(file, Header("a"), CaptureFixture(machines[0]));
    const int64_t second = snapshot::AppendSnapshot(file, Header("b"), CaptureFixture(machines[1]));
    auto shared = std::make_shared<snapshot::SnapshotFile>(file);
    const auto list = shared->List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].host, "a");
    EXPECT_EQ(list[1].id, second);
    for (auto [id, machine] : {std::pair{first, machines[0]}, std::pair{second, machines[1]}}) {
        Provider provider(testsupport::FixtureContext(machine));
        snapshot::SnapshotSource source(shared, id);
        for (const char* cls : {"Win32_Process", "Win32_DiskDrive", "Win32_PnPEntity"}) {
            std::string want, got;
            for (const auto& i : provider.ExecQuery(std::string("SELECT * FROM ") + cls).instances)
                want += WriteObjectText(i);
            for (const auto& i : source.ExecQuery(std::string("SELECT * FROM ") + cls).instances)
                got += WriteObjectText(i);
            EXPECT_EQ(got, want) << cls;
        }
    }
    EXPECT_THROW(snapshot::SnapshotSource(shared, second + 1), WbemError);
}

TEST(Snapshot, FailedClassKeepsItsErrorAndMethodsAreRefused) {
    static const ClassSchema& bios = FindClass("Win32_BIOS")->schema();
    snapshot::ClassCapture failed;
    failed.schema = &bios;
    failed.failed = true;
    failed.errorCode = wbem::AccessDenied;
    failed.errorMessage = "Access denied";
    TempTree dir;
    const std::string file = dir.Dir() + "/failed.sqlite";
    snapshot::AppendSnapshot(file, Header("h"), {failed});
    auto backend = cli::OpenSnapshotBackend(file);
    try {
        backend->ExecQuery("SELECT * FROM Win32_BIOS");
        ADD_FAILURE() << "a failed class answered";
    } catch (const WbemError& e) {
        EXPECT_EQ(e.Code(), wbem::AccessDenied);
        EXPECT_EQ(e.Message(), "Access denied");
    }
    EXPECT_TRUE(backend->ExecQuery("SELECT * FROM Win32_Service").instances.empty());
    Instance keys(FindClass("Win32_Service")->schema());
    keys.SetText("Name", "ssh.service");
    try {
        backend->ExecMethod("Win32_Service", keys, "StopService", {});
        ADD_FAILURE() << "a snapshot ran a method";
    } catch (const WbemError& e) {
        EXPECT_EQ(e.Code(), wbem::InvalidOperation);
    }
}

TEST(Snapshot, CompareFindsExactlyThePlantedDifferences) {
    const auto machine = fs::path(SYSQUILL_FIXTURES) / "this-vm";
    auto before = CaptureFixture(machine);
    auto after = before;
    auto& services = ClassIn(after, "Win32_Service").instances;
    ASSERT_GE(services.size(), 3u);
    const std::string removed = services[0].Get("Name").text;
    const std::string changed = services[1].Get("Name").text;
    services.erase(services.begin());
    services[0].SetText("State", services[0].Get("State").text == "Running" ? "Stopped" : "Running");
    services[0].SetText("StartMode", "Disabled");
    // Volatile: left out unless all properties are asked for.
    services[1].Set("ProcessId", Value::UInt(services[1].Get("ProcessId").u + 1));
    Instance added = services[1];
    added.SetText("Name", "planted.service");
    services.push_back(added);

    const auto& schema = *ClassIn(after, "Win32_Service").schema;
    auto diffs = snapshot::CompareInstances(schema, ClassIn(before, "Win32_Service").instances, services, false);
    ASSERT_EQ(diffs.size(), 3u);
    std::set<std::string> seen;
    for (const auto& d : diffs) {
        std::string line = std::string(snapshot::KindName(d.kind)) + " " + d.keys;
        for (const auto& c : d.changes) line += " " + c.name;
        seen.insert(line);
    }
    const std::string startMode = ClassIn(before, "Win32_Service").instances[1].Get("StartMode").text;
    auto path = [](const std::string& name) {
        return "CreationClassName=\"Win32_Service\",Name=" + QuoteWqlString(name) +
               ",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"vm\"";
    };
    std::set<std::string> want = {
        "removed " + path(removed), "added " + path("planted.service"),
        "changed " + path(changed) + (startMode == "Disabled" ? " State" : " StartMode State")};
    EXPECT_EQ(seen, want);
    auto all = snapshot::CompareInstances(schema, ClassIn(before, "Win32_Service").instances, services, true);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_TRUE(snapshot::CompareInstances(schema, services, services, true).empty());

    // The same through the query tool, from two files, as CSV.
    TempTree dir;
    const std::string a = dir.Dir() + "/a.sqlite", b = dir.Dir() + "/b.sqlite";
    snapshot::AppendSnapshot(a, Header("a"), before);
    snapshot::AppendSnapshot(b, Header("b"), after);
    ToolRun run = Tool({"--compare", a, b, "-f", "csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Class,Change,Instance,Property,OldValue,NewValue");
    size_t rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        EXPECT_EQ(line.rfind("Win32_Service,", 0), 0u) << line;
    }
    EXPECT_EQ(rows, startMode == "Disabled" ? 3u : 4u);
    EXPECT_EQ(Tool({"--compare", a, a}).out, Tool({"--compare", b, b}).out);
    // Every format prints it: as MOF, one instance of the difference class per row.
    const ToolRun mof = Tool({"--compare", a, b, "-f", "mof"});
    EXPECT_EQ(mof.status, 0) << mof.err;
    size_t instances = 0;
    for (size_t at = mof.out.find("instance of Sysquill_Difference"); at != std::string::npos;
         at = mof.out.find("instance of Sysquill_Difference", at + 1))
        ++instances;
    EXPECT_EQ(instances, rows);
}

TEST(Snapshot, AnonymizingIsStableAndLeavesNoListedValue) {
    for (const auto& machine : testsupport::FixtureMachines()) {
        SCOPED_TRACE(machine.filename().string());
        const auto original = CaptureFixture(machine);
        auto anonymized = original;
        snapshot::Anonymize(anonymized);
        // The values that must go: the machine's names, serials, addresses.
        std::set<std::string> secrets;
        const std::vector<std::pair<std::string, std::string>> listed = {
            {"Win32_ComputerSystem", "Name"},       {"Win32_ComputerSystem", "DNSHostName"},
            {"Win32_BIOS", "SerialNumber"},         {"Win32_BaseBoard", "SerialNumber"},
            {"Win32_DiskDrive", "SerialNumber"},    {"Win32_PhysicalMemory", "SerialNumber"},
            {"Win32_NetworkAdapter", "MACAddress"},
        };
        auto copy = original;
        for (const auto& [cls, prop] : listed)
            for (const auto& inst : ClassIn(copy, cls).instances) {
                const Value& v = inst.Get(prop);
                if (v.kind == Value::Kind::Text && v.text.size() >= 4 && v.text != "Unknown" &&
                    v.text.find("O.E.M.") == std::string::npos && v.text != "Default string")
                    secrets.insert(v.text);
            }
        std::string everything;
        for (const auto& c : anonymized)
            for (const auto& inst : c.instances) everything += WriteObjectText(inst);
        for (const auto& secret : secrets) EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
        // One name, one placeholder: every SystemName says what Name says.
        const auto& systems = ClassIn(anonymized, "Win32_ComputerSystem").instances;
        if (systems.empty() || systems[0].Get("Name").IsNull()) continue;
        const std::string host = systems[0].Get("Name").text;
        EXPECT_EQ(host.rfind("host", 0), 0u) << host;
        for (const auto& c : anonymized) {
            const int index = c.schema->IndexOf("SystemName");
            if (index < 0) continue;
            for (const auto& inst : c.instances) {
                const Value& v = inst.values[static_cast<size_t>(index)];
                if (v.kind == Value::Kind::Text) {
                    EXPECT_EQ(v.text, host) << c.schema->Name();
                }
            }
        }
        const auto& before = ClassIn(copy, "Win32_NetworkAdapter").instances;
        const auto& after = ClassIn(anonymized, "Win32_NetworkAdapter").instances;
        for (size_t n = 0; n < after.size(); ++n)
            EXPECT_EQ(after[n].Get("MACAddress") == after[n].Get("PermanentAddress"),
                      before[n].Get("MACAddress") == before[n].Get("PermanentAddress"));
    }
}

TEST(Snapshot, QueryToolCapturesAndAnswersFromTheFile) {
    TempTree dir;
    const auto machine = fs::path(SYSQUILL_FIXTURES) / "debian-workstation";
    testsupport::LocalComputer computer(testsupport::FixtureContext(machine));
    const std::string file = dir.Dir() + "/tool.sqlite";
    ToolRun capture = Tool({"--capture", file});
    ASSERT_EQ(capture.status, 0) << capture.err;
    const std::string query = "SELECT Name, State FROM Win32_Service WHERE StartMode = 'Auto'";
    const ToolRun live = Tool({"-f", "json", query});
    const ToolRun page = Tool({"--page", "Services", "-f", "csv"});
    const ToolRun fromFile = Tool({"--snapshot", file, "-f", "json", query});
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, live.out);
    EXPECT_EQ(Tool({"--snapshot", file, "--page", "Services", "-f", "csv"}).out, page.out);
    ToolRun notSnapshot = Tool({"--snapshot", dir.Dir(), query});
    EXPECT_EQ(notSnapshot.status, 1);
    EXPECT_NE(notSnapshot.err.find("(0x80041001)"), std::string::npos) << notSnapshot.err;
}

TEST(Snapshot, OptionsThatDoNotGoTogetherAreRefused) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--snapshot", "f", "--root", "/", "SELECT * FROM Win32_BIOS"}, "--snapshot FILE is the machine"},
        {{"--anonymize", "SELECT * FROM Win32_BIOS"}, "--anonymize goes with --capture"},
        {{"--all-properties", "SELECT * FROM Win32_BIOS"}, "--all-properties goes with --compare"},
        {{"--capture", "f", "SELECT * FROM Win32_BIOS"}, "--capture FILE takes no query"},
        {{"--compare", "a"}, "--compare needs two"},
        {{"--compare", "a", "b", "--page", "BIOS"}, "--compare A B names both sides"},
        {{"--hosts", "f", "--capture", "c"}, "go with one host"},
        {{"-H", "a", "-H", "b", "--snapshot", "f", "SELECT * FROM Win32_BIOS"}, "go with one host"},
        {{"--snapshot", "f", "--explain", "SELECT * FROM Win32_BIOS"}, "--explain reads a machine"},
    };
    for (const auto& [args, problem] : cases) {
        cli::QueryOptions options;
        EXPECT_NE(cli::ParseQueryArguments(args, options).find(problem), std::string::npos) << args[0];
    }
    cli::QueryOptions good;
    EXPECT_EQ(cli::ParseQueryArguments({"--capture", "f", "--anonymize", "--host", "h"}, good), "");
    EXPECT_TRUE(good.anonymize);
}
