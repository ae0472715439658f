// Where Win32_UserAccount's values come from: the account database (NSS)
// and shadow(5).
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_UserAccountSources() {
    static const SourceTable table(
        "Win32_UserAccount",
        {
            {Nss("getpwent(): the login name (a captured tree's /etc/passwd)"), {"Name"}},
            ComputerNameEntry({"Domain"}),
            {Rule("the domain, a backslash and the name"), {"Caption"}},
            {Nss("getpwent(): the first field of the GECOS text"), {"FullName"}},
            {Nss("getpwent(): the user id, as S-1-22-1-<uid>"), {"SID"}},
            {Rule("always 1 (a user) and 512 (a normal account)"), {"SIDType", "AccountType"}},
            {File("/etc/passwd, whether it lists the account"), {"LocalAccount"}},
            {File("/etc/shadow (root only): the password field's lock"), {"Lockout"}},
            {File("/etc/shadow (root only): the expiry day"), {"Disabled"}},
            {File("/etc/shadow (root only): the maximum password age"), {"PasswordExpires"}},
            {File("/etc/shadow (root only): an empty password field"), {"PasswordRequired"}},
            {File("/etc/shadow (root only): the minimum and maximum ages"), {"PasswordChangeable"}},
            {None("Unix accounts carry no description"), {"Description"}},
        });
    return table;
}

}  // namespace cimv2
