// Where Win32_USBController's values come from: the PCI USB host
// controllers of the device tree.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_USBControllerSources() {
    static const SourceTable table("Win32_USBController",
                                   Joined(
                                       {
                                           ClassNameEntry(),
                                           ComputerClassEntry(),
                                           ComputerNameEntry(),
                                           {Rule("16 (Universal Serial Bus)"), {"ProtocolSupported"}},
                                       },
                                       PciControllerEntries(true)));
    return table;
}

}  // namespace cimv2
