#include "snapshot/Anonymizer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace snapshot {

using cimv2::Value;

namespace {

enum class Secret { Host, Domain, User, Person, Serial, Uuid, Mac, Ip };

struct SecretProperty {
    const char* className;  // "*": every class
    const char* property;
    Secret kind;
};

constexpr SecretProperty kSecrets[] = {
    {"Win32_ComputerSystem", "Name", Secret::Host},
    {"Win32_ComputerSystem", "DNSHostName", Secret::Host},
    {"*", "SystemName", Secret::Host},
    {"*", "CSName", Secret::Host},
    {"Win32_UserAccount", "Domain", Secret::Host},
    {"Win32_Group", "Domain", Secret::Host},
    {"Win32_Printer", "ServerName", Secret::Host},
    {"Win32_PrintJob", "HostPrintQueue", Secret::Host},
    {"Win32_ComputerSystem", "Domain", Secret::Domain},
    {"Win32_ComputerSystem", "Workgroup", Secret::Domain},
    {"Win32_UserAccount", "Name", Secret::User},
    {"Win32_PrintJob", "Owner", Secret::User},
    {"Win32_UserAccount", "FullName", Secret::Person},
    {"Win32_ComputerSystem", "PrimaryOwnerName", Secret::Person},
    {"Win32_OperatingSystem", "RegisteredUser", Secret::Person},
    {"Win32_OperatingSystem", "Organization", Secret::Person},
    {"Win32_BIOS", "SerialNumber", Secret::Serial},
    {"Win32_BaseBoard", "SerialNumber", Secret::Serial},
    {"Win32_PhysicalMemory", "SerialNumber", Secret::Serial},
    {"Win32_DiskDrive", "SerialNumber", Secret::Serial},
    {"Win32_CDROMDrive", "SerialNumber", Secret::Serial},
    {"Win32_Processor", "SerialNumber", Secret::Serial},
    {"Win32_Processor", "UniqueId", Secret::Serial},
    {"Win32_SystemSlot", "SerialNumber", Secret::Serial},
    {"Win32_OperatingSystem", "SerialNumber", Secret::Serial},
    {"Win32_LogicalDisk", "VolumeSerialNumber", Secret::Serial},
    {"Win32_CDROMDrive", "VolumeSerialNumber", Secret::Serial},
    {"Win32_NetworkAdapter", "GUID", Secret::Uuid},
    {"Win32_NetworkAdapter", "MACAddress", Secret::Mac},
    {"Win32_NetworkAdapter", "PermanentAddress", Secret::Mac},
    {"Win32_NetworkAdapter", "NetworkAddresses", Secret::Ip},
    {"Win32_IP4RouteTable", "Destination", Secret::Ip},
    {"Win32_IP4RouteTable", "NextHop", Secret::Ip},
};

// Properties that hold constants of the platform, never the machine's.
constexpr const char* kUuidShapedConstants[] = {"ClassGuid"};

constexpr const char* kFirmwarePlaceholders[] = {"To Be Filled By O.E.M.", "Default string", "Not Specified",
                                                 "Not Available",          "None",           "Unknown",
                                                 "System Serial Number",   "0123456789",     "Chassis Serial Number"};

// The first account id of people on Debian, and nobody's.
constexpr long kFirstPersonUid = 1000;
constexpr long kNobodyUid = 65534;

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool IsUuidAt(std::string_view text, size_t at) {
    if (at + 36 > text.size()) return false;
    for (size_t n = 0; n < 36; ++n) {
        const char c = text[at + n];
        const bool dash = n == 8 || n == 13 || n == 18 || n == 23;
        if (dash ? c != '-' : !IsHex(c)) return false;
    }
    return true;
}

bool KeptAddress(std::string_view ip) {
    return ip.empty() || ip == "0.0.0.0" || ip == "255.255.255.255" || ip.rfind("127.", 0) == 0 || ip == "::" ||
           ip == "::1";
}

class Placeholders {
public:
    // The placeholder of a value of a kind, made on first sight.
    std::string For(Secret kind, const std::string& value) {
        auto& map = FMaps[static_cast<size_t>(kind)];
        auto it = map.find(value);
        if (it != map.end()) return it->second;
        const size_t n = map.size() + 1;
        std::string made = Make(kind, value, n);
        map.emplace(value, made);
        if (value.size() >= 3) FTokens.push_back({value, made, kind});
        return made;
    }

    // Whole value of a property of that kind; nullopt to keep it.
    std::optional<std::string> Replace(Secret kind, const std::string& value) {
        if (value.empty()) return std::nullopt;
        if (kind == Secret::Serial)
            for (const char* p : kFirmwarePlaceholders)
                if (cimv2::EqualsNoCase(p, value)) return std::nullopt;
        if (kind == Secret::Ip) {
            // An address with its prefix length keeps the length.
            const size_t slash = value.find('/');
            const std::string address = value.substr(0, slash);
            if (KeptAddress(address)) return std::nullopt;
            return For(kind, address) + (slash == std::string::npos ? "" : value.substr(slash));
        }
        if (kind == Secret::User && FKeptUsers.count(value)) return std::nullopt;
        return For(kind, value);
    }

    void KeepUser(const std::string& name) { FKeptUsers.insert({name, true}); }

    // Every learned value inside text, then UUID-shaped runs.
    void Scrub(std::string& text) {
        for (const auto& token : FTokens) ReplaceToken(text, token);
        for (size_t at = 0; at + 36 <= text.size(); ++at)
            if (IsUuidAt(text, at) && (at == 0 || !IsHex(text[at - 1])) &&
                (at + 36 == text.size() || !IsHex(text[at + 36]))) {
                const std::string replaced = For(Secret::Uuid, text.substr(at, 36));
                text.replace(at, 36, replaced);
                at += replaced.size() - 1;
            }
    }

