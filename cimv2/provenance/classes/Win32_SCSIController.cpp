// Where Win32_SCSIController's values come from: the PCI SCSI, RAID, SAS and
// NVMe controllers of the device tree.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_SCSIControllerSources() {
    static const SourceTable table(
        "Win32_SCSIController",
        Joined(
            {
                ClassNameEntry(),
                ComputerClassEntry(),
                ComputerNameEntry(),
                {File("/sys/bus/pci/devices/*/driver, the bound driver's name"), {"DriverName"}},
                {File("/sys/bus/pci/devices/*/class, by the storage controller's kind"), {"ProtocolSupported"}},
                {File("/sys/bus/pci/devices/*/revision"), {"HardwareVersion"}},
                {None("sysfs does not say a controller's widths, rates, timeouts or device map"),
                 {"ControllerTimeouts", "DeviceMap", "Index", "MaxDataWidth", "MaxTransferRate", "ProtectionManagement",
                  "SignalCapabilities"}},
            },
            PciControllerEntries(false)));
    return table;
}

}  // namespace cimv2
