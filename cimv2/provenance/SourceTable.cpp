#include "cimv2/provenance/SourceTable.h"

namespace cimv2 {

std::string_view KindName(SourceKind kind) {
    switch (kind) {
        case SourceKind::File:
            return "file";
        case SourceKind::Smbios:
            return "SMBIOS";
        case SourceKind::DBus:
            return "D-Bus";
        case SourceKind::Ipp:
            return "IPP";
        case SourceKind::Nss:
            return "NSS";
        case SourceKind::Library:
            return "library";
        case SourceKind::Rule:
            return "rule";
        case SourceKind::None:
            return "none";
    }
    return "none";
}

const PropertySource* SourceTable::Own(std::string_view property) const {
    for (const SourceEntry& entry : FEntries)
        for (const std::string& name : entry.properties)
            if (EqualsNoCase(name, property)) return &entry.source;
    return nullptr;
}

std::vector<SourceEntry> PciControllerEntries(bool powerManagement) {
    std::vector<SourceEntry> entries = {
        DeviceIdEntry(),
        {File("/usr/share/misc/pci.ids device name by the function's ids, else its class name"),
         {"Name", "Caption", "Description"}},
        {File("/usr/share/misc/pci.ids vendor name"), {"Manufacturer"}},
        {File("/sys/bus/pci/devices/*/power_state"), {"Availability"}},
        WorkingStatusEntry(),
        {Rule("FALSE: the kernel and firmware assign a PCI function's resources"), {"ConfigManagerUserConfig"}},
    };
    if (powerManagement)
        entries.push_back({File("/sys/bus/pci/devices/*/power/control: \"auto\" allows runtime power management"),
                           {"PowerManagementSupported"}});
    return entries;
}

std::vector<SourceEntry> Joined(std::vector<SourceEntry> a, const std::vector<SourceEntry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<SourceEntry> WithBase(std::vector<SourceEntry> own, const SourceTable& base) {
    const SourceTable named("", own);
    for (const SourceEntry& entry : base.Entries()) {
        SourceEntry inherited{entry.source, {}};
        for (const std::string& name : entry.properties)
            if (!named.Own(name)) inherited.properties.push_back(name);
        if (!inherited.properties.empty()) own.push_back(std::move(inherited));
    }
    return own;
}

const std::vector<SourceEntry>& CommonAbsences() {
    static const std::vector<SourceEntry> absences = {
        {None("Linux records no installation date for it"), {"InstallDate"}},
        {None("Linux keeps no health state of this kind for it"), {"Status", "StatusInfo"}},
        {None("Windows power management's view; Linux's runtime power states are not mapped"),
         {"PowerManagementCapabilities", "PowerManagementSupported"}},
        {None("the kernel keeps no last error of a device"),
         {"ErrorCleared", "ErrorDescription", "LastErrorCode", "ErrorMethodology"}},
        {None("a Windows Device Manager setting"), {"ConfigManagerErrorCode", "ConfigManagerUserConfig"}},
        {None("Linux keeps no availability state of this kind for it"), {"Availability"}},
        {None("the kernel keeps no time of a device's last reset"), {"TimeOfLastReset"}},
        {None("Windows' device identifier; this device has no Plug and Play node on Linux"), {"PNPDeviceID"}},
        {None("a Windows lock of the device; Linux has none"), {"IsLocked"}},
        {None("not reported by the kernel for this device"), {"MaxNumberControlled", "CompressionMethod"}},
    };
    return absences;
}

const SourceTable* FindSourceTable(std::string_view className) {
#define SYSQUILL_SOURCES_ENTRY(Name) &Name##Sources,
    static const SourceTable& (*const tables[])() = {
        SYSQUILL_CLASS_LIST(SYSQUILL_SOURCES_ENTRY, SYSQUILL_SOURCES_ENTRY)};
#undef SYSQUILL_SOURCES_ENTRY
    for (auto table : tables)
        if (EqualsNoCase(table().ClassName(), className)) return &table();
    return nullptr;
}

const PropertySource* FindSource(std::string_view className, std::string_view property) {
    const SourceTable* table = FindSourceTable(className);
    if (!table) return nullptr;
    if (const PropertySource* own = table->Own(property)) return own;
    for (const SourceEntry& entry : CommonAbsences())
        for (const std::string& name : entry.properties)
            if (EqualsNoCase(name, property)) return &entry.source;
    return nullptr;
}

}  // namespace cimv2
