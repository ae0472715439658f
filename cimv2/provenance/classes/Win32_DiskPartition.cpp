// Where Win32_DiskPartition's values come from: the partitions of
// /sys/block and, on the live machine, the partition table through libblkid.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_DiskPartitionSources() {
    static const SourceTable table(
        "Win32_DiskPartition",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {Rule("the disk's Index in Win32_DiskDrive"), {"DiskIndex"}},
            {File("/sys/block/*/*/partition, the partition's place on its disk"),
             {"Index", "DeviceID", "Name", "Caption"}},
            {File("/sys/block/*/*/start"), {"StartingOffset"}},
            {File("/sys/block/*/*/size"), {"Size", "NumberOfBlocks"}},
            {File("/sys/block/*/queue/logical_block_size"), {"BlockSize"}},
            {File("/sys/block/*/*/ro"), {"Access"}},
            {Library("libblkid: the partition table's type of the entry (the live machine, with the right to open "
                     "the disk)"),
             {"Type", "Description"}},
            {Library("libblkid: the partition table's entry (the live machine, with the right to open the disk)"),
             {"PrimaryPartition", "BootPartition", "Bootable", "HiddenSectors"}},
            {None("Linux keeps no purpose text and no rewrite flag for a partition"), {"Purpose", "RewritePartition"}},
        });
    return table;
}

}  // namespace cimv2
