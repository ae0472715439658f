// Where Win32_Battery's values come from: the system batteries of
// /sys/class/power_supply.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_BatterySources() {
    static const SourceTable table(
        "Win32_Battery",
        {
            ClassNameEntry(),
            ComputerClassEntry(),
            ComputerNameEntry(),
            {File("/sys/class/power_supply, the supply's name"), {"DeviceID"}},
            {File("/sys/class/power_supply/{DeviceID}/model_name, else the supply's name"),
             {"Name", "Caption", "Description"}},
            DeviceIdEntry({"PNPDeviceID"}),
            {File("/sys/class/power_supply/{DeviceID}/capacity"), {"EstimatedChargeRemaining"}},
            {File("/sys/class/power_supply/{DeviceID}/status and capacity_level"), {"BatteryStatus"}},
            {File("/sys/class/power_supply/{DeviceID}/technology"), {"Chemistry"}},
            {File("/sys/class/power_supply/{DeviceID}/energy_full_design (or charge_full_design times "
                  "voltage_min_design)"),
             {"DesignCapacity"}},
            {File("/sys/class/power_supply/{DeviceID}/energy_full (or charge_full times voltage_min_design)"),
             {"FullChargeCapacity"}},
            {File("/sys/class/power_supply/{DeviceID}/voltage_min_design"), {"DesignVoltage"}},
            {File("/sys/class/power_supply/{DeviceID}/time_to_empty_now, else energy_now over power_now"),
             {"EstimatedRunTime"}},
            {File("/sys/class/power_supply/{DeviceID}/time_to_full_now, else the missing energy over the power"),
             {"TimeToFullCharge"}},
            {File("/sys/class/power_supply/{DeviceID}/health"), {"Status"}},
            {Rule("3 (running): the battery is present"), {"Availability"}},
            {Rule("0: a supply exists only while its driver runs"), {"ConfigManagerErrorCode"}},
            {None("sysfs keeps no recharge times, expected life or Smart Battery version"),
             {"BatteryRechargeTime", "ExpectedBatteryLife", "ExpectedLife", "MaxRechargeTime", "SmartBatteryVersion",
              "TimeOnBattery"}},
        });
    return table;
}

}  // namespace cimv2
