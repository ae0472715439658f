// Where Win32_OperatingSystem's values come from: os-release, the kernel's
// files under /proc/sys/kernel, /proc/meminfo and /proc/swaps, /proc/mounts,
// /etc/localtime, logind's sessions and the system locale.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_OperatingSystemSources() {
    static const SourceTable table(
        "Win32_OperatingSystem",
        {
            ClassNameEntry(),
            ComputerClassEntry({"CSCreationClassName"}),
            ComputerNameEntry({"CSName"}),
            {File("/etc/os-release PRETTY_NAME (or NAME, or /usr/lib/os-release, or /proc/sys/kernel/ostype)"),
             {"Caption"}},
            {Rule("the caption, \"|/|\" and the root device of /proc/mounts"), {"Name"}},
            {File("/proc/sys/kernel/ostype"), {"OSType"}},
            {File("/proc/sys/kernel/osrelease"), {"Version"}},
            {File("/proc/sys/kernel/version"), {"BuildNumber"}},
            {Rule("TRUE: the system that runs"), {"Primary"}},
            {Rule("\"OK\": the system is running"), {"Status"}},
            {File("/proc/mounts, the device mounted on /"), {"SystemDevice", "SystemDrive"}},
            {File("/proc/mounts, the device mounted on /boot/efi, /boot or /"), {"BootDevice"}},
            {File("/proc/sys/kernel/arch"), {"OSArchitecture", "PAEEnabled"}},
            {File("/proc/sys/kernel/arch and the la57 flag of /proc/cpuinfo"), {"MaxProcessMemorySize"}},
            {File("/proc/cpuinfo flags nx"),
             {"DataExecutionPrevention_Available", "DataExecutionPrevention_32BitApplication",
              "DataExecutionPrevention_Drivers"}},
            {File("/proc/meminfo MemTotal"), {"TotalVisibleMemorySize"}},
            {File("/proc/meminfo MemAvailable (or MemFree)"), {"FreePhysicalMemory"}},
            {File("/proc/meminfo SwapTotal"), {"TotalSwapSpaceSize"}},
            {File("/proc/meminfo MemTotal plus SwapTotal"), {"TotalVirtualMemorySize"}},
            {File("/proc/meminfo MemAvailable plus SwapFree"), {"FreeVirtualMemory"}},
            {File("/proc/swaps sizes (or /proc/meminfo SwapTotal and SwapFree)"),
             {"SizeStoredInPagingFiles", "FreeSpaceInPagingFiles"}},
            {File("/etc/localtime, the offset now"), {"CurrentTimeZone"}},
            {Rule("the clock, in the zone of /etc/localtime"), {"LocalDateTime"}},
            {File("/proc/stat btime"), {"LastBootUpTime"}},
            {Library("statx() birth time of / (the live machine only)"), {"InstallDate"}},
            {File("/proc, the numbered entries"), {"NumberOfProcesses"}},
            {File("/run/systemd/sessions"), {"NumberOfUsers"}},
            {File("/proc/sys/kernel/pid_max and threads-max"), {"MaxNumberOfProcesses"}},
            {File("/etc/default/locale LANG (or /etc/locale.conf), as Windows' locale numbers"),
             {"Locale", "OSLanguage", "CountryCode", "CodeSet", "MUILanguages"}},
            {None("Windows editions, licences, service packs, registration and folders"),
             {"BuildType", "CSDVersion", "DataExecutionPrevention_SupportPolicy", "Debug", "Description",
              "Distributed", "EncryptionLevel", "ForegroundApplicationBoost", "LargeSystemCache", "Manufacturer",
              "NumberOfLicensedUsers", "OperatingSystemSKU", "Organization", "OSProductSuite", "OtherTypeDescription",
              "PlusProductID", "PlusVersionNumber", "PortableOperatingSystem", "ProductType", "RegisteredUser",
              "SerialNumber", "ServicePackMajorVersion", "ServicePackMinorVersion", "SuiteMask", "SystemDirectory",
              "WindowsDirectory"}},
        });
    return table;
}

}  // namespace cimv2
