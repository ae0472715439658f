// Where Win32_CodecFile's values come from: the GStreamer codec plugins and
// FFmpeg's libavcodec on disk, and the dpkg packages that own them.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_CodecFileSources() {
    static const SourceTable table(
        "Win32_CodecFile",
        {
            ClassNameEntry(),
            ComputerClassEntry({"CSCreationClassName"}),
            ComputerNameEntry({"CSName"}),
            {File("/usr/lib/*/gstreamer-1.0/libgst*.so and /usr/lib/*/libavcodec.so.*, the file's path"),
             {"Name", "Caption", "Description", "Path", "FileName", "Extension"}},
            {Rule("always \"Shared Library\""), {"FileType"}},
            {Rule("\"Audio\" or \"Video\" by the plugin"), {"Group"}},
            {Library("stat(): the file's size"), {"FileSize"}},
            {Library("stat(): the mode's bits for other users"), {"AccessMask", "Readable", "Writeable"}},
            {Rule("the name starts with \".\""), {"Hidden"}},
            {File("/proc/self/mounts, the type of the mount holding the file"), {"FSName"}},
            {Rule("always \"Win32_FileSystem\" beside FSName"), {"FSCreationClassName"}},
            {File("/var/lib/dpkg/info/PACKAGE.list owner's Version of /var/lib/dpkg/status"), {"Version"}},
            {File("/var/lib/dpkg/info/PACKAGE.list owner's Maintainer of /var/lib/dpkg/status"), {"Manufacturer"}},
            {None("Windows file attributes, drive letters and 8.3 names have no counterpart"),
             {"Archive", "Compressed", "CreationDate", "Drive", "EightDotThreeFileName", "Encrypted",
              "EncryptionMethod", "InUseCount", "LastAccessed", "LastModified", "System"}},
        });
    return table;
}

}  // namespace cimv2
