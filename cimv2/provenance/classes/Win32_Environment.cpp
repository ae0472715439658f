// Where Win32_Environment's values come from: pam_env's /etc/environment,
// systemd's environment.d directories and each user's own.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_EnvironmentSources() {
    static const SourceTable table(
        "Win32_Environment",
        {
            {File("/etc/environment, /etc/environment.d/*.conf and ~/.config/environment.d/*.conf: the name"),
             {"Name"}},
            {File("/etc/environment, /etc/environment.d/*.conf and ~/.config/environment.d/*.conf: the value as "
                  "written"),
             {"VariableValue"}},
            {Rule("\"<SYSTEM>\" for the system's files, else the computer's name and the user's"),
             {"UserName", "SystemVariable"}},
            {Rule("the user name, a backslash and the variable's name"), {"Caption", "Description"}},
        });
    return table;
}

}  // namespace cimv2
