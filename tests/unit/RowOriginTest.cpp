// A page row's tooltip names where its value was read, or why it is empty.
#include <gtest/gtest.h>

#include "cimv2/provenance/SourceTable.h"
#include "tests/support/LocalComputer.h"
#include "ui/pages/DevicePages.h"
#include "ui/pages/DirectQuery.h"
#include "ui/pages/PageCatalogue.h"
#include "ui/pages/RowOrigin.h"

namespace {

TEST(RowOrigin, NamesTheSourceOrWhyTheValueIsEmpty) {
    const cimv2::PropertySource file = cimv2::File("/proc/net/protocols, the first column");
    const cimv2::PropertySource none = cimv2::None("the kernel keeps no time of last update for a route");
    struct Case {
        ui::PageRow row;
        std::string expected;
    };
    const Case cases[] = {
        {{"Name", "TCP", true, &file}, "TCP\n\nRead from file: /proc/net/protocols, the first column"},
        {{"Name", "", true, &file},
         "Empty: this machine gives no value from file: /proc/net/protocols, the first column"},
        {{"Name", "", false, &file},
         "Empty: this machine gives no value from file: /proc/net/protocols, the first column"},
        {{"Age", "", true, &none},
         "Empty: Linux has no counterpart: the kernel keeps no time of last update for a route"},
        // A row tied to no property shows its value as before.
        {{"Name", "TCP", true, nullptr}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::RowOriginText(c.row), c.expected) << c.row.value;
}

TEST(RowOrigin, DirectQueryRowsCarryTheirPropertysSource) {
    testsupport::LocalComputer local;
    cimv2::ProviderContext context = local.Saved();
    context.root = cimv2::SystemRoot(std::string(SYSQUILL_FIXTURES) + "/this-vm/tree");
    local.Use(context);
    ui::PageList list;
    ui::RunDirectQuery(list, ".", "Win32_NetworkProtocol", ui::devices::kNetworkProtocolRows);
    ASSERT_FALSE(list.Empty());
    const size_t perObject = std::size(ui::devices::kNetworkProtocolRows);
    ASSERT_EQ(list.Count() % perObject, 0u);
    for (size_t n = 0; n < list.Count(); ++n) {
        const ui::RowEntry& entry = ui::devices::kNetworkProtocolRows[n % perObject];
        EXPECT_EQ(list.Row(n).source, cimv2::FindSource("Win32_NetworkProtocol", entry.property)) << entry.property;
        EXPECT_NE(list.Row(n).source, nullptr) << entry.property;
    }
}

}  // namespace

namespace {

// Component pages: each row tied to a class property names that property's
// source, as the direct-query pages do; a row of fixed text names none.
TEST(RowOrigin, ComponentPageRowsCarryTheirPropertysSource) {
    testsupport::LocalComputer local;
    cimv2::ProviderContext context = local.Saved();
    context.root = cimv2::SystemRoot(std::string(SYSQUILL_FIXTURES) + "/physical-desktop/tree");
    local.Use(context);
    const ui::PageInfo* bios = ui::FindPage("BIOS");
    ASSERT_NE(bios, nullptr);
    ui::PageList list;
    ui::FillPage(*bios, list, ".");
    ASSERT_FALSE(list.Empty());
    size_t sourced = 0;
    for (size_t n = 0; n < list.Count(); ++n) {
        const ui::PageRow& row = list.Row(n);
        if (row.property == "BIOS Manufacturer") {
            EXPECT_EQ(row.source, cimv2::FindSource("Win32_BIOS", "Manufacturer"));
        }
        if (row.source) ++sourced;
    }
    EXPECT_NE(cimv2::FindSource("Win32_BIOS", "Manufacturer"), nullptr);
    // Every row of the page reads a Win32_BIOS property.
    EXPECT_EQ(sourced, list.Count());
}

}  // namespace
