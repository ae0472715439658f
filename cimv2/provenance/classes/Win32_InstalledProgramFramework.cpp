// Where Win32_InstalledProgramFramework's values come from: dpkg's
// dependencies on runtime packages and Flatpak applications' runtimes.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_InstalledProgramFrameworkSources() {
    static const SourceTable table(
        "Win32_InstalledProgramFramework",
        {
            {Rule("the program, as Win32_InstalledWin32Program names it"), {"ProgramId"}},
            {File("/var/lib/dpkg/status Depends and Pre-Depends naming a runtime package (Flatpak: the runtime of "
                  "its metadata)"),
             {"FrameworkName"}},
            {File("/var/lib/dpkg/status, the runtime's Maintainer (Flatpak: its remote)"), {"FrameworkPublisher"}},
            {File("/var/lib/dpkg/status, the dependency's version constraint (Flatpak: the runtime branch)"),
             {"FrameworkVersion"}},
            {File("/var/lib/dpkg/status, the runtime's installed Version"), {"FrameworkVersionActual"}},
            {Rule("FALSE: these runtimes are shared system packages"), {"IsPrivate"}},
        });
    return table;
}

}  // namespace cimv2
