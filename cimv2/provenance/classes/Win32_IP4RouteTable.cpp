// Where Win32_IP4RouteTable's values come from: the main routing table over
// rtnetlink on the live machine, /proc/net/route in a captured tree.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_IP4RouteTableSources() {
    static const SourceTable table(
        "Win32_IP4RouteTable",
        {
            {Library("rtnetlink RTM_GETROUTE, else /proc/net/route: the destination"),
             {"Destination", "Name", "Caption", "Description"}},
            {Library("rtnetlink RTM_GETROUTE, else /proc/net/route: the mask"), {"Mask"}},
            {Library("rtnetlink RTM_GETROUTE, else /proc/net/route: the gateway"), {"NextHop"}},
            {Library("rtnetlink RTA_OIF, else /sys/class/net/<iface>/ifindex"), {"InterfaceIndex"}},
            {Library("rtnetlink RTA_PRIORITY, else /proc/net/route Metric"), {"Metric1"}},
            {Rule("-1: the class's value for a metric that is not used"), {"Metric2", "Metric3", "Metric4", "Metric5"}},
            {Library("rtnetlink route type and flags, else /proc/net/route Flags"), {"Type"}},
            {Library("rtnetlink rtm_protocol (the live machine only)"), {"Protocol"}},
            {Rule("\"0.0\": no routing MIB names the route"), {"Information"}},
            {None("the kernel keeps no time of last update for a route"), {"Age"}},
        });
    return table;
}

}  // namespace cimv2
