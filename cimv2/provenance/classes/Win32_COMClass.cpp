// Where Win32_COMClass's values come from: D-Bus's activatable services.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_COMClassSources() {
    static const SourceTable table(
        "Win32_COMClass",
        {
            {File("/usr/share/dbus-1/system-services/*.service and /usr/share/dbus-1/services/*.service, the "
                  "file's path"),
             {"ComponentId"}},
            {File("/usr/share/dbus-1/services/*.service [D-BUS Service] Name="), {"Name", "Caption"}},
            {File("/usr/share/applications/NAME.desktop Comment= or Name=, else the service's Exec="), {"Description"}},
        });
    return table;
}

}  // namespace cimv2
