#include "app/cli/SnapshotCommands.h"

#include <sys/stat.h>

#include "app/cli/DifferenceRows.h"
#include "cimv2/core/WbemError.h"
#include "cimv2/provider/ClassRegistry.h"
#include "snapshot/Anonymizer.h"
#include "snapshot/Compare.h"
#include "snapshot/SnapshotFile.h"
#include "wmi/CancelToken.h"
#include "wmi/WbemScripting.h"

namespace cli {

namespace {

using cimv2::WbemError;
namespace wbem = cimv2::wbem;

class SnapshotBackend : public wmi::WbemBackend {
public:
    explicit SnapshotBackend(const std::string& file) : FSource(std::make_shared<snapshot::SnapshotFile>(file)) {}
    cimv2::QueryResult ExecQuery(const std::string& wql) override { return FSource.ExecQuery(wql); }
    const snapshot::SnapshotHeader& Header() const { return FSource.Header(); }
    cimv2::ParamList ExecMethod(const std::string& className, const cimv2::Instance&, const std::string& method,
                                const cimv2::ParamList&) override {
        throw WbemError(wbem::InvalidOperation, "A snapshot cannot run methods: " + className + "." + method +
                                                    " is not available in \"" + FSource.Header().host +
                                                    "\"'s snapshot");
    }

private:
    snapshot::SnapshotSource FSource;
};

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string HostName(const std::vector<snapshot::ClassCapture>& classes, const std::string& host) {
    for (const auto& capture : classes)
        if (capture.schema->Name() == "Win32_ComputerSystem" && !capture.instances.empty()) {
            const cimv2::Value& name = capture.instances.front().Get("Name");
            if (name.kind == cimv2::Value::Kind::Text && !name.text.empty()) return name.text;
        }
    return host;
}

// --compare's columns, one row per changed property or per added or removed instance.
const cimv2::ClassSchema& ComparisonSchema() {
    static const cimv2::ClassSchema schema = DifferenceSchema("Sysquill_Difference");
    return schema;
}

using Side = std::function<cimv2::QueryResult(const std::string&)>;

Side SnapshotSide(const std::string& file) {
    auto source = std::make_shared<snapshot::SnapshotSource>(std::make_shared<snapshot::SnapshotFile>(file));
    return [source](const std::string& wql) { return source->ExecQuery(wql); };
}

Side HostSide(const std::string& host) {
    auto backend = wmi::OpenBackend(host);
    return [backend](const std::string& wql) {
        return wmi::WithAutomationErrors([&] { return backend->ExecQuery(wql); });
    };
}

Side OpenSide(const std::string& side) { return IsFile(side) ? SnapshotSide(side) : HostSide(side); }

// A class one side could not read is named in unread; the others are
// still compared.
Comparison CompareSides(const Side& before, const Side& after, const std::vector<const cimv2::ClassSchema*>& classes,
                        bool allProperties) {
    std::vector<snapshot::InstanceDifference> differences;
    Comparison comparison;
    for (const cimv2::ClassSchema* schema : classes) {
        if (const wmi::CancelToken* cancel = wmi::CurrentCancelToken(); cancel && cancel->Cancelled()) break;
        const std::string wql = "SELECT * FROM " + schema->Name();
        try {
            auto a = before(wql);
            auto b = after(wql);
            auto found = snapshot::CompareInstances(*schema, a.instances, b.instances, allProperties);
            for (auto& d : found) differences.push_back(std::move(d));
        } catch (const WbemError& e) {
            comparison.unread.push_back(schema->Name() +
                                        " not compared: " + cimv2::FormatWbemError(e.Message(), e.Code()));
        } catch (const wmi::EOleException& e) {
            comparison.unread.push_back(schema->Name() +
                                        " not compared: " + cimv2::FormatWbemError(e.what(), e.ErrorCode()));
        }
    }
    std::vector<cimv2::Instance> rows;
    AppendDifferenceRows(cimv2::Instance(ComparisonSchema()), differences, rows);
    comparison.rows = RowsResult(ComparisonSchema(), std::move(rows));
    return comparison;
}

std::vector<const cimv2::ClassSchema*> EveryClass() {
    std::vector<const cimv2::ClassSchema*> classes;
    for (const auto& entry : cimv2::AllClasses()) classes.push_back(&entry.schema());
    return classes;
}

}  // namespace

std::shared_ptr<wmi::WbemBackend> OpenSnapshotBackend(const std::string& file) {
    return std::make_shared<SnapshotBackend>(file);
}

SnapshotMachine OpenSnapshotMachine(const std::string& file) {
    auto backend = std::make_shared<SnapshotBackend>(file);
    return {backend, backend->Header().host, backend->Header().moment};
}

int CaptureCommand(const std::string& file, const std::string& host, bool anonymize, Output& out, Output& err) {
    auto backend = wmi::OpenBackend(host);
    const int64_t moment = wmi::IsLocalServer(host) ? wmi::LocalContext().Now() : cimv2::SystemClock();
    auto classes = snapshot::CaptureClasses([&](const std::string& wql) { return backend->ExecQuery(wql); });
    if (anonymize) snapshot::Anonymize(classes);
    snapshot::SnapshotHeader header;
    header.host = HostName(classes, host);
    header.moment = snapshot::MomentText(moment);
    header.version = SYSQUILL_VERSION;
    header.anonymized = anonymize;
    snapshot::AppendSnapshot(file, header, classes);
    size_t instances = 0, failed = 0;
    for (const auto& c : classes) {
        instances += c.instances.size();
        failed += c.failed ? 1 : 0;
    }
    (void)out;
    err << "sysquill-query: captured " << instances << " instances of " << classes.size() << " classes";
    if (failed) err << " (" << failed << " failed; their errors are kept)";
    err << '\n';
    return 0;
}

int CompareCommand(const std::vector<std::string>& sides, bool allProperties, Format format, Output& out, Output& err) {
    auto before = OpenSide(sides[0]);
    auto after = OpenSide(sides[1]);
    std::vector<const cimv2::ClassSchema*> classes;
    if (sides.size() > 2) {
        for (size_t n = 2; n < sides.size(); ++n) {
            const cimv2::ClassEntry* entry = cimv2::FindClass(sides[n]);
            if (!entry) throw WbemError(wbem::InvalidClass, "Invalid class \"" + sides[n] + "\"");
            classes.push_back(&entry->schema());
        }
    } else {
        classes = EveryClass();
    }
    // A class one side could not read is said and makes the status non-zero.
    const Comparison comparison = CompareSides(before, after, classes, allProperties);
    for (const std::string& unread : comparison.unread) err << "sysquill-query: " << unread << '\n';
    WriteResult(out, comparison.rows, format);
    out.Flush();
    return comparison.unread.empty() ? 0 : 1;
}

Comparison CompareWithSnapshot(const std::string& file, const std::string& host) {
    return CompareSides(SnapshotSide(file), HostSide(host), EveryClass(), false);
}

}  // namespace cli
