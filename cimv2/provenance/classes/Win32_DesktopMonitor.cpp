// Where Win32_DesktopMonitor's values come from: the connected connectors of
// /sys/class/drm and the monitors' EDIDs.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_DesktopMonitorSources() {
    static const SourceTable table(
        "Win32_DesktopMonitor",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {Rule("\"DesktopMonitor\" and the monitor's number, from 1"), {"DeviceID"}},
            {File("/sys/class/drm/*/edid, the monitor name descriptor"),
             {"Name", "Caption", "Description", "MonitorType"}},
            {File("/sys/class/drm/*/edid manufacturer ID, named by /usr/share/hwdata/pnp.ids"),
             {"MonitorManufacturer"}},
            {File("/sys/class/drm/*/edid manufacturer ID and product code, and the connector's name"), {"PNPDeviceID"}},
            {Library("libdrm: the connector's current mode (a captured tree: /sys/class/drm/*/modes)"),
             {"ScreenWidth", "ScreenHeight"}},
            {File("/sys/class/drm/*/edid image size, over the current mode"),
             {"PixelsPerXLogicalInch", "PixelsPerYLogicalInch"}},
            {File("/sys/class/drm/*/edid range limits' maximum pixel clock"), {"Bandwidth"}},
            {File("/sys/class/drm/*/dpms and enabled"), {"Availability"}},
            {File("/sys/class/drm/*/edid feature byte, the DPMS modes"), {"PowerManagementSupported"}},
            {Rule("0 and FALSE: a connector exists only while its driver runs"),
             {"ConfigManagerErrorCode", "ConfigManagerUserConfig"}},
            {File("/sys/class/drm/*/edid: \"Degraded\", why and 13 when it could not be read whole"),
             {"Status", "ErrorDescription", "LastErrorCode"}},
            {None("neither EDID nor DRM says the display type"), {"DisplayType"}},
        });
    return table;
}

}  // namespace cimv2
