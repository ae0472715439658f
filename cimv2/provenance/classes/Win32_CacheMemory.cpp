// Where Win32_CacheMemory's values come from: SMBIOS type 7, else the
// kernel's cache descriptions under /sys/devices/system/cpu.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_CacheMemorySources() {
    static const SourceTable table(
        "Win32_CacheMemory",
        {
            {Rule("always \"Cache Memory\""), {"Caption", "Description", "Name"}},
            {Rule("\"Cache Memory \" and the cache's position"), {"DeviceID"}},
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {Smbios("type 7 \"Socket Designation\""), {"Purpose"}},
            {Smbios("type 7 \"Cache Configuration\" level, or /sys/devices/system/cpu/cpu*/cache/index*/level"),
             {"Level"}},
            {Smbios("type 7 \"Cache Configuration\" location"), {"Location"}},
            {Smbios("type 7 \"Cache Configuration\" operational mode, or /sys/devices/system/cpu/cpu*/cache/"
                    "index*/write_policy"),
             {"WritePolicy"}},
            {Smbios("type 7 \"Cache Configuration\" enabled bit"), {"StatusInfo", "Availability"}},
            {Smbios("type 7 \"Maximum Cache Size\""), {"MaxCacheSize"}},
            {Smbios("type 7 \"Installed Size\", or /sys/devices/system/cpu/cpu*/cache/index*/size"), {"InstalledSize"}},
            {Rule("1 for memory, as the class documents; NumberOfBlocks is then the size in bytes"),
             {"BlockSize", "NumberOfBlocks"}},
            {Smbios("type 7 \"System Cache Type\", or /sys/devices/system/cpu/cpu*/cache/index*/type"), {"CacheType"}},
            {Smbios("type 7 \"Error Correction Type\""), {"ErrorCorrectType"}},
            {Smbios("type 7 \"Associativity\", or /sys/devices/system/cpu/cpu*/cache/index*/ways_of_associativity"),
             {"Associativity"}},
            {Smbios("type 7 \"Cache Speed\""), {"CacheSpeed"}},
            {Smbios("type 7 \"Supported SRAM Type\""), {"SupportedSRAM"}},
            {Smbios("type 7 \"Current SRAM Type\""), {"CurrentSRAM"}},
            {File("/sys/devices/system/cpu/cpu*/cache/index*/coherency_line_size"), {"LineSize"}},
            {None("the kernel reports no cache errors, addresses or replacement policies"),
             {"Access", "AdditionalErrorData", "CorrectableError", "EndingAddress", "ErrorAccess", "ErrorAddress",
              "ErrorData", "ErrorDataOrder", "ErrorInfo", "ErrorResolution", "ErrorTime", "ErrorTransferSize",
              "FlushTimer", "OtherErrorDescription", "ReadPolicy", "ReplacementPolicy", "StartingAddress",
              "SystemLevelAddress"}},
        });
    return table;
}

}  // namespace cimv2
