// Where Win32_Service's values come from: the service manager over D-Bus
// (org.freedesktop.systemd1), else the unit files under the root.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_ServiceSources() {
    static const SourceTable table(
        "Win32_Service",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {DBus("org.freedesktop.systemd1 ListUnits/ListUnitFiles, else /lib/systemd/system/*.service: the unit "
                  "name"),
             {"Name"}},
            {Rule("always \"Own Process\": a unit runs processes of its own"), {"ServiceType"}},
            {DBus("org.freedesktop.systemd1 Unit.Description, else the unit file's Description="),
             {"Caption", "Description", "DisplayName"}},
            {DBus("org.freedesktop.systemd1 Service.ExecStart, else the unit file's first ExecStart="), {"PathName"}},
            {DBus("org.freedesktop.systemd1 Service.User, else the unit file's User="), {"StartName"}},
            {DBus("org.freedesktop.systemd1 Unit.UnitFileState, else the enablement links of "
                  "/etc/systemd/system/*.wants"),
             {"StartMode"}},
            {DBus("org.freedesktop.systemd1 Unit.ActiveState and FreezerState"), {"State", "Started", "Status"}},
            {DBus("org.freedesktop.systemd1 Unit.CanStop of a running unit"), {"AcceptStop"}},
            {DBus("org.freedesktop.systemd1 Unit.CanFreeze of a running unit"), {"AcceptPause"}},
            {DBus("org.freedesktop.systemd1 Service.MainPID"), {"ProcessId"}},
            {DBus("org.freedesktop.systemd1 Service.ExecMainStatus and Result"),
             {"ExitCode", "ServiceSpecificExitCode"}},
            {None("Windows service control manager fields with no systemd counterpart"),
             {"CheckPoint", "DelayedAutoStart", "DesktopInteract", "ErrorControl", "TagId", "WaitHint"}},
        });
    return table;
}

}  // namespace cimv2
