// Where Win32_LoadOrderGroup's values come from: systemd's target unit files.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_LoadOrderGroupSources() {
    static const SourceTable table(
        "Win32_LoadOrderGroup",
        {
            {File("/lib/systemd/system and /etc/systemd/system: default.target and the targets it pulls in"), {"Name"}},
            {File("/lib/systemd/system/{Name} Description="), {"Caption", "Description"}},
            {File("/lib/systemd/system/*.target After= and Before=, the order start-up reaches them"), {"GroupOrder"}},
            {Rule("TRUE when the target pulls in systemd-modules-load, systemd-udevd or udev triggers"),
             {"DriverEnabled"}},
        });
    return table;
}

}  // namespace cimv2
