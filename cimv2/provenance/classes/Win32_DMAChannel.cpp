// Where Win32_DMAChannel's values come from: /proc/dma.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_DMAChannelSources() {
    static const SourceTable table(
        "Win32_DMAChannel",
        {
            ClassNameEntry(),
            ComputerClassEntry({"CSCreationClassName"}),
            ComputerNameEntry({"CSName"}),
            {File("/proc/dma, the channel number"), {"DMAChannel", "Name", "Caption"}},
            {File("/proc/dma, the driver holding the channel"), {"Description"}},
            {Rule("4 (Running): a listed channel is held"), {"Availability"}},
            {None("the kernel gives the channel and its owner only, no transfer modes, timings or widths"),
             {"AddressSize", "BurstMode", "ByteMode", "ChannelTiming", "MaxTransferSize", "Port", "TypeCTiming",
              "WordMode"}},
        });
    return table;
}

}  // namespace cimv2
