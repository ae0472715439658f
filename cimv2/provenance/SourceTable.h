#pragma once
// Where each property's value comes from on Linux: a file and its field, an
// SMBIOS structure, a D-Bus property, a print server attribute, the account
// database, a library call, a rule over other values, or no counterpart at
// all (with the reason). Kept beside the schemas as data, so the query
// tool, the window and the reference all say the same.
#include <string>
#include <string_view>
#include <vector>

#include "cimv2/provider/Classes.h"

namespace cimv2 {

enum class SourceKind : uint8_t {
    File,     // text: a path ({Property} stands for that property's value, * for any name), then the field
    Smbios,   // text: the structure type and field, as the SMBIOS specification names them
    DBus,     // text: the service, then the object's property
    Ipp,      // text: the print server's attribute
    Nss,      // text: the account database and its field
    Library,  // text: the library or system call, then what it is asked
    Rule,     // text: how the value follows from others, or the constant it always is
    None,     // text: why Linux has no counterpart
};

// "file", "SMBIOS", "D-Bus", ...: how the reference and --explain name a kind.
std::string_view KindName(SourceKind kind);

struct PropertySource {
    SourceKind kind = SourceKind::None;
    std::string text;
};

// One source shared by the properties named.
struct SourceEntry {
    PropertySource source;
    std::vector<std::string> properties;
};

class SourceTable {
public:
    SourceTable(std::string className, std::vector<SourceEntry> entries)
        : FClassName(std::move(className)), FEntries(std::move(entries)) {}
    const std::string& ClassName() const { return FClassName; }
    const std::vector<SourceEntry>& Entries() const { return FEntries; }
    // The class's own entry for a property (letter case aside); null when none.
    const PropertySource* Own(std::string_view property) const;

private:
    std::string FClassName;
    std::vector<SourceEntry> FEntries;
};

// The table of a served class; null for a class that is not served.
const SourceTable* FindSourceTable(std::string_view className);
// The source of one property: the class's own entry, else what every class
// that leaves it empty says of it (a Windows-only property of a CIM base
// class). Null when neither knows the property.
const PropertySource* FindSource(std::string_view className, std::string_view property);
// The base class properties that no class on Linux fills unless its own
// table says otherwise, with the reason.
const std::vector<SourceEntry>& CommonAbsences();

// Shorthands for the class tables.
inline PropertySource File(std::string text) { return {SourceKind::File, std::move(text)}; }
inline PropertySource Smbios(std::string text) { return {SourceKind::Smbios, std::move(text)}; }
inline PropertySource DBus(std::string text) { return {SourceKind::DBus, std::move(text)}; }
inline PropertySource Ipp(std::string text) { return {SourceKind::Ipp, std::move(text)}; }
inline PropertySource Nss(std::string text) { return {SourceKind::Nss, std::move(text)}; }
inline PropertySource Library(std::string text) { return {SourceKind::Library, std::move(text)}; }
inline PropertySource Rule(std::string text) { return {SourceKind::Rule, std::move(text)}; }
inline PropertySource None(std::string text) { return {SourceKind::None, std::move(text)}; }

// The identity properties every class sets the same way.
inline SourceEntry ClassNameEntry(std::vector<std::string> properties = {"CreationClassName"}) {
    return {Rule("the class's own name"), std::move(properties)};
}
inline SourceEntry ComputerClassEntry(std::vector<std::string> properties = {"SystemCreationClassName"}) {
    return {Rule("always \"Win32_ComputerSystem\""), std::move(properties)};
}
inline SourceEntry ComputerNameEntry(std::vector<std::string> properties = {"SystemName"}) {
    return {File("/proc/sys/kernel/hostname up to the first dot (else /etc/hostname)"), std::move(properties)};
}
// The device classes' Plug and Play identity and working state.
inline SourceEntry DeviceIdEntry(std::vector<std::string> properties = {"DeviceID", "PNPDeviceID"}) {
    return {File("/sys/devices, the device's bus and its vendor, product and instance ids in Windows' form"),
            std::move(properties)};
}
inline SourceEntry WorkingStatusEntry(std::vector<std::string> properties = {"Status", "ConfigManagerErrorCode"}) {
    return {File("/sys/devices/*/driver: \"OK\" and 0 with a driver bound (or none needed), else \"Error\" and 28"),
            std::move(properties)};
}
// A PCI function as the controller classes state it: identity from the
// device tree and pci.ids, availability from its power state, working with
// its driver; with powerManagement, whether runtime power management is on.
std::vector<SourceEntry> PciControllerEntries(bool powerManagement);
// The entries of a and then of b.
std::vector<SourceEntry> Joined(std::vector<SourceEntry> a, const std::vector<SourceEntry>& b);

// A subclass's entries: its own, then its base class's for every property
// its own do not name.
std::vector<SourceEntry> WithBase(std::vector<SourceEntry> own, const SourceTable& base);

#define SYSQUILL_DECLARE_SOURCES(Name) const SourceTable& Name##Sources();
SYSQUILL_CLASS_LIST(SYSQUILL_DECLARE_SOURCES, SYSQUILL_DECLARE_SOURCES)
#undef SYSQUILL_DECLARE_SOURCES

}  // namespace cimv2
