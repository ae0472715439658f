// Where Win32_SystemSlot's values come from: SMBIOS type 9, one per slot.
#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

const SourceTable& Win32_SystemSlotSources() {
    static const SourceTable table(
        "Win32_SystemSlot",
        {
            {Rule("always \"System Slot\""), {"Caption", "Description", "Name"}},
            {Rule("\"System Slot \" and the slot's position among the type 9 structures"), {"Tag"}},
            ClassNameEntry(),
            {Smbios("type 9 \"Slot Designation\""), {"SlotDesignation"}},
            {Smbios("type 9 \"Current Usage\""), {"CurrentUsage"}},
            {Smbios("type 9 \"Slot Data Bus Width\" (parallel widths only)"), {"MaxDataWidth"}},
            {Smbios("type 9 \"Slot ID\""), {"Number"}},
            {Smbios("type 9 \"Bus Number\""), {"BusNumber"}},
            {Smbios("type 9 \"Device/Function Number\""), {"DeviceNumber", "FunctionNumber"}},
            {Smbios("type 9 \"Segment Group Number\""), {"SegmentGroupNumber"}},
            {Smbios("type 9 \"Slot Characteristics 1\" bit 3"), {"Shared"}},
            {Smbios("type 9 \"Slot Characteristics 2\" bits 0 and 1"), {"PMESignal", "SupportsHotPlug"}},
            {Smbios("type 9 \"Slot Characteristics 1\" bits 1 and 2 (5.0 V, 3.3 V)"), {"VccMixedVoltageSupport"}},
            {None("SMBIOS type 9 carries no physical details of the slot beyond its designation"),
             {"ConnectorPinout", "ConnectorType", "HeightAllowed", "LengthAllowed", "Manufacturer", "Model",
              "OtherIdentifyingInfo", "PartNumber", "PoweredOn", "PurposeDescription", "SerialNumber", "SKU",
              "SpecialPurpose", "ThermalRating", "Version", "VppMixedVoltageSupport"}},
        });
    return table;
}

}  // namespace cimv2
