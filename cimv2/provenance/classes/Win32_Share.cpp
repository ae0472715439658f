// Where Win32_Share's values come from: Samba's shares and the NFS server's
// exports.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_ShareSources() {
    static const SourceTable table(
        "Win32_Share",
        {
            {File("/etc/samba/smb.conf section names, else /etc/exports and /etc/exports.d/*.exports directories"),
             {"Name"}},
            {File("/etc/samba/smb.conf path =, else the exported directory"), {"Path"}},
            {File("/etc/samba/smb.conf printable =: a print queue or a disk"), {"Type"}},
            {File("/etc/samba/smb.conf max connections ="), {"AllowMaximum", "MaximumAllowed"}},
            {File("/etc/samba/smb.conf comment =, else the export's clients and options"), {"Description"}},
            {File("/etc/samba/smb.conf comment =, else the share's name"), {"Caption"}},
            {None("Windows no longer fills it either"), {"AccessMask"}},
        });
    return table;
}

}  // namespace cimv2
