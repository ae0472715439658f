#include "cimv2/provenance/ValueOrigins.h"

#include <cerrno>

#include "cimv2/core/SourceNotes.h"

namespace cimv2 {

namespace {

// Where the kernel shows the SMBIOS tables; without it no SMBIOS value exists.
constexpr std::string_view kSmbiosTables = "/sys/firmware/dmi/tables/DMI";

std::string SourceText(const PropertySource& source) { return std::string(KindName(source.kind)) + ": " + source.text; }

// What one of the class's notes says of a source that is not a file.
std::string NoteReason(const SourceNote& note) {
    switch (note.cause) {
        case NoteCause::NeedsPrivilege:
            return "not readable by this user (needs root): " + note.sources;
        case NoteCause::NoSource:
            return "not on this machine: " + note.sources;
        case NoteCause::NotAnswering:
            return "no answer in time from " + note.sources;
        case NoteCause::Incomplete:
            return "the source was cut short: " + note.sources;
    }
    return note.sources;
}

// emptyText names the source when it is there but gives nothing.
std::string FileReason(const std::string& path, int error, const std::string& emptyText) {
    if (error == 0) return "the source gives no value: " + emptyText;
    if (IsDeniedError(error)) return "not readable by this user (needs root): " + path;
    if (error == ENOENT || error == ENOTDIR) return "not on this machine: " + path;
    return "not readable: " + path;
}

std::string WhyNull(const PropertySource& source, const Instance& instance, const QueryResult& result,
                    const SystemRoot& root, const PathProbe& probe) {
    switch (source.kind) {
        case SourceKind::None:
            return "no counterpart on Linux: " + source.text;
        case SourceKind::Rule:
            return "what it follows from is missing: " + source.text;
        case SourceKind::File: {
            const std::string path = SourcePath(source, instance);
            return FileReason(path, probe(root, path), path);
        }
        case SourceKind::Smbios: {
            const int error = probe(root, kSmbiosTables);
            if (error == ENOENT || error == ENOTDIR) return "not on this machine: no SMBIOS tables";
            return FileReason(std::string(kSmbiosTables), error, source.text);
        }
        case SourceKind::DBus:
        case SourceKind::Ipp:
        case SourceKind::Nss:
        case SourceKind::Library:
            break;
    }
    if (!result.notes.empty()) return NoteReason(result.notes.front());
    return "not given by " + std::string(KindName(source.kind)) + " source: " + source.text;
}

}  // namespace

int ProbePath(const SystemRoot& root, std::string_view path) {
    if (root.IsDirectory(path)) return 0;
    if (!root.Exists(path)) return ENOENT;
    return root.ReadError(path);
}

std::string SourcePath(const PropertySource& source, const Instance& instance) {
    if (source.kind != SourceKind::File || source.text.empty() || source.text[0] != '/') return {};
    std::string path = source.text.substr(0, source.text.find_first_of(" ,;"));
    // {Property} becomes the instance's value of it.
    for (size_t open = path.find('{'); open != std::string::npos; open = path.find('{', open)) {
        const size_t close = path.find('}', open);
        if (close == std::string::npos) break;
        const std::string name = path.substr(open + 1, close - open - 1);
        std::string value = "*";
        if (instance.schema && instance.schema->IndexOf(name) >= 0 && !instance.Get(name).IsNull())
            value = instance.Get(name).ToText();
        path.replace(open, close - open + 1, value);
        open += value.size();
    }
    // A name standing for any entry: the folder that holds them.
    if (const size_t star = path.find('*'); star != std::string::npos) {
        const size_t slash = path.rfind('/', star);
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return path;
}

ValueOrigins UnknownOrigins(const QueryResult& result, std::string_view why) {
    ValueOrigins origins;
    for (const Instance& instance : result.instances) {
        std::vector<ValueOrigin>& row = origins.emplace_back();
        for (int index : result.selected)
            row.push_back({!instance.values[static_cast<size_t>(index)].IsNull(), std::string(why)});
    }
    return origins;
}

ValueOrigins ExplainResult(const QueryResult& result, const SystemRoot& root, const PathProbe& probe) {
    ValueOrigins origins;
    if (!result.schema) return origins;
    const auto& props = result.schema->Properties();
    origins.reserve(result.instances.size());
    for (const Instance& instance : result.instances) {
        std::vector<ValueOrigin>& row = origins.emplace_back();
        for (int index : result.selected) {
            const auto n = static_cast<size_t>(index);
            const PropertySource* source = FindSource(result.schema->Name(), props[n].name);
            if (!source) {
                row.push_back({!instance.values[n].IsNull(), "source unknown"});
                continue;
            }
            if (!instance.values[n].IsNull())
                row.push_back({true, SourceText(*source)});
            else
                row.push_back({false, WhyNull(*source, instance, result, root, probe)});
        }
    }
    return origins;
}

}  // namespace cimv2
