// Where Win32_SoundDevice's values come from: the ALSA sound cards and the
// devices their drivers bound.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_SoundDeviceSources() {
    static const SourceTable table(
        "Win32_SoundDevice",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/sys/class/sound/card*/device in Windows' form, else ALSA\\ and /proc/asound/cards' id"),
             {"DeviceID"}},
            DeviceIdEntry({"PNPDeviceID"}),
            {File("/usr/share/misc/pci.ids or usb.ids name of the card's device, else /proc/asound/cards' name"),
             {"Name", "Caption", "Description", "ProductName"}},
            {File("/usr/share/misc/pci.ids or usb.ids vendor name"), {"Manufacturer"}},
            {File("/sys/class/sound/card*/device/power_state"), {"Availability"}},
            {Rule("\"OK\", 0 and FALSE: ALSA lists a card only while its driver runs"),
             {"Status", "ConfigManagerErrorCode", "ConfigManagerUserConfig"}},
            {None("ISA-era facts that Linux does not keep"), {"DMABufferSize", "MPU401Address"}},
        });
    return table;
}

}  // namespace cimv2
