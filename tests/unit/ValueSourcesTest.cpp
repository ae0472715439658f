// Where each value comes from: every property of every class has a source,
// the tables name only real properties, and a query's nulls say why.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "cimv2/provenance/SourceReference.h"
#include "cimv2/provenance/SourceTable.h"
#include "cimv2/provenance/ValueOrigins.h"
#include "cimv2/provider/ClassRegistry.h"
#include "cimv2/provider/Provider.h"
#include "tests/support/Fixtures.h"

namespace {

using cimv2::SourceKind;

TEST(ValueSources, EveryPropertyOfEveryClassHasOne) {
    for (const cimv2::ClassEntry& entry : cimv2::AllClasses()) {
        const cimv2::ClassSchema& schema = entry.schema();
        ASSERT_NE(cimv2::FindSourceTable(schema.Name()), nullptr) << schema.Name();
        for (const cimv2::PropertyDef& property : schema.Properties()) {
            const cimv2::PropertySource* source = cimv2::FindSource(schema.Name(), property.name);
            ASSERT_NE(source, nullptr) << schema.Name() << "." << property.name << " has no source";
            EXPECT_FALSE(source->text.empty()) << schema.Name() << "." << property.name;
        }
    }
}

TEST(ValueSources, TablesNameOnlyTheirClassesPropertiesOnce) {
    for (const cimv2::ClassEntry& entry : cimv2::AllClasses()) {
        const cimv2::ClassSchema& schema = entry.schema();
        const cimv2::SourceTable& table = *cimv2::FindSourceTable(schema.Name());
        EXPECT_EQ(table.ClassName(), schema.Name());
        std::set<std::string> named;
        for (const cimv2::SourceEntry& sourceEntry : table.Entries()) {
            EXPECT_FALSE(sourceEntry.properties.empty()) << schema.Name() << ": " << sourceEntry.source.text;
            for (const std::string& name : sourceEntry.properties) {
                const int index = schema.IndexOf(name);
                ASSERT_GE(index, 0) << schema.Name() << " has no property " << name;
                // Spelled as the schema spells it, as the reference shows it.
                EXPECT_EQ(schema.Properties()[static_cast<size_t>(index)].name, name) << schema.Name();
                EXPECT_TRUE(named.insert(name).second) << schema.Name() << "." << name << " is listed twice";
            }
        }
    }
}

TEST(ValueSources, CommonAbsencesNameBaseClassProperties) {
    for (const cimv2::SourceEntry& entry : cimv2::CommonAbsences()) {
        EXPECT_EQ(entry.source.kind, SourceKind::None);
        for (const std::string& name : entry.properties) {
            bool somewhere = false;
            for (const cimv2::ClassEntry& classEntry : cimv2::AllClasses())
                somewhere = somewhere || classEntry.schema().IndexOf(name) >= 0;
            EXPECT_TRUE(somewhere) << name;
        }
    }
}

// Every fixture, every class: each value has a source or a reason, and no
// value is there where the table says Linux has none.
TEST(ValueSources, EveryValueOfEveryFixtureIsExplained) {
    const auto machines = testsupport::FixtureMachines();
    ASSERT_FALSE(machines.empty());
    size_t explained = 0;
    for (const auto& machine : machines) {
        const cimv2::Provider provider(testsupport::FixtureContext(machine));
        for (const cimv2::ClassEntry& entry : cimv2::AllClasses()) {
            const cimv2::QueryResult result = provider.ExecQuery("SELECT * FROM " + std::string(entry.name));
            const cimv2::ValueOrigins origins = cimv2::ExplainResult(result, provider.Context().root);
            ASSERT_EQ(origins.size(), result.instances.size());
            const auto& props = result.schema->Properties();
            for (size_t i = 0; i < origins.size(); ++i) {
                ASSERT_EQ(origins[i].size(), result.selected.size());
                for (size_t n = 0; n < origins[i].size(); ++n) {
                    const auto index = static_cast<size_t>(result.selected[n]);
                    const std::string where =
                        machine.filename().string() + ": " + std::string(entry.name) + "." + props[index].name;
                    const cimv2::ValueOrigin& origin = origins[i][n];
                    EXPECT_EQ(origin.given, !result.instances[i].values[index].IsNull()) << where;
                    EXPECT_FALSE(origin.text.empty()) << where;
                    EXPECT_EQ(origin.text.find("source unknown"), std::string::npos) << where;
                    const cimv2::PropertySource* source = cimv2::FindSource(entry.name, props[index].name);
                    if (origin.given) {
                        EXPECT_NE(source->kind, SourceKind::None)
                            << where << " has a value though its table says Linux has none";
                    }
                    ++explained;
                }
            }
        }
    }
    EXPECT_GT(explained, 1000u);
}

// A tree made for one test, removed after it.
class ScratchTree {
public:
    ScratchTree() {
        char pattern[] = "/tmp/sysquill-sources-XXXXXX";
        FDir = mkdtemp(pattern);
    }
    ~ScratchTree() { std::filesystem::remove_all(FDir); }
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(FDir + path).parent_path());
        std::ofstream(FDir + path) << text;
    }
    cimv2::SystemRoot Root() const { return cimv2::SystemRoot(FDir); }

