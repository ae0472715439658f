#include "app/cli/ChangesCommand.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/DifferenceRows.h"
#include "app/cli/HostList.h"
#include "cimv2/core/SafeText.h"
#include "cimv2/core/WbemError.h"
#include "cimv2/provider/ClassRegistry.h"
#include "snapshot/Compare.h"
#include "snapshot/SnapshotFile.h"

namespace cli {

namespace {

const cimv2::ClassSchema& ChangeSchema() {
    static const cimv2::ClassSchema schema =
        DifferenceSchema("Sysquill_Change", {{"Host", cimv2::CimType::String}, {"Moment", cimv2::CimType::String}});
    return schema;
}

std::optional<std::string> ErrorText(const snapshot::ClassCapture& capture) {
    if (!capture.failed) return std::nullopt;
    return cimv2::FormatWbemError(capture.errorMessage, capture.errorCode);
}

// A class that failed in either snapshot has no instances to set against
// the other's: a row says so, with each side's error (null for a side that
// read it), rather than every instance added or removed. The same failure
// twice is no change.
void AppendClassChanges(const snapshot::SnapshotFile& file, const snapshot::SnapshotHeader& before,
                        const snapshot::SnapshotHeader& after, const cimv2::ClassSchema& schema, bool allProperties,
                        const cimv2::Instance& lead, std::vector<cimv2::Instance>& rows) {
    const snapshot::ClassCapture old = file.ReadCapture(before.id, schema);
    const snapshot::ClassCapture now = file.ReadCapture(after.id, schema);
    if (old.failed || now.failed) {
        const auto oldError = ErrorText(old), newError = ErrorText(now);
        if (oldError == newError) return;
        cimv2::Instance row = lead;
        row.SetText("Class", schema.Name());
        row.SetText("Change", "not compared");
        if (oldError) row.SetText("OldValue", *oldError);
        if (newError) row.SetText("NewValue", *newError);
        rows.push_back(std::move(row));
        return;
    }
    AppendDifferenceRows(lead, snapshot::CompareInstances(schema, old.instances, now.instances, allProperties), rows);
}

}  // namespace

int ChangesCommand(const QueryOptions& options, Output& out, Output& err) {
    std::vector<std::string> named;
    if (!options.hostsFile.empty() || !options.hosts.empty()) {
        if (std::string problem = RunHosts(options, named); !problem.empty()) {
            err << "sysquill-query: " << cimv2::EscapeControls(problem) << '\n';
            return 2;
        }
    }
    std::optional<int64_t> since;
    if (!options.since.empty()) since = snapshot::ParseMoment(options.since);
    const snapshot::SnapshotFile file(options.changesFile);
    // Each computer's snapshots, oldest first, computers in the order of their host texts.
    std::map<std::string, std::vector<snapshot::SnapshotHeader>> history;
    for (snapshot::SnapshotHeader& header : file.List()) history[header.host].push_back(std::move(header));
    int status = 0;
    if (!named.empty()) {
        std::map<std::string, std::vector<snapshot::SnapshotHeader>> asked;
        for (const std::string& host : named) {
            auto it = history.find(host);
            if (it != history.end()) {
                asked.insert(*it);
                continue;
            }
            err << "sysquill-query: the inventory \"" << cimv2::EscapeControls(options.changesFile)
                << "\" holds no snapshot of \"" << cimv2::EscapeControls(host) << "\"\n";
            status = 1;
        }
        history = std::move(asked);
    }
    std::vector<cimv2::Instance> rows;
    for (const auto& [host, snapshots] : history)
        for (size_t n = 1; n < snapshots.size(); ++n) {
            const snapshot::SnapshotHeader& after = snapshots[n];
            if (since) {
                const std::optional<int64_t> moment = snapshot::ParseMoment(after.moment);
                if (!moment)
                    throw cimv2::WbemError(cimv2::wbem::Failed,
                                           "The snapshot \"" + options.changesFile + "\" is damaged: snapshot " +
                                               std::to_string(after.id) + " has the moment \"" + after.moment + "\"");
                if (*moment < *since) continue;
            }
            cimv2::Instance lead(ChangeSchema());
            lead.SetText("Host", host);
            lead.SetText("Moment", after.moment);
            for (const cimv2::ClassEntry& entry : cimv2::AllClasses())
                AppendClassChanges(file, snapshots[n - 1], after, entry.schema(), options.allProperties, lead, rows);
        }
    WriteResult(out, RowsResult(ChangeSchema(), std::move(rows)), options.format);
    out.Flush();
    return status;
}

}  // namespace cli
