// Where Win32_BaseBoard's values come from: the first SMBIOS type 2
// structure, else the board_* files of /sys/class/dmi/id.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_BaseBoardSources() {
    static const SourceTable table(
        "Win32_BaseBoard",
        {
            {Rule("always \"Base Board\""), {"Caption", "Description", "Name", "Tag"}},
            ClassNameEntry(),
            {Smbios("type 12 option strings"), {"ConfigOptions"}},
            {Smbios("type 2 \"Manufacturer\", or /sys/class/dmi/id/board_vendor"), {"Manufacturer"}},
            {Smbios("type 2 \"Product\", or /sys/class/dmi/id/board_name"), {"Product"}},
            {Smbios("type 2 \"Version\", or /sys/class/dmi/id/board_version"), {"Version"}},
            {Smbios("type 2 \"Serial Number\", or /sys/class/dmi/id/board_serial (root only)"), {"SerialNumber"}},
            {Smbios("type 2 \"Feature Flags\" bits 0-4"),
             {"HostingBoard", "RequiresDaughterBoard", "Removable", "Replaceable", "HotSwappable"}},
            {Rule("TRUE on the running machine; a captured tree does not say"), {"PoweredOn"}},
            {None("SMBIOS gives no size, weight, part number or layout of the board"),
             {"Depth", "Height", "Model", "OtherIdentifyingInfo", "PartNumber", "RequirementsDescription", "SKU",
              "SlotLayout", "SpecialRequirements", "Weight", "Width"}},
        });
    return table;
}

}  // namespace cimv2
