// Where Win32_Processor's values come from: the online CPUs' topology,
// caches and clocks in sysfs, /proc/cpuinfo, /proc/stat, and SMBIOS type 4
// for what only the firmware knows.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_ProcessorSources() {
    static const SourceTable table(
        "Win32_Processor",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {Rule("\"CPU\" and the package's position among those with online CPUs"), {"DeviceID"}},
            {Rule("always \"CPU\", a central processor (3)"), {"Role", "ProcessorType"}},
            {File("/proc/cpuinfo \"model name\" (or the CPU part on ARM; else SMBIOS type 4 \"Processor Version\")"),
             {"Name"}},
            {File("/proc/cpuinfo \"vendor_id\" (or \"CPU implementer\"; else SMBIOS type 4 \"Processor "
                  "Manufacturer\")"),
             {"Manufacturer"}},
            {File("/proc/cpuinfo family, model and stepping (else SMBIOS type 4 \"Processor ID\")"),
             {"Caption", "Description", "Level", "Revision", "Stepping"}},
            {File("/proc/cpuinfo flags lm (else SMBIOS type 4 \"Processor Characteristics\")"),
             {"Architecture", "DataWidth"}},
            {File("/proc/cpuinfo flags vmx, svm and ept or npt"),
             {"VirtualizationFirmwareEnabled", "VMMonitorModeExtensions", "SecondLevelAddressTranslationExtensions"}},
            {File("/proc/cpuinfo CPUID signature and flags (else SMBIOS type 4 \"Processor ID\")"), {"ProcessorId"}},
            {File("/sys/devices/system/cpu/cpu*/topology core ids (else SMBIOS type 4 \"Core Count\" and "
                  "\"Core Enabled\")"),
             {"NumberOfCores", "NumberOfEnabledCore"}},
            {File("/sys/devices/system/cpu/online, the package's online CPUs (else SMBIOS type 4 \"Thread Count\")"),
             {"NumberOfLogicalProcessors", "ThreadCount"}},
            {File("/sys/devices/system/cpu/cpu*/cache/index*/size (else SMBIOS type 7)"),
             {"L2CacheSize", "L3CacheSize"}},
            {Rule("3 (Running), 1 (enabled) and \"OK\" for a package with online CPUs (else SMBIOS type 4 "
                  "\"Status\")"),
             {"Availability", "CpuStatus", "Status"}},
            {Library("the kernel's address width for processes (uname machine)"), {"AddressWidth"}},
            {File("/proc/stat, the busy share of the package's CPUs"), {"LoadPercentage"}},
            {File("/sys/devices/system/cpu/cpu*/cpufreq/cpuinfo_max_freq (else SMBIOS type 4 \"Max Speed\")"),
             {"MaxClockSpeed"}},
            {File("/sys/devices/system/cpu/cpu*/cpufreq/scaling_cur_freq (else SMBIOS type 4 \"Current Speed\")"),
             {"CurrentClockSpeed"}},
            {Smbios("type 4 \"Socket Designation\""), {"SocketDesignation"}},
            {Smbios("type 4 \"Serial Number\""), {"SerialNumber"}},
            {Smbios("type 4 \"Asset Tag\""), {"AssetTag"}},
            {Smbios("type 4 \"Part Number\""), {"PartNumber"}},
            {Smbios("type 4 \"Processor Family\""), {"Family"}},
            {Smbios("type 4 \"Processor Upgrade\""), {"UpgradeMethod"}},
            {Smbios("type 4 \"External Clock\""), {"ExtClock"}},
            {Smbios("type 4 \"Voltage\""), {"CurrentVoltage", "VoltageCaps"}},
            {Smbios("type 4 \"Processor Characteristics\""), {"Characteristics"}},
            {None("the kernel and SMBIOS give no cache speeds, unique id or version string in this sense"),
             {"L2CacheSpeed", "L3CacheSpeed", "OtherFamilyDescription", "UniqueId", "Version"}},
        });
    return table;
}

}  // namespace cimv2