private:
    std::string FDir;
};

// One battery with only its name known, so each property reads as null.
cimv2::QueryResult BatteryResult(const std::vector<std::string>& selected) {
    const cimv2::ClassSchema& schema = cimv2::FindClass("Win32_Battery")->schema();
    cimv2::QueryResult result;
    result.schema = &schema;
    for (const std::string& name : selected) result.selected.push_back(schema.IndexOf(name));
    cimv2::Instance instance(schema);
    instance.SetText("DeviceID", "BAT0");
    result.instances.push_back(instance);
    return result;
}

struct ReasonCase {
    const char* name;
    const char* property;
    const char* writtenFile;  // written under the tree before asking, when not null
    int probeError;           // the error the probe reports for every path; -1: the tree's own
    std::vector<cimv2::SourceNote> notes;
    const char* expected;
};

class NullReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(NullReasons, SayWhyTheValueIsMissing) {
    const ReasonCase& c = GetParam();
    ScratchTree tree;
    if (c.writtenFile) tree.Write(c.writtenFile, "");
    cimv2::QueryResult result = BatteryResult({c.property});
    result.notes = c.notes;
    cimv2::PathProbe probe = cimv2::ProbePath;
    if (c.probeError >= 0) probe = [&](const cimv2::SystemRoot&, std::string_view) { return c.probeError; };
    const cimv2::ValueOrigins origins = cimv2::ExplainResult(result, tree.Root(), probe);
    ASSERT_EQ(origins.size(), 1u);
    ASSERT_EQ(origins[0].size(), 1u);
    EXPECT_FALSE(origins[0][0].given);
    EXPECT_EQ(origins[0][0].text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NullReasons,
    ::testing::Values(
        ReasonCase{"MissingFile",
                   "Chemistry",
                   nullptr,
                   -1,
                   {},
                   "not on this machine: /sys/class/power_supply/BAT0/technology"},
        ReasonCase{"EmptyFile",
                   "Chemistry",
                   "/sys/class/power_supply/BAT0/technology",
                   -1,
                   {},
                   "the source gives no value: /sys/class/power_supply/BAT0/technology"},
        ReasonCase{"Denied",
                   "Chemistry",
                   nullptr,
                   EACCES,
                   {},
                   "not readable by this user (needs root): /sys/class/power_supply/BAT0/technology"},
        ReasonCase{"NoCounterpart",
                   "ExpectedLife",
                   nullptr,
                   -1,
                   {},
                   "no counterpart on Linux: sysfs keeps no recharge times, expected life or Smart Battery version"},
        ReasonCase{"CommonAbsence",
                   "InstallDate",
                   nullptr,
                   -1,
                   {},
                   "no counterpart on Linux: Linux records no installation date for it"},
        ReasonCase{"RuleWithoutItsInput",
                   "Availability",
                   nullptr,
                   -1,
                   {},
                   "what it follows from is missing: 3 (running): the battery is present"}),
    [](const ::testing::TestParamInfo<ReasonCase>& param) { return std::string(param.param.name); });

TEST(NullReasons, SmbiosWithoutTablesIsNotOnThisMachine) {
    ScratchTree tree;
    tree.Write("/etc/hostname", "box\n");
    const cimv2::ClassSchema& schema = cimv2::FindClass("Win32_BIOS")->schema();
    cimv2::QueryResult result;
    result.schema = &schema;
    result.selected = {schema.IndexOf("Manufacturer")};
    result.instances.emplace_back(schema);
    const auto origins = cimv2::ExplainResult(result, tree.Root());
    EXPECT_EQ(origins[0][0].text, "not on this machine: no SMBIOS tables");
    tree.Write("/sys/firmware/dmi/tables/DMI", "");
    EXPECT_EQ(cimv2::ExplainResult(result, tree.Root())[0][0].text,
              "the source gives no value: type 0 \"Vendor\", or /sys/class/dmi/id/bios_vendor");
}

TEST(NullReasons, ServiceSourcesTellTheClassNote) {
    ScratchTree tree;
    const cimv2::ClassSchema& schema = cimv2::FindClass("Win32_Printer")->schema();
    cimv2::QueryResult result;
    result.schema = &schema;
    result.selected = {schema.IndexOf("Location")};
    result.instances.emplace_back(schema);
    EXPECT_EQ(cimv2::ExplainResult(result, tree.Root())[0][0].text, "not given by IPP source: printer-location");
    result.notes = {{"Win32_Printer", cimv2::NoteCause::NotAnswering, "the print server"}};
    EXPECT_EQ(cimv2::ExplainResult(result, tree.Root())[0][0].text, "no answer in time from the print server");
}

TEST(ValueSources, GivenValuesNameTheirSource) {
    ScratchTree tree;
    cimv2::QueryResult result = BatteryResult({"DeviceID", "Chemistry"});
    result.instances[0].SetInt("Chemistry", 6);
    const auto origins = cimv2::ExplainResult(result, tree.Root());
    EXPECT_EQ(origins[0][0], (cimv2::ValueOrigin{true, "file: /sys/class/power_supply, the supply's name"}));
    EXPECT_EQ(origins[0][1], (cimv2::ValueOrigin{true, "file: /sys/class/power_supply/{DeviceID}/technology"}));
}

TEST(ValueSources, PathsTakeTheInstancesKeys) {
    const cimv2::ClassSchema& schema = cimv2::FindClass("Win32_Process")->schema();
    cimv2::Instance process(schema);
    process.SetText("Handle", "4242");
    EXPECT_EQ(cimv2::SourcePath(cimv2::File("/proc/{Handle}/status VmRSS"), process), "/proc/4242/status");
    // Without the key the folder of every process stands for it.
    EXPECT_EQ(cimv2::SourcePath(cimv2::File("/proc/{Handle}/status VmRSS"), cimv2::Instance(schema)), "/proc");
    EXPECT_EQ(cimv2::SourcePath(cimv2::File("/sys/class/drm/*/edid"), process), "/sys/class/drm");
    EXPECT_EQ(cimv2::SourcePath(cimv2::Rule("/proc is not a path here"), process), "");
}

}  // namespace

namespace {

// The checked-in reference is what the tables say now.
TEST(ValueSources, CheckedInReferenceIsCurrent) {
    std::ifstream in(std::string(SYSQUILL_SOURCE_DIR) + "/docs/value-sources.md", std::ios::binary);
    ASSERT_TRUE(in) << "docs/value-sources.md is missing";
    const std::string checkedIn((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(checkedIn == cimv2::SourceReferenceMarkdown())
        << "docs/value-sources.md is stale: run sysquill-sources docs/value-sources.md";
}

}  // namespace
