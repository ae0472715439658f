// Where Win32_InstalledWin32Program's values come from: dpkg's status
// database, the system's Flatpak installation and snaps.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_InstalledWin32ProgramSources() {
    static const SourceTable table(
        "Win32_InstalledWin32Program",
        {
            {File("/var/lib/dpkg/status Package (Flatpak: the application id; snaps: the snap's name)"), {"Name"}},
            {Rule("\"dpkg:NAME:ARCH\", \"flatpak:ID/ARCH/BRANCH\" or \"snap:NAME\""), {"ProgramId"}},
            {File("/var/lib/dpkg/status Maintainer's name (Flatpak: the remote it came from)"), {"Vendor"}},
            {File("/var/lib/dpkg/status Version (Flatpak: its metainfo's latest release)"), {"Version"}},
            {None("no package format records a language; the MSI codes are Windows Installer's"),
             {"Language", "MsiPackageCode", "MsiProductCode"}},
        });
    return table;
}

}  // namespace cimv2
