// Where Win32_TimeZone's values come from: /etc/localtime's rule (the POSIX
// TZ string at the file's end) and the zone's name.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_TimeZoneSources() {
    static const SourceTable table(
        "Win32_TimeZone",
        {
            {File("/etc/timezone, else the zoneinfo path /etc/localtime links to"), {"SettingID"}},
            {File("/etc/localtime standard offset and the zone's name"), {"Caption", "Description"}},
            {File("/etc/localtime, the TZ rule's standard offset"), {"Bias"}},
            {File("/etc/localtime, the TZ rule's abbreviations"), {"StandardName", "DaylightName"}},
            {Rule("0: standard time is what Bias gives"), {"StandardBias"}},
            {File("/etc/localtime, the TZ rule's daylight shift"), {"DaylightBias"}},
            {File("/etc/localtime, the TZ rule's Mm.w.d/time transitions (0 without daylight time)"),
             {"StandardMonth", "StandardDay", "StandardDayOfWeek", "StandardHour", "StandardMinute", "StandardSecond",
              "StandardMillisecond", "StandardYear", "DaylightMonth", "DaylightDay", "DaylightDayOfWeek",
              "DaylightHour", "DaylightMinute", "DaylightSecond", "DaylightMillisecond", "DaylightYear"}},
        });
    return table;
}

}  // namespace cimv2
