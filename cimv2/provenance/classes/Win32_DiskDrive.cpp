// Where Win32_DiskDrive's values come from: the disks of /sys/block.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_DiskDriveSources() {
    static const SourceTable table(
        "Win32_DiskDrive",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/sys/block, the disk's place in name order"), {"Index", "DeviceID", "Name"}},
            DeviceIdEntry({"PNPDeviceID"}),
            {File("/sys/block/*/device/model (NVMe identify, MMC name)"), {"Model"}},
            {File("/sys/block/*/device/model, else the device's name from pci.ids"), {"Caption", "Description"}},
            {File("/sys/block/*/device/vendor, else the device's PCI vendor"), {"Manufacturer"}},
            {File("/sys/block/*/device/serial, else /sys/block/*/device/vpd_pg80"), {"SerialNumber"}},
            {File("/sys/block/*/device/rev (NVMe firmware_rev, MMC fwrev)"), {"FirmwareRevision"}},
            {File("/sys/block/*/device, the bus the device hangs off"), {"InterfaceType"}},
            {File("/sys/block/*/removable and the bus"), {"MediaType"}},
            {File("/sys/block/*/size"), {"Size", "TotalSectors", "MediaLoaded"}},
            {File("/sys/block/*/queue/logical_block_size"), {"BytesPerSector"}},
            {Rule("the class's BIOS translation: 255 heads, 63 sectors per track, whole cylinders of the size"),
             {"TotalHeads", "TracksPerCylinder", "SectorsPerTrack", "TotalCylinders", "TotalTracks"}},
            {File("/sys/block/*/*, the partitions the kernel knows"), {"Partitions"}},
            {Library("libblkid: the MBR disk signature (the live machine, with the right to open the disk)"),
             {"Signature"}},
            {File("/sys/block/*/device, the SCSI address host:channel:target:lun"),
             {"SCSIPort", "SCSIBus", "SCSITargetId", "SCSILogicalUnit"}},
            {File("/sys/block/*/ro and removable"), {"Capabilities", "CapabilityDescriptions"}},
            {Rule("\"OK\" and 0: a block device exists only with its driver bound"),
             {"Status", "ConfigManagerErrorCode"}},
            {None("the kernel reports no block size limits, media counts or cleaning needs"),
             {"DefaultBlockSize", "MaxBlockSize", "MaxMediaSize", "MinBlockSize", "NeedsCleaning",
              "NumberOfMediaSupported"}},
        });
    return table;
}

}  // namespace cimv2
