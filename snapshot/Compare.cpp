#include "snapshot/Compare.h"

#include <map>

#include "cimv2/core/Wql.h"

namespace snapshot {

using cimv2::Value;

namespace {

struct VolatileEntry {
    const char* className;  // "*": every class
    const char* property;
};

// What moves without anyone changing the machine.
constexpr VolatileEntry kVolatile[] = {
    {"Win32_OperatingSystem", "FreePhysicalMemory"},
    {"Win32_OperatingSystem", "FreeVirtualMemory"},
    {"Win32_OperatingSystem", "FreeSpaceInPagingFiles"},
    {"Win32_OperatingSystem", "LocalDateTime"},
    {"Win32_OperatingSystem", "NumberOfProcesses"},
    {"Win32_OperatingSystem", "NumberOfUsers"},
    {"Win32_OperatingSystem", "SizeStoredInPagingFiles"},
    {"Win32_Process", "HandleCount"},
    {"Win32_Process", "KernelModeTime"},
    {"Win32_Process", "UserModeTime"},
    {"Win32_Process", "OtherOperationCount"},
    {"Win32_Process", "OtherTransferCount"},
    {"Win32_Process", "ReadOperationCount"},
    {"Win32_Process", "ReadTransferCount"},
    {"Win32_Process", "WriteOperationCount"},
    {"Win32_Process", "WriteTransferCount"},
    {"Win32_Process", "PageFaults"},
    {"Win32_Process", "PageFileUsage"},
    {"Win32_Process", "PeakPageFileUsage"},
    {"Win32_Process", "PeakVirtualSize"},
    {"Win32_Process", "PeakWorkingSetSize"},
    {"Win32_Process", "PrivatePageCount"},
    {"Win32_Process", "ThreadCount"},
    {"Win32_Process", "VirtualSize"},
    {"Win32_Process", "WorkingSetSize"},
    {"Win32_Process", "ExecutionState"},
    {"Win32_Processor", "CurrentClockSpeed"},
    {"Win32_Processor", "LoadPercentage"},
    {"Win32_Processor", "CurrentVoltage"},
    {"Win32_LogicalDisk", "FreeSpace"},
    {"Win32_Battery", "EstimatedChargeRemaining"},
    {"Win32_Battery", "EstimatedRunTime"},
    {"Win32_Battery", "TimeOnBattery"},
    {"Win32_Battery", "TimeToFullCharge"},
    {"Win32_Battery", "BatteryStatus"},
    {"Win32_IP4RouteTable", "Age"},
    {"Win32_PrintJob", "ElapsedTime"},
    {"Win32_PrintJob", "PagesPrinted"},
    {"Win32_Printer", "JobCountSinceLastReset"},
    {"Win32_TerminalService", "DisconnectedSessions"},
    {"Win32_TerminalService", "TotalSessions"},
    {"Win32_Service", "CheckPoint"},
    {"Win32_Service", "WaitHint"},
    {"Win32_Service", "ProcessId"},
    {"Win32_TerminalService", "ProcessId"},
};

std::string KeyValueText(const Value& v) {
    if (v.kind == Value::Kind::Text) return cimv2::QuoteWqlString(v.text);
    if (v.kind == Value::Kind::Array) return "{" + v.ToText() + "}";
    return v.ToText();
}

std::vector<size_t> KeyIndexes(const cimv2::ClassSchema& schema) {
    std::vector<size_t> keys;
    const auto& props = schema.Properties();
    for (size_t n = 0; n < props.size(); ++n)
        if (props[n].IsKey()) keys.push_back(n);
    if (keys.empty())
        for (size_t n = 0; n < props.size(); ++n) keys.push_back(n);
    return keys;
}

std::string KeysText(const cimv2::ClassSchema& schema, const std::vector<size_t>& keys, const cimv2::Instance& inst) {
    std::string out;
    for (size_t k : keys) {
        if (inst.values[k].IsNull()) continue;
        if (!out.empty()) out += ',';
        out += schema.Properties()[k].name + "=" + KeyValueText(inst.values[k]);
    }
    return out;
}

// Nulls compare equal to nulls; reals by value (NaN equals NaN here, as a
// value read twice).
bool SameValue(const Value& a, const Value& b) {
    if (a.kind == Value::Kind::Real && b.kind == Value::Kind::Real && a.r != a.r && b.r != b.r) return true;
    return a == b;
}

}  // namespace

const char* KindName(InstanceDifference::Kind kind) {
    switch (kind) {
        case InstanceDifference::Kind::Added:
            return "added";
        case InstanceDifference::Kind::Removed:
            return "removed";
        case InstanceDifference::Kind::Changed:
            return "changed";
    }
    return "";
}

bool IsVolatileProperty(std::string_view className, std::string_view property) {
    for (const auto& entry : kVolatile)
        if ((std::string_view(entry.className) == "*" || cimv2::EqualsNoCase(entry.className, className)) &&
            cimv2::EqualsNoCase(entry.property, property))
            return true;
    return false;
}

std::vector<InstanceDifference> CompareInstances(const cimv2::ClassSchema& schema,
                                                 const std::vector<cimv2::Instance>& before,
                                                 const std::vector<cimv2::Instance>& after, bool allProperties) {
    const auto keys = KeyIndexes(schema);
    const auto& props = schema.Properties();
    std::vector<bool> compared(props.size());
    for (size_t n = 0; n < props.size(); ++n)
        compared[n] = allProperties || !IsVolatileProperty(schema.Name(), props[n].name);
    // Keys in their text form, each with the before instances holding them, in order.
    std::multimap<std::string, size_t> earlier;
    for (size_t n = 0; n < before.size(); ++n) earlier.emplace(KeysText(schema, keys, before[n]), n);
    std::vector<bool> matched(before.size());
    std::vector<InstanceDifference> out;
    std::vector<InstanceDifference> added;
    for (const auto& inst : after) {
        const std::string keyText = KeysText(schema, keys, inst);
        auto it = earlier.lower_bound(keyText);  // the first of equal keys
        if (it == earlier.end() || it->first != keyText) {
            added.push_back({InstanceDifference::Kind::Added, schema.Name(), keyText, {}});
            continue;
        }
        const cimv2::Instance& old = before[it->second];
        matched[it->second] = true;
        earlier.erase(it);
        InstanceDifference diff{InstanceDifference::Kind::Changed, schema.Name(), keyText, {}};
        for (size_t n = 0; n < props.size(); ++n)
            if (compared[n] && !SameValue(old.values[n], inst.values[n]))
                diff.changes.push_back({props[n].name, old.values[n], inst.values[n]});
        if (!diff.changes.empty()) out.push_back(std::move(diff));
    }
    for (size_t n = 0; n < before.size(); ++n)
        if (!matched[n])
            out.push_back({InstanceDifference::Kind::Removed, schema.Name(), KeysText(schema, keys, before[n]), {}});
    for (auto& a : added) out.push_back(std::move(a));
    return out;
}

}  // namespace snapshot
