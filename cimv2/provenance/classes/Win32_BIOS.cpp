// Where Win32_BIOS's values come from: SMBIOS type 0, else /sys/class/dmi/id.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_BIOSSources() {
    static const SourceTable table(
        "Win32_BIOS",
        {
            {Smbios("type 0 \"BIOS Version\", or /sys/class/dmi/id/bios_version"),
             {"BIOSVersion", "Caption", "Description", "Name", "SoftwareElementID", "SMBIOSBIOSVersion"}},
            {Smbios("type 0 \"Vendor\", or /sys/class/dmi/id/bios_vendor"), {"Manufacturer"}},
            {Smbios("type 0 \"BIOS Release Date\", or /sys/class/dmi/id/bios_date"), {"ReleaseDate"}},
            {Smbios("type 0 \"BIOS Characteristics\" and its extension bytes"), {"BiosCharacteristics"}},
            {Smbios("type 0 \"Embedded Controller Firmware Major/Minor Release\""),
             {"EmbeddedControllerMajorVersion", "EmbeddedControllerMinorVersion"}},
            {Smbios("type 0 \"System BIOS Major/Minor Release\""),
             {"SystemBiosMajorVersion", "SystemBiosMinorVersion"}},
            {Smbios("type 1 \"Serial Number\", or /sys/class/dmi/id/product_serial"), {"SerialNumber"}},
            {Smbios("type 13 \"Current Language\""), {"CurrentLanguage"}},
            {Smbios("type 13 \"Installable Languages\""), {"InstallableLanguages"}},
            {Smbios("type 13 language strings"), {"ListOfLanguages"}},
            {Smbios("the entry point's major and minor version"), {"SMBIOSMajorVersion", "SMBIOSMinorVersion"}},
            {Rule("TRUE when the kernel shows SMBIOS tables or /sys/class/dmi/id"), {"SMBIOSPresent"}},
            {Rule("TRUE when type 0 is present: it describes the firmware the machine started from"), {"PrimaryBIOS"}},
            {Rule("always 3 (Running): the firmware that started the machine"), {"SoftwareElementState"}},
            {Rule("always 0 (Unknown): firmware names no target system"), {"TargetOperatingSystem"}},
            {None("Windows software element fields that firmware does not carry"),
             {"BuildNumber", "CodeSet", "IdentificationCode", "LanguageEdition", "OtherTargetOS", "Version"}},
        });
    return table;
}

}  // namespace cimv2
