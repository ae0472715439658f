// Where Win32_SystemDriver's values come from: /proc/modules, /sys/module and
// libkmod over /lib/modules/RELEASE.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_SystemDriverSources() {
    static const SourceTable table(
        "Win32_SystemDriver",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/proc/modules, or a /sys/module entry without initstate (built in)"), {"Name"}},
            {Library("libkmod: the module's modinfo description (else its name)"), {"DisplayName", "Caption"}},
            {Library("libkmod: the module's modinfo description"), {"Description"}},
            {Library("libkmod: the module file of modules.dep; built in: the kernel image of /proc/cmdline "
                     "BOOT_IMAGE="),
             {"PathName"}},
            {Rule("always \"Kernel Driver\""), {"ServiceType"}},
            {Rule("\"/sys/module/\" and the module's name"), {"StartName"}},
            {Rule("constants of a kernel driver: no pause, no desktop, \"Normal\" error control, exit codes 0"),
             {"AcceptPause", "DesktopInteract", "ErrorControl", "ExitCode", "ServiceSpecificExitCode"}},
            {File("/etc/modules-load.d, /etc/modules and /proc/cmdline modules-load=: \"System\", else \"Manual\"; "
                  "\"Boot\" built in"),
             {"StartMode"}},
            {File("/sys/module/{Name}/initstate"), {"Started", "State", "Status"}},
            {File("/proc/modules use count and holders"), {"AcceptStop"}},
            {File("/proc/modules, the load order"), {"TagId"}},
        });
    return table;
}

}  // namespace cimv2
