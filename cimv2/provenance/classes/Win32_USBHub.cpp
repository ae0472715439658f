// Where Win32_USBHub's values come from: the hubs among the USB devices of
// /sys/bus/usb/devices.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_USBHubSources() {
    static const SourceTable table(
        "Win32_USBHub", {
                            ClassNameEntry(),
                            ComputerClassEntry(),
                            ComputerNameEntry(),
                            DeviceIdEntry(),
                            {File("/usr/share/misc/usb.ids product name, else /sys/bus/usb/devices/*/product"),
                             {"Name", "Caption", "Description"}},
                            {File("/sys/bus/usb/devices/*/version"), {"USBVersion"}},
                            {File("/sys/bus/usb/devices/*/maxchild"), {"NumberOfPorts"}},
                            {File("/sys/bus/usb/devices/*/bNumConfigurations"), {"NumberOfConfigs"}},
                            {File("/sys/bus/usb/devices/*/bConfigurationValue"), {"CurrentConfigValue"}},
                            {File("/sys/bus/usb/devices/*/bDeviceClass, bDeviceSubClass and bDeviceProtocol"),
                             {"ClassCode", "SubclassCode", "ProtocolCode"}},
                            WorkingStatusEntry(),
                            {Rule("FALSE: the kernel configures a hub itself"), {"ConfigManagerUserConfig"}},
                            {File("/sys/bus/usb/devices/*/power/control: \"auto\" allows runtime suspend"),
                             {"PowerManagementSupported"}},
                            {None("sysfs does not say a hub's alternate settings or whether its ports switch together"),
                             {"CurrentAlternateSettings", "GangSwitched"}},
                        });
    return table;
}

}  // namespace cimv2
