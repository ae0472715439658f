// Where Win32_TerminalService's values come from: the remote login
// services as Win32_Service shows them, with logind's sessions.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_TerminalServiceSources() {
    static const SourceTable table(
        "Win32_TerminalService",
        WithBase(
            {
                {Rule("FALSE: system services have no desktop"), {"DesktopInteract"}},
                {File("/lib/systemd/system/{Name} FailureAction=: \"Critical\" when it reboots or powers off, else "
                      "\"Normal\""),
                 {"ErrorControl"}},
                {File("/run/systemd/sessions/* opened by the service's PAM name (closing ones are disconnected)"),
                 {"TotalSessions", "DisconnectedSessions"}},
            },
            Win32_ServiceSources()));
    return table;
}

}  // namespace cimv2
