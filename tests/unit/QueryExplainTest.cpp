// sysquill-query --explain: each value with its source, each null with why.
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/QueryTool.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/QueryToolRun.h"
#include "wmi/ExplainingBackend.h"

namespace {

using testsupport::Tool;
using testsupport::ToolRun;

std::string Desktop() { return std::string(SYSQUILL_FIXTURES) + "/physical-desktop/tree"; }

const std::string kQuery = "SELECT Manufacturer, EmbeddedControllerMajorVersion, BuildNumber FROM Win32_BIOS";

TEST(QueryExplain, JsonGivesEachValueItsSourceAndEachNullItsReason) {
    const testsupport::LocalComputer thisComputer;  // the tool's --root replaces it
    const ToolRun run = Tool({"--root", Desktop(), "--explain", "-f", "json", kQuery});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "[\n {\"Manufacturer\": {\"value\": \"American Megatrends International, LLC.\", \"source\": "
              "\"SMBIOS: type 0 \\\"Vendor\\\", or /sys/class/dmi/id/bios_vendor\"}, "
              "\"EmbeddedControllerMajorVersion\": {\"value\": null, \"why\": \"the source gives no value: type 0 "
              "\\\"Embedded Controller Firmware Major/Minor Release\\\"\"}, "
              "\"BuildNumber\": {\"value\": null, \"why\": \"no counterpart on Linux: Windows software element "
              "fields that firmware does not carry\"}}\n]\n");
}

TEST(QueryExplain, TableFollowsEachValueWithItsSource) {
    const testsupport::LocalComputer thisComputer;
    const ToolRun run = Tool({"--root", Desktop(), "--explain", "SELECT Manufacturer, BuildNumber FROM Win32_BIOS"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Manufacturer  American Megatrends International, LLC.  [SMBIOS: type 0 \"Vendor\", or "
              "/sys/class/dmi/id/bios_vendor]\n"
              "BuildNumber   (null: no counterpart on Linux: Windows software element fields that firmware does not "
              "carry)\n");
}

TEST(QueryExplain, SeveralJsonQueriesAreOneDocument) {
    const testsupport::LocalComputer thisComputer;
    const std::string other = "SELECT Name FROM Win32_BIOS WHERE Name IS NULL";
    const ToolRun one = Tool({"--root", Desktop(), "--explain", "-fjson", kQuery});
    const ToolRun both = Tool({"--root", Desktop(), "--explain", "-fjson", kQuery, other});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, "[\n" + one.out.substr(0, one.out.size() - 1) + ",\n[]\n]\n");
}

TEST(QueryExplain, OnlyTableAndJsonAndNoPage) {
    struct Case {
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{{"--explain", "-f", "csv", kQuery}}, Case{{"--explain", "-f", "mof", kQuery}},
                          Case{{"--explain", "--page", "BIOS"}}}) {
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--explain goes with a query printed as table or json"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A backend that cannot tell where its values come from (an agent older
// than --explain) says so for every value rather than failing.
class OlderBackend : public wmi::WbemBackend {
public:
    cimv2::QueryResult ExecQuery(const std::string& wql) override {
        return cimv2::Provider(cimv2::ProviderContext(cimv2::SystemRoot(Desktop()))).ExecQuery(wql);
    }
    cimv2::ParamList ExecMethod(const std::string&, const cimv2::Instance&, const std::string&,
                                const cimv2::ParamList&) override {
        return {};
    }
};

TEST(QueryExplain, ABackendThatCannotTellSaysSoForEveryValue) {
    OlderBackend backend;
    cimv2::ValueOrigins origins;
    const cimv2::QueryResult result = wmi::ExecQueryExplained(backend, kQuery, origins);
    ASSERT_EQ(result.instances.size(), 1u);
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0], (std::vector<cimv2::ValueOrigin>{{true, "source unknown: the agent is older"},
                                                           {false, "source unknown: the agent is older"},
                                                           {false, "source unknown: the agent is older"}}));
}

}  // namespace
