// Where Win32_StartupCommand's values come from: XDG autostart entries and
// the @reboot lines of crontabs.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_StartupCommandSources() {
    static const SourceTable table(
        "Win32_StartupCommand",
        {
            {File("/etc/xdg/autostart/*.desktop and ~/.config/autostart Name=, or a crontab @reboot line's program"),
             {"Name", "Caption"}},
            {File("/etc/xdg/autostart/*.desktop Comment="), {"Description"}},
            {File("/etc/xdg/autostart/*.desktop Exec=, or the crontab @reboot line's command"), {"Command"}},
            {Rule("the autostart directory or the crontab's path"), {"Location"}},
            {Rule("\"Public\" for the system's entries, else the computer's name and the user's"), {"User"}},
            {Nss("getpwnam(): the user's id, as S-1-22-1-<uid>"), {"UserSID"}},
            {None("autostart entries have no setting id"), {"SettingID"}},
        });
    return table;
}

}  // namespace cimv2
