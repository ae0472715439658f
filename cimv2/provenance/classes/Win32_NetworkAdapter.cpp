// Where Win32_NetworkAdapter's values come from: the interfaces of
// /sys/class/net and, on the running machine, ethtool's settings.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_NetworkAdapterSources() {
    static const SourceTable table(
        "Win32_NetworkAdapter",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/sys/class/net/*/ifindex"), {"DeviceID", "Index", "InterfaceIndex"}},
            {File("/sys/class/net, the interface's name"), {"NetConnectionID"}},
            {File("/usr/share/misc/pci.ids or usb.ids name of /sys/class/net/{NetConnectionID}/device, else the "
                  "interface's name"),
             {"Name", "ProductName", "Caption", "Description"}},
            {File("/usr/share/misc/pci.ids or usb.ids vendor of /sys/class/net/{NetConnectionID}/device"),
             {"Manufacturer"}},
            DeviceIdEntry({"PNPDeviceID"}),
            {File("/sys/class/net/{NetConnectionID}/device/driver"), {"ServiceName"}},
            {File("/sys/class/net/{NetConnectionID}/device, whether the link is there"), {"PhysicalAdapter"}},
            {Rule("TRUE: the kernel lists the interface"), {"Installed"}},
            {File("/sys/class/net/{NetConnectionID}/address"), {"MACAddress"}},
            {File("/sys/class/net/{NetConnectionID}/address while addr_assign_type is 0"), {"PermanentAddress"}},
            {File("/sys/class/net/{NetConnectionID}/type"), {"AdapterType", "AdapterTypeID"}},
            {File("/sys/class/net/{NetConnectionID}/flags IFF_UP"), {"NetEnabled", "Availability"}},
            {File("/sys/class/net/{NetConnectionID}/operstate and carrier"), {"NetConnectionStatus"}},
            {File("/sys/class/net/{NetConnectionID}/speed"), {"Speed"}},
            {Library("ethtool ETHTOOL_GLINKSETTINGS (the running machine only)"), {"AutoSense", "MaxSpeed"}},
            {Rule("\"OK\" and 0: an interface exists only with its driver"), {"Status", "ConfigManagerErrorCode"}},
            {None("the class leaves addresses to the adapter configuration; Linux has no connection GUID"),
             {"GUID", "NetworkAddresses"}},
        });
    return table;
}

}  // namespace cimv2
