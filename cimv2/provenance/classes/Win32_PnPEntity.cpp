// Where Win32_PnPEntity's values come from: every device of the hardware
// buses in sysfs, named from pci.ids, usb.ids and the devices' own strings.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_PnPEntitySources() {
    static const SourceTable table(
        "Win32_PnPEntity",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            DeviceIdEntry(),
            {File("/usr/share/misc/pci.ids or usb.ids by the device's ids, or its own product string"),
             {"Name", "Caption", "Description"}},
            {File("/usr/share/misc/pci.ids or usb.ids by the vendor id, or its own manufacturer string"),
             {"Manufacturer"}},
            {File("/sys/devices/*/class (the device class code), as Windows' setup class"), {"PNPClass", "ClassGuid"}},
            {File("/sys/devices/*/modalias and ids, as Windows' hardware and compatible ids"),
             {"HardwareID", "CompatibleID"}},
            {File("/sys/devices/*/driver, the bound driver's name"), {"Service"}},
            {Rule("TRUE: sysfs lists attached devices only"), {"Present"}},
            WorkingStatusEntry(),
        });
    return table;
}

}  // namespace cimv2
