// Where Win32_BootConfiguration's values come from: the boot entry the
// running kernel came from.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_BootConfigurationSources() {
    static const SourceTable table(
        "Win32_BootConfiguration",
        {
            {File("/sys/firmware/efi/efivars BootCurrent and its Boot#### description, else /proc/cmdline "
                  "BOOT_IMAGE="),
             {"Name", "Caption"}},
            {File("/proc/cmdline"), {"Description"}},
            {File("/boot/grub/grub.cfg or systemd-boot's loader.conf"), {"ConfigurationPath"}},
            {File("/boot"), {"BootDirectory"}},
            {File("/run"), {"ScratchDirectory"}},
            {File("/etc/environment TMPDIR, else /tmp"), {"TempDirectory"}},
            {None("Linux has no drive letters and no setting id for the boot entry"), {"LastDrive", "SettingID"}},
        });
    return table;
}

}  // namespace cimv2
