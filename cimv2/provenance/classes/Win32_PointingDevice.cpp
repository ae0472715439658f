// Where Win32_PointingDevice's values come from: the mice, touchpads, touch
// screens and pointing sticks among the kernel's input devices.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_PointingDeviceSources() {
    static const SourceTable table(
        "Win32_PointingDevice",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/proc/bus/input/devices Sysfs=, the device the node sits on in Windows' form"),
             {"DeviceID", "PNPDeviceID"}},
            {File("/proc/bus/input/devices Name="), {"Name", "Caption", "Description", "HardwareType"}},
            {File("/usr/share/misc/usb.ids or pci.ids vendor of the device"), {"Manufacturer"}},
            {File("/proc/bus/input/devices B: capability bits"), {"PointingType", "NumberOfButtons"}},
            {File("/proc/bus/input/devices I: Bus="), {"DeviceInterface"}},
            {File("/sys/bus/serio/devices/*/resolution of a PS/2 mouse"), {"Resolution"}},
            {File("/sys/bus/serio/devices/*/rate of a PS/2 mouse"), {"SampleRate"}},
            {Rule("0, \"OK\" and 3 (running): a driver registered it"),
             {"ConfigManagerErrorCode", "Status", "Availability"}},
            {None("Linux keeps no handedness, speed thresholds or Windows setup files"),
             {"DoubleSpeedThreshold", "Handedness", "InfFileName", "InfSection", "QuadSpeedThreshold", "Synch"}},
        });
    return table;
}

}  // namespace cimv2
