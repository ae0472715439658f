// Where Win32_VideoController's values come from: the display-class PCI
// functions of the device tree and the DRM cards their drivers made.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_VideoControllerSources() {
    static const SourceTable table(
        "Win32_VideoController",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            DeviceIdEntry(),
            {File("/usr/share/misc/pci.ids device name by the function's ids, else its class name"),
             {"Name", "Caption", "Description", "VideoProcessor"}},
            {File("/usr/share/misc/pci.ids vendor name"), {"AdapterCompatibility"}},
            {File("/sys/bus/pci/devices/*/driver, the bound driver's name"), {"InstalledDisplayDrivers"}},
            {File("/sys/module/*/version, else the kernel release for a driver built into it"), {"DriverVersion"}},
            {File("/sys/bus/pci/devices/*/mem_info_vram_total, else the largest prefetchable BAR of resource"),
             {"AdapterRAM"}},
            {File("/sys/bus/pci/devices/*/class, the display class and programming interface"), {"VideoArchitecture"}},
            {Rule("FALSE: every display-class PCI function drives colour outputs"), {"Monochrome"}},
            {File("/sys/class/graphics/fb* virtual_size and bits_per_pixel while a connector of the card is in use"),
             {"CurrentHorizontalResolution", "CurrentVerticalResolution", "CurrentBitsPerPixel",
              "VideoModeDescription"}},
            {File("/sys/class/drm/card*-*/enabled, else /sys/bus/pci/devices/*/power_state"), {"Availability"}},
            WorkingStatusEntry(),
            {None("Windows driver and palette details with no Linux source"),
             {"AcceleratorCapabilities",
              "AdapterDACType",
              "CapabilityDescriptions",
              "ColorTableEntries",
              "CurrentNumberOfColors",
              "CurrentNumberOfColumns",
              "CurrentNumberOfRows",
              "CurrentRefreshRate",
              "CurrentScanMode",
              "DeviceSpecificPens",
              "DitherType",
              "DriverDate",
              "ICMIntent",
              "ICMMethod",
              "InfFilename",
              "InfSection",
              "MaxMemorySupported",
              "MaxRefreshRate",
              "MinRefreshRate",
              "NumberOfColorPlanes",
              "NumberOfVideoPages",
              "ProtocolSupported",
              "ReservedSystemPaletteEntries",
              "SpecificationVersion",
              "SystemPaletteEntries",
              "VideoMemoryType",
              "VideoMode"}},
        });
    return table;
}

}  // namespace cimv2
