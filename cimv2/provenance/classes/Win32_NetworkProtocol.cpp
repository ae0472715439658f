// Where Win32_NetworkProtocol's values come from: /proc/net/protocols and
// what each protocol guarantees by its RFC.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_NetworkProtocolSources() {
    static const SourceTable table(
        "Win32_NetworkProtocol",
        {
            {File("/proc/net/protocols, the first column"), {"Name"}},
            {Rule("the protocol's description"), {"Caption", "Description"}},
            {Rule("what the protocol guarantees by its RFC and socket type"),
             {"ConnectionlessService", "GuaranteesDelivery", "GuaranteesSequencing", "MessageOriented",
              "PseudoStreamOriented", "SupportsBroadcasting", "SupportsMulticasting", "SupportsEncryption",
              "SupportsQualityofService", "SupportsGuaranteedBandwidth", "SupportsConnectData",
              "SupportsDisconnectData", "SupportsFragmentation", "SupportsGracefulClosing", "SupportsExpeditedData"}},
            {Rule("0 for byte streams, else the largest payload of one IP datagram"), {"MaximumMessageSize"}},
            {Rule("the size of the protocol's socket address"), {"MinimumAddressSize", "MaximumAddressSize"}},
            {Rule("\"OK\": the kernel offers it"), {"Status"}},
        });
    return table;
}

}  // namespace cimv2
