// Where Win32_LogicalDisk's values come from: /proc/self/mountinfo, statvfs
// and libblkid on the live machine.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_LogicalDiskSources() {
    static const SourceTable table(
        "Win32_LogicalDisk",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/proc/self/mountinfo, the mount point"), {"DeviceID", "Name", "Caption"}},
            {File("/proc/self/mountinfo, the file system type"), {"FileSystem"}},
            {File("/proc/self/mountinfo and /sys/block/*/removable: optical, removable, local, network or RAM disk"),
             {"DriveType", "Description"}},
            {File("/proc/self/mountinfo, a network file system's source"), {"ProviderName"}},
            {Library("libblkid LABEL and UUID of the device (the live machine), else /dev/disk/by-label and "
                     "/dev/disk/by-uuid"),
             {"VolumeName", "VolumeSerialNumber"}},
            {Library("statvfs() of the mount point (the live machine only)"),
             {"Size", "FreeSpace", "BlockSize", "NumberOfBlocks", "MaximumComponentLength"}},
            {File("/proc/self/mountinfo options ro or rw"), {"Access"}},
            {File("/proc/self/mountinfo: the type's quota support and the quota mount options"),
             {"SupportsDiskQuotas", "QuotasDisabled"}},
            {File("/proc/self/mountinfo: btrfs and its compress= option"),
             {"Compressed", "SupportsFileBasedCompression"}},
            {None("Linux keeps no dirty flag or quota rebuild state Windows' way, nor a media or purpose text"),
             {"MediaType", "Purpose", "QuotasIncomplete", "QuotasRebuilding", "VolumeDirty"}},
        });
    return table;
}

}  // namespace cimv2
