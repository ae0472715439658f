// Where Win32_Keyboard's values come from: the full keyboards among the
// kernel's input devices and the system's keyboard configuration.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_KeyboardSources() {
    static const SourceTable table(
        "Win32_Keyboard",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/proc/bus/input/devices Sysfs=, the device the keyboard sits on in Windows' form"),
             {"DeviceID", "PNPDeviceID"}},
            {File("/proc/bus/input/devices Name="), {"Name", "Caption", "Description"}},
            {File("/etc/default/keyboard XKBLAYOUT and XKBVARIANT, else /etc/vconsole.conf"), {"Layout"}},
            {File("/proc/bus/input/devices B: KEY=, the F1 to F12 bits"), {"NumberOfFunctionKeys"}},
            {Rule("0, \"OK\" and 3 (running): a driver registered it"),
             {"ConfigManagerErrorCode", "Status", "Availability"}},
            {None("Linux keeps no keyboard password"), {"Password"}},
        });
    return table;
}

}  // namespace cimv2
