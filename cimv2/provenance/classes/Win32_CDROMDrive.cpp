// Where Win32_CDROMDrive's values come from: the optical drives of
// /sys/block, /proc/sys/dev/cdrom/info and the disc's mount.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_CDROMDriveSources() {
    static const SourceTable table(
        "Win32_CDROMDrive",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            DeviceIdEntry(),
            {File("/sys/block/sr*/device/vendor and model"), {"Name", "Caption", "Description"}},
            {File("/sys/block/sr*/device/vendor"), {"Manufacturer"}},
            {File("/sys/block/sr*/device/rev"), {"RevisionLevel", "MfrAssignedRevisionLevel"}},
            {File("/sys/block/sr*/device/vpd_pg80"), {"SerialNumber"}},
            {File("/sys/block/sr*/device, the SCSI address host:channel:target:lun"),
             {"SCSIPort", "SCSIBus", "SCSITargetId", "SCSILogicalUnit"}},
            {File("/proc/sys/dev/cdrom/info, what the drive reads and writes"),
             {"MediaType", "Capabilities", "CapabilityDescriptions"}},
            {File("/proc/sys/dev/cdrom/info drive speed"), {"TransferRate"}},
            {File("/sys/block/sr*/size"), {"MediaLoaded", "Size"}},
            {File("/proc/self/mountinfo, where the disc is mounted"), {"Drive", "Id"}},
            {Library("libblkid LABEL and UUID of the disc (the live machine)"), {"VolumeName", "VolumeSerialNumber"}},
            {Rule("\"OK\" and 0: a block device exists only with its driver bound"),
             {"Status", "ConfigManagerErrorCode"}},
            {None("the kernel reports no file system flags, block size limits, media counts or cleaning needs"),
             {"DefaultBlockSize", "DriveIntegrity", "FileSystemFlags", "FileSystemFlagsEx", "MaxBlockSize",
              "MaximumComponentLength", "MaxMediaSize", "MinBlockSize", "NeedsCleaning", "NumberOfMediaSupported"}},
        });
    return table;
}

}  // namespace cimv2
