// Where Win32_PhysicalMemory's values come from: SMBIOS type 17, one per
// populated memory device.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_PhysicalMemorySources() {
    static const SourceTable table(
        "Win32_PhysicalMemory",
        {
            ClassNameEntry(),
            {Rule("\"Physical Memory \" and the module's position"), {"Tag"}},
            {Rule("always \"Physical Memory\""), {"Name", "Caption", "Description"}},
            {Smbios("type 17 \"Size\" (\"Extended Size\" past 32 GB)"), {"Capacity"}},
            {Smbios("type 17 \"Device Locator\""), {"DeviceLocator"}},
            {Smbios("type 17 \"Bank Locator\""), {"BankLabel"}},
            {Smbios("type 17 \"Manufacturer\""), {"Manufacturer"}},
            {Smbios("type 17 \"Serial Number\""), {"SerialNumber"}},
            {Smbios("type 17 \"Part Number\""), {"PartNumber"}},
            {Smbios("type 17 \"Form Factor\""), {"FormFactor"}},
            {Smbios("type 17 \"Memory Type\""), {"SMBIOSMemoryType", "MemoryType"}},
            {Smbios("type 17 \"Type Detail\""), {"TypeDetail"}},
            {Smbios("type 17 \"Speed\""), {"Speed"}},
            {Smbios("type 17 \"Configured Memory Speed\""), {"ConfiguredClockSpeed"}},
            {Smbios("type 17 \"Data Width\""), {"DataWidth"}},
            {Smbios("type 17 \"Total Width\""), {"TotalWidth"}},
            {Smbios("type 17 \"Minimum Voltage\""), {"MinVoltage"}},
            {Smbios("type 17 \"Maximum Voltage\""), {"MaxVoltage"}},
            {Smbios("type 17 \"Configured Voltage\""), {"ConfiguredVoltage"}},
            {Smbios("type 17 \"Attributes\" (the rank)"), {"Attributes"}},
            {None("SMBIOS type 17 gives no interleave, hot swap or model details"),
             {"HotSwappable", "InterleaveDataDepth", "InterleavePosition", "Model", "OtherIdentifyingInfo",
              "PositionInRow", "PoweredOn", "Removable", "Replaceable", "SKU", "Version"}},
        });
    return table;
}

}  // namespace cimv2