    void SortTokens() {
        // Longer first, so "host.example.org" goes before "host".
        std::stable_sort(FTokens.begin(), FTokens.end(),
                         [](const Token& a, const Token& b) { return a.value.size() > b.value.size(); });
    }

private:
    struct Token {
        std::string value;
        std::string placeholder;
        Secret kind;
    };

    static std::string Make(Secret kind, const std::string& value, size_t n) {
        char text[64];
        switch (kind) {
            case Secret::Host:
                std::snprintf(text, sizeof text, "host%zu", n);
                break;
            case Secret::Domain:
                std::snprintf(text, sizeof text, "domain%zu.example", n);
                break;
            case Secret::User:
                std::snprintf(text, sizeof text, "user%zu", n);
                break;
            case Secret::Person:
                std::snprintf(text, sizeof text, "Person %zu", n);
                break;
            case Secret::Serial:
                std::snprintf(text, sizeof text, "SERIAL%zu", n);
                break;
            case Secret::Uuid:
                std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012zx", n);
                break;
            case Secret::Mac: {
                const char sep = value.find('-') != std::string::npos ? '-' : ':';
                std::snprintf(text, sizeof text, "02%c00%c00%c%02zX%c%02zX%c%02zX", sep, sep, sep, (n >> 16) & 255, sep,
                              (n >> 8) & 255, sep, n & 255);
                break;
            }
            case Secret::Ip:
                if (value.find(':') != std::string::npos)
                    std::snprintf(text, sizeof text, "2001:db8::%zx", n);
                else if (n < 255)
                    std::snprintf(text, sizeof text, "192.0.2.%zu", n);
                else
                    std::snprintf(text, sizeof text, "10.254.%zu.%zu", (n >> 8) & 255, n & 255);
                break;
        }
        return text;
    }

    static bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-'; }
    static bool AddressChar(char c) { return NameChar(c) || c == '.' || c == ':'; }

    static void ReplaceToken(std::string& text, const Token& token) {
        const bool address = token.kind == Secret::Ip || token.kind == Secret::Mac;
        auto inWord = [address](char c) { return address ? AddressChar(c) : NameChar(c); };
        size_t at = 0;
        while ((at = text.find(token.value, at)) != std::string::npos) {
            const size_t end = at + token.value.size();
            if ((at > 0 && inWord(text[at - 1])) || (end < text.size() && inWord(text[end]))) {
                at = end;
                continue;
            }
            text.replace(at, token.value.size(), token.placeholder);
            at += token.placeholder.size();
        }
    }

    std::map<std::string, std::string> FMaps[8];
    std::map<std::string, bool> FKeptUsers;
    std::vector<Token> FTokens;
};

bool Matches(const SecretProperty& secret, const cimv2::ClassSchema& schema, const cimv2::PropertyDef& property) {
    return (std::string_view(secret.className) == "*" || cimv2::EqualsNoCase(secret.className, schema.Name())) &&
           cimv2::EqualsNoCase(secret.property, property.name);
}

// The system's accounts by their SID S-1-22-1-<uid>.
void KeepSystemAccounts(const std::vector<ClassCapture>& classes, Placeholders& placeholders) {
    for (const auto& capture : classes) {
        if (capture.schema->Name() != "Win32_UserAccount") continue;
        for (const auto& inst : capture.instances) {
            const Value& name = inst.Get("Name");
            const Value& sid = inst.Get("SID");
            if (name.kind != Value::Kind::Text || sid.kind != Value::Kind::Text) continue;
            const std::string prefix = "S-1-22-1-";
            if (sid.text.rfind(prefix, 0) != 0) continue;
            const long uid = std::strtol(sid.text.c_str() + prefix.size(), nullptr, 10);
            if (uid < kFirstPersonUid || uid == kNobodyUid) placeholders.KeepUser(name.text);
        }
    }
}

void ReplaceWhole(Value& value, Secret kind, Placeholders& placeholders) {
    if (value.kind == Value::Kind::Array) {
        for (auto& item : value.items) ReplaceWhole(item, kind, placeholders);
        return;
    }
    if (value.kind != Value::Kind::Text) return;
    if (auto replaced = placeholders.Replace(kind, value.text)) value.text = *replaced;
}

void ScrubAll(Value& value, Placeholders& placeholders) {
    if (value.kind == Value::Kind::Array)
        for (auto& item : value.items) ScrubAll(item, placeholders);
    else if (value.kind == Value::Kind::Text)
        placeholders.Scrub(value.text);
}

}  // namespace

void Anonymize(std::vector<ClassCapture>& classes) {
    Placeholders placeholders;
    KeepSystemAccounts(classes, placeholders);
    // Whole values first, so that each is learned before any text is scrubbed.
    for (auto& capture : classes) {
        const auto& props = capture.schema->Properties();
        for (size_t n = 0; n < props.size(); ++n)
            for (const auto& secret : kSecrets)
                if (Matches(secret, *capture.schema, props[n]))
                    for (auto& inst : capture.instances) ReplaceWhole(inst.values[n], secret.kind, placeholders);
    }
    placeholders.SortTokens();
    for (auto& capture : classes) {
        const auto& props = capture.schema->Properties();
        for (size_t n = 0; n < props.size(); ++n) {
            if (std::any_of(std::begin(kUuidShapedConstants), std::end(kUuidShapedConstants),
                            [&](const char* name) { return cimv2::EqualsNoCase(name, props[n].name); }))
                continue;
            for (auto& inst : capture.instances) ScrubAll(inst.values[n], placeholders);
        }
        for (auto& note : capture.notes) placeholders.Scrub(note.sources);
        placeholders.Scrub(capture.errorMessage);
    }
}

}  // namespace snapshot
