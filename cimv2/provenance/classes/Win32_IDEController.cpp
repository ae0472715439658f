// Where Win32_IDEController's values come from: the PCI IDE and SATA
// controllers of the device tree.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_IDEControllerSources() {
    static const SourceTable table(
        "Win32_IDEController",
        Joined(
            {
                ClassNameEntry(),
                ComputerClassEntry(),
                ComputerNameEntry(),
                {File("/sys/bus/pci/devices/*/class: 37 IDE for 0101, 6 ATA/ATAPI for 0106"), {"ProtocolSupported"}},
                {File("/sys/bus/pci/devices/*/ata*, the ports the driver registered (IDE: 4)"),
                 {"MaxNumberControlled"}},
            },
            PciControllerEntries(true)));
    return table;
}

}  // namespace cimv2
