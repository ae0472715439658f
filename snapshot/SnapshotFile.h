#pragma once
// Snapshots of machines in one SQLite database: a header row per snapshot,
// one table per class with one typed column per property (and a leading
// Snapshot column naming the header row), each class's schema, and the
// classes that failed with their errors. A capture file holds one snapshot;
// an inventory holds one per host and run.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cimv2/core/SourceNotes.h"
#include "cimv2/provider/Provider.h"
#include "snapshot/Sqlite.h"

namespace snapshot {

struct SnapshotHeader {
    int64_t id = 0;
    std::string host;
    // UTC, ISO 8601: "2026-07-15T12:00:00Z".
    std::string moment;
    // The version of the program that wrote it.
    std::string version;
    bool anonymized = false;
};

// What one class answered: its instances and notes, or its error.
struct ClassCapture {
    const cimv2::ClassSchema* schema = nullptr;
    std::vector<cimv2::Instance> instances;
    std::vector<cimv2::SourceNote> notes;
    bool failed = false;
    uint32_t errorCode = 0;
    std::string errorMessage;
};

// Runs "SELECT * FROM <class>" on the machine being captured.
using ClassQuery = std::function<cimv2::QueryResult(const std::string& wql)>;

// Every class the provider knows, in the registry's order; a class whose
// query throws WbemError is recorded with its error.
std::vector<ClassCapture> CaptureClasses(const ClassQuery& query);

// A snapshot database opened for adding snapshots, by one thread at a time.
class SnapshotWriter {
public:
    // Makes the file (an inventory with no snapshot yet) when absent. Throws
    // WbemError(Failed) when it cannot be opened or written, or when it is
    // another program's file, which is left as it is.
    explicit SnapshotWriter(const std::string& path);
    // Adds one snapshot in one transaction; returns its id. header.id is ignored.
    int64_t Append(const SnapshotHeader& header, const std::vector<ClassCapture>& classes);

private:
    Database FDb;
    std::string FPath;
};

// Adds one snapshot to the database at path (made when absent) in one
// transaction; returns its id. header.id is ignored.
int64_t AppendSnapshot(const std::string& path, const SnapshotHeader& header, const std::vector<ClassCapture>& classes);

// "2026-07-15T12:00:00Z" for seconds since the epoch.
std::string MomentText(int64_t seconds);
// Seconds since the epoch of an ISO 8601 time with its offset,
// "2026-07-15T12:00:00Z" ("12:00Z", "14:00:00+02:00"), or of a date's
// midnight UTC, "2026-07-15"; nullopt for any other text.
std::optional<int64_t> ParseMoment(std::string_view text);

// A snapshot database opened for reading. Safe to share between threads.
class SnapshotFile {
public:
    // Throws WbemError(Failed) when the file cannot be read, is no snapshot
    // database or is damaged.
    explicit SnapshotFile(const std::string& path);
    // The same over a whole database file held in memory.
    static std::shared_ptr<SnapshotFile> FromImage(std::string_view image);

    const std::string& Path() const { return FPath; }
    // Oldest first.
    std::vector<SnapshotHeader> List() const;
    // The instances of a class in snapshot id in the order captured, as this
    // program's schema has them: a column this program does not know is left
    // out, a property the file lacks is null. Throws the class's recorded
    // error when it failed.
    ClassCapture ReadClass(int64_t id, const cimv2::ClassSchema& schema) const;
    // The same, with a recorded failure in failed, errorCode and
    // errorMessage instead of thrown. Throws WbemError(Failed) only for a
    // damaged file.
    ClassCapture ReadCapture(int64_t id, const cimv2::ClassSchema& schema) const;

private:
    SnapshotFile(Database db, std::string path);
    void Check();

    mutable std::mutex FLock;
    mutable Database FDb;
    std::string FPath;
};

// One snapshot answering WQL as the machine it came from did.
class SnapshotSource {
public:
    // Throws WbemError(NotFound) when the file has no snapshot id.
    SnapshotSource(std::shared_ptr<const SnapshotFile> file, int64_t id);
    // The latest snapshot of the file.
    explicit SnapshotSource(std::shared_ptr<const SnapshotFile> file);

    cimv2::QueryResult ExecQuery(std::string_view wql) const;
    const SnapshotHeader& Header() const { return FHeader; }

private:
    std::shared_ptr<const SnapshotFile> FFile;
    int64_t FId;
    SnapshotHeader FHeader;
};

}  // namespace snapshot
