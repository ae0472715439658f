// Where Win32_DisplayConfiguration's values come from: the connected and
// enabled connectors of /sys/class/drm and their current modes.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_DisplayConfigurationSources() {
    static const SourceTable table(
        "Win32_DisplayConfiguration",
        {
            {File("/sys/class/drm, the connector's name"), {"DeviceName"}},
            {File("/usr/share/misc/pci.ids name of the connector's card"), {"Caption", "Description", "SettingID"}},
            {File("/sys/module/*/version of the card's driver, else the kernel release"), {"DriverVersion"}},
            {Library("libdrm: the CRTC's mode (a captured tree: /sys/class/drm/*/modes and the EDID)"),
             {"PelsWidth", "PelsHeight", "DisplayFrequency", "DisplayFlags"}},
            {Library("libdrm: the frame buffer's depth (a captured tree: /sys/class/graphics/fb*/bits_per_pixel)"),
             {"BitsPerPel"}},
            {None("Windows display settings with no Linux source"),
             {"DitherType", "ICMIntent", "ICMMethod", "LogPixels", "SpecificationVersion"}},
        });
    return table;
}

}  // namespace cimv2
