// Where Win32_Bus's values come from: /sys/class/pci_bus, the USB root hubs,
// the I2C adapters and the other buses under /sys/bus.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_BusSources() {
    static const SourceTable table(
        "Win32_Bus",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {Rule("the bus kind's prefix, \"_BUS_\" and its number"), {"DeviceID"}},
            {File("/sys/class/pci_bus, /sys/bus/usb/devices/usb*, /sys/bus/i2c/devices/i2c-*: the bus number"),
             {"BusNum"}},
            {Rule("the bus kind: its Windows interface type and name"), {"BusType", "Name", "Caption", "Description"}},
            {File("/sys/devices, the bridge or controller that provides the bus, in Windows' form"), {"PNPDeviceID"}},
        });
    return table;
}

}  // namespace cimv2
