// Where Win32_Group's values come from: the group database (NSS).
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_GroupSources() {
    static const SourceTable table("Win32_Group",
                                   {
                                       {Nss("getgrent(): the group's name (a captured tree's /etc/group)"), {"Name"}},
                                       ComputerNameEntry({"Domain"}),
                                       {Rule("the domain, a backslash and the name"), {"Caption"}},
                                       {Nss("getgrent(): the group id, as S-1-22-2-<gid>"), {"SID"}},
                                       {Rule("always 2 (a group)"), {"SIDType"}},
                                       {File("/etc/group, whether it lists the group"), {"LocalAccount"}},
                                       {None("Unix groups carry no description"), {"Description"}},
                                   });
    return table;
}

}  // namespace cimv2
