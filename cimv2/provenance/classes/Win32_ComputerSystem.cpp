// Where Win32_ComputerSystem's values come from: the kernel's host name,
// SMBIOS types 1, 3, 11, 23 and 24 (or /sys/class/dmi/id), /proc/meminfo,
// the online CPUs and /etc/localtime.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_ComputerSystemSources() {
    static const SourceTable table(
        "Win32_ComputerSystem",
        {
            ClassNameEntry(),
            ComputerNameEntry({"Name", "Caption", "DNSHostName"}),
            {File("/proc/sys/kernel/hostname after the first dot, or the /etc/hosts line naming the host"), {"Domain"}},
            {Rule("TRUE when the host has a DNS domain"), {"PartOfDomain"}},
            {Smbios("type 1 \"Manufacturer\", or /sys/class/dmi/id/sys_vendor"), {"Manufacturer"}},
            {Smbios("type 1 \"Product Name\", or /sys/class/dmi/id/product_name"), {"Model"}},
            {Smbios("type 1 \"Family\", or /sys/class/dmi/id/product_family"), {"SystemFamily"}},
            {Smbios("type 1 \"SKU Number\", or /sys/class/dmi/id/product_sku"), {"SystemSKUNumber"}},
            {Smbios("type 1 \"Wake-up Type\""), {"WakeUpType"}},
            {Smbios("type 3 \"Type\" (chassis), or /sys/class/dmi/id/chassis_type"),
             {"PCSystemType", "PCSystemTypeEx"}},
            {Smbios("type 3 \"Boot-up State\""), {"ChassisBootupState"}},
            {Smbios("type 3 \"Power Supply State\""), {"PowerSupplyState"}},
            {Smbios("type 3 \"Thermal State\""), {"ThermalState"}},
            {Smbios("type 3 \"SKU Number\""), {"ChassisSKUNumber"}},
            {Smbios("type 11 OEM strings"), {"OEMStringArray"}},
            {Smbios("type 23 \"Capabilities\""),
             {"AutomaticResetBootOption", "AutomaticResetCapability", "BootOptionOnWatchDog", "BootOptionOnLimit"}},
            {Smbios("type 23 \"Reset Count\""), {"ResetCount"}},
            {Smbios("type 23 \"Reset Limit\""), {"ResetLimit"}},
            {Smbios("type 23 \"Timeout\" (minutes, as milliseconds)"), {"PauseAfterReset"}},
            {Smbios("type 24 \"Hardware Security Settings\""),
             {"PowerOnPasswordStatus", "KeyboardPasswordStatus", "AdminPasswordStatus", "FrontPanelResetStatus"}},
            {File("/proc/meminfo MemTotal"), {"TotalPhysicalMemory"}},
            {File("/sys/devices/system/cpu/cpu*/topology, the packages of online CPUs (else SMBIOS type 4 populated "
                  "sockets)"),
             {"NumberOfProcessors", "NumberOfLogicalProcessors"}},
            {File("/proc/sys/kernel/arch"), {"SystemType"}},
            {Rule("the hypervisor CPU flag of /proc/cpuinfo, /sys/hypervisor/type, a virtual machine's firmware "
                  "strings or PCI vendors"),
             {"HypervisorPresent"}},
            {File("/etc/localtime, the zone's rules at this moment"),
             {"CurrentTimeZone", "DaylightInEffect", "EnableDaylightSavingsTime"}},
            {None("Windows settings: page file, boot options, domain role, workgroup, owner and startup menu"),
             {"AutomaticManagedPagefile",
              "BootROMSupported",
              "BootStatus",
              "BootupState",
              "Description",
              "DomainRole",
              "InfraredSupported",
              "InitialLoadInfo",
              "LastLoadInfo",
              "NameFormat",
              "NetworkServerModeEnabled",
              "OEMLogoBitmap",
              "PowerState",
              "PrimaryOwnerContact",
              "PrimaryOwnerName",
              "ResetCapability",
              "Roles",
              "SupportContactDescription",
              "SystemStartupDelay",
              "SystemStartupOptions",
              "SystemStartupSetting",
              "UserName",
              "Workgroup"}},
        });
    return table;
}

}  // namespace cimv2
