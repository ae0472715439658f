#include "snapshot/SnapshotFile.h"

#include <ctime>
#include <map>

#include "cimv2/core/WbemError.h"
#include "cimv2/core/Wql.h"
#include "cimv2/provider/ClassRegistry.h"
#include "snapshot/ColumnValues.h"

namespace snapshot {

using cimv2::WbemError;
namespace wbem = cimv2::wbem;

namespace {

// "SQSN" in PRAGMA application_id marks a snapshot database; user_version
// is the format's generation. Later generations only add tables and
// columns, which readers of this one ignore.
constexpr int64_t kApplicationId = 0x5351534E;
constexpr int64_t kFormatVersion = 1;

constexpr const char* kHeaderTables = R"(
CREATE TABLE IF NOT EXISTS Snapshot(
  Id INTEGER PRIMARY KEY, Host TEXT NOT NULL, Moment TEXT NOT NULL, Version TEXT NOT NULL,
  Anonymized INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS SnapshotProperty(
  Class TEXT NOT NULL, Position INTEGER NOT NULL, Name TEXT NOT NULL, CimType TEXT NOT NULL,
  IsArray INTEGER NOT NULL, IsKey INTEGER NOT NULL, PRIMARY KEY (Class, Name));
CREATE TABLE IF NOT EXISTS SnapshotError(
  Snapshot INTEGER NOT NULL REFERENCES Snapshot(Id), Class TEXT NOT NULL, Code INTEGER NOT NULL,
  Message TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS SnapshotNote(
  Snapshot INTEGER NOT NULL REFERENCES Snapshot(Id), Class TEXT NOT NULL, Cause INTEGER NOT NULL,
  Sources TEXT NOT NULL);
)";

// SQL identifiers come from this program's schemas, but are quoted anyway.
std::string Quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct StoredProperty {
    std::string type;
    bool array = false;
};

// The class's properties as the file records them, by lower-case name.
std::map<std::string, StoredProperty> StoredProperties(Database& db, const std::string& className) {
    std::map<std::string, StoredProperty> out;
    Statement st = db.Prepare("SELECT Name, CimType, IsArray FROM SnapshotProperty WHERE Class = ?");
    st.BindText(1, className);
    while (st.Step()) out[cimv2::Lower(st.Text(0))] = {st.Text(1), st.Int(2) != 0};
    return out;
}

bool HasTable(Database& db, const std::string& name) {
    Statement st = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.BindText(1, name);
    return st.Step();
}

// Creates the class's table, or adds the columns a newer program has.
void PrepareClassTable(Database& db, const cimv2::ClassSchema& schema) {
    const auto& props = schema.Properties();
    const auto stored = StoredProperties(db, schema.Name());
    if (!HasTable(db, schema.Name())) {
        std::string sql =
            "CREATE TABLE " + Quoted(schema.Name()) + "(Snapshot INTEGER NOT NULL REFERENCES Snapshot(Id)";
        for (const auto& p : props) sql += ", " + Quoted(p.name) + " " + ColumnType(p);
        db.Exec(sql + ")");
        db.Exec("CREATE INDEX " + Quoted(schema.Name() + "_Snapshot") + " ON " + Quoted(schema.Name()) + "(Snapshot)");
    } else {
        for (const auto& p : props)
            if (!stored.count(cimv2::Lower(p.name)))
                db.Exec("ALTER TABLE " + Quoted(schema.Name()) + " ADD COLUMN " + Quoted(p.name) + " " + ColumnType(p));
    }
    Statement st = db.Prepare(
        "INSERT OR IGNORE INTO SnapshotProperty(Class, Position, Name, CimType, IsArray, IsKey) VALUES (?,?,?,?,?,?)");
    for (size_t n = 0; n < props.size(); ++n) {
        st.BindText(1, schema.Name());
        st.BindInt(2, static_cast<int64_t>(n));
        st.BindText(3, props[n].name);
        st.BindText(4, cimv2::CimTypeName(props[n].type));
        st.BindInt(5, props[n].IsArray() ? 1 : 0);
        st.BindInt(6, props[n].IsKey() ? 1 : 0);
        st.Step();
        st.Reset();
    }
}

void WriteClass(Database& db, int64_t id, const ClassCapture& capture) {
    const cimv2::ClassSchema& schema = *capture.schema;
    PrepareClassTable(db, schema);
    if (capture.failed) {
        Statement st = db.Prepare("INSERT INTO SnapshotError(Snapshot, Class, Code, Message) VALUES (?,?,?,?)");
        st.BindInt(1, id);
        st.BindText(2, schema.Name());
        st.BindInt(3, capture.errorCode);
        st.BindText(4, capture.errorMessage);
        st.Step();
        return;
    }
    Statement note = db.Prepare("INSERT INTO SnapshotNote(Snapshot, Class, Cause, Sources) VALUES (?,?,?,?)");
    for (const auto& n : capture.notes) {
        note.BindInt(1, id);
        note.BindText(2, n.className);
        note.BindInt(3, static_cast<int64_t>(n.cause));
        note.BindText(4, n.sources);
        note.Step();
        note.Reset();
    }
    const auto& props = schema.Properties();
    std::string sql = "INSERT INTO " + Quoted(schema.Name()) + "(Snapshot";
    for (const auto& p : props) sql += ", " + Quoted(p.name);
    sql += ") VALUES (?";
    for (size_t n = 0; n < props.size(); ++n) sql += ",?";
    Statement row = db.Prepare(sql + ")");
    for (const auto& inst : capture.instances) {
        row.BindInt(1, id);
        for (size_t n = 0; n < props.size(); ++n) BindValue(row, static_cast<int>(n) + 2, inst.values[n]);
        row.Step();
        row.Reset();
    }
}

// Raised once with the file's name; the handlers above it pass it on.
class DamagedError : public WbemError {
public:
    using WbemError::WbemError;
};

[[noreturn]] void Damaged(const std::string& path, const std::string& why) {
    throw DamagedError(wbem::Failed, "The snapshot \"" + path + "\" is damaged: " + why);
}

}  // namespace

std::string MomentText(int64_t seconds) {
    const auto t = static_cast<time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::optional<int64_t> ParseMoment(std::string_view text) {
    size_t at = 0;
    // Exactly count digits at the reading position, as a number.
    auto digits = [&](size_t count) -> std::optional<int> {
        if (at + count > text.size()) return std::nullopt;
        int value = 0;
        for (size_t n = 0; n < count; ++n) {
            const char c = text[at + n];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        at += count;
        return value;
    };
    auto skip = [&](char c) {
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    };
    std::tm tm{};
    const auto year = digits(4);
    if (!year || !skip('-')) return std::nullopt;
    const auto month = digits(2);
    if (!month || !skip('-')) return std::nullopt;
    const auto day = digits(2);
    if (!day) return std::nullopt;
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    int offset = 0;
    if (at < text.size()) {
        if (!skip('T')) return std::nullopt;
        const auto hour = digits(2);
        if (!hour || !skip(':')) return std::nullopt;
        const auto minute = digits(2);
        if (!minute) return std::nullopt;
        std::optional<int> second = 0;
        if (skip(':') && !(second = digits(2))) return std::nullopt;
        if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
        tm.tm_hour = *hour;
        tm.tm_min = *minute;
        tm.tm_sec = *second;
        if (!skip('Z')) {
            const int sign = skip('+') ? 1 : skip('-') ? -1 : 0;
            const auto offsetHours = digits(2);
            if (!sign || !offsetHours || !skip(':')) return std::nullopt;
            const auto offsetMinutes = digits(2);
            if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) return std::nullopt;
            offset = sign * (*offsetHours * 3600 + *offsetMinutes * 60);
        }
        if (at != text.size()) return std::nullopt;
    }
    // timegm rolls 31 June over to 1 July; such a date is no date.
    std::tm check = tm;
    const int64_t seconds = static_cast<int64_t>(timegm(&check));
    if (check.tm_mon != tm.tm_mon || check.tm_mday != tm.tm_mday || *month < 1 || *month > 12) return std::nullopt;
    return seconds - offset;
}

std::vector<ClassCapture> CaptureClasses(const ClassQuery& query) {
    std::vector<ClassCapture> out;
    for (const cimv2::ClassEntry& entry : cimv2::AllClasses()) {
        ClassCapture capture;
        capture.schema = &entry.schema();
        try {
            cimv2::QueryResult result = query("SELECT * FROM " + entry.schema().Name());
            capture.instances = std::move(result.instances);
            capture.notes = std::move(result.notes);
        } catch (const WbemError& e) {
            capture.failed = true;
            capture.errorCode = e.Code();
            capture.errorMessage = e.Message();
        }
        out.push_back(std::move(capture));
    }
    return out;
}

SnapshotWriter::SnapshotWriter(const std::string& path) : FDb(path, Database::Mode::ReadWriteCreate), FPath(path) {
    const std::string notOurs = "\"" + path + "\" is not a Sysquill snapshot; it is left as it is";
    try {
        Statement st = FDb.Prepare("PRAGMA application_id");
        const int64_t appId = st.Step() ? st.Int(0) : 0;
        Statement tables = FDb.Prepare("SELECT count(*) FROM sqlite_master");
        const int64_t count = tables.Step() ? tables.Int(0) : 0;
        if (count > 0 && appId != kApplicationId) throw WbemError(wbem::Failed, notOurs);
    } catch (const WbemError& e) {
        if (e.Message() == notOurs) throw;
        // SQLite says "file is not a database" for any other file.
        if (sqlite3_errcode(FDb.Handle()) == SQLITE_NOTADB) throw WbemError(wbem::Failed, notOurs);
        throw WbemError(wbem::Failed, "Cannot write the snapshot \"" + path + "\": " + e.Message());
    }
    FDb.Exec("PRAGMA journal_mode = DELETE");
    // A new file is an inventory with no snapshot yet, not an empty file
    // that readers would take for another program's.
    FDb.Exec("BEGIN IMMEDIATE");
    try {
        FDb.Exec("PRAGMA application_id = " + std::to_string(kApplicationId));
        FDb.Exec("PRAGMA user_version = " + std::to_string(kFormatVersion));
        FDb.Exec(kHeaderTables);
        FDb.Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int64_t SnapshotWriter::Append(const SnapshotHeader& header, const std::vector<ClassCapture>& classes) {
    FDb.Exec("BEGIN IMMEDIATE");
    try {
        Statement st = FDb.Prepare("INSERT INTO Snapshot(Host, Moment, Version, Anonymized) VALUES (?,?,?,?)");
        st.BindText(1, header.host);
        st.BindText(2, header.moment);
        st.BindText(3, header.version);
        st.BindInt(4, header.anonymized ? 1 : 0);
        st.Step();
        const int64_t id = FDb.LastInsertId();
        for (const auto& capture : classes) WriteClass(FDb, id, capture);
        FDb.Exec("COMMIT");
        return id;
    } catch (...) {
        sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int64_t AppendSnapshot(const std::string& path, const SnapshotHeader& header,
                       const std::vector<ClassCapture>& classes) {
    return SnapshotWriter(path).Append(header, classes);
}

SnapshotFile::SnapshotFile(const std::string& path) : SnapshotFile(Database(path, Database::Mode::ReadOnly), path) {}

SnapshotFile::SnapshotFile(Database db, std::string path) : FDb(std::move(db)), FPath(std::move(path)) { Check(); }

std::shared_ptr<SnapshotFile> SnapshotFile::FromImage(std::string_view image) {
    return std::shared_ptr<SnapshotFile>(new SnapshotFile(Database::FromImage(image), "(memory)"));
}

void SnapshotFile::Check() {
    int64_t appId = 0;
    try {
        Statement st = FDb.Prepare("PRAGMA application_id");
        appId = st.Step() ? st.Int(0) : 0;
    } catch (const WbemError& e) {
        // SQLite says "file is not a database" for any other file.
        if (sqlite3_errcode(FDb.Handle()) != SQLITE_NOTADB) Damaged(FPath, e.Message());
        throw WbemError(wbem::Failed, "\"" + FPath + "\" is not a Sysquill snapshot: " + e.Message());
    }
    if (appId != kApplicationId) throw WbemError(wbem::Failed, "\"" + FPath + "\" is not a Sysquill snapshot");
    try {
        for (const char* table : {"Snapshot", "SnapshotProperty", "SnapshotError"})
            if (!HasTable(FDb, table)) Damaged(FPath, std::string("it has no table ") + table);
        // The columns this reader needs, named so a missing one fails here.
        FDb.Prepare("SELECT Id, Host, Moment, Version, Anonymized FROM Snapshot");
        FDb.Prepare("SELECT Class, Position, Name, CimType, IsArray, IsKey FROM SnapshotProperty");
        FDb.Prepare("SELECT Snapshot, Class, Code, Message FROM SnapshotError");
    } catch (const DamagedError&) {
        throw;
    } catch (const WbemError& e) {
        Damaged(FPath, e.Message());
    }
}

std::vector<SnapshotHeader> SnapshotFile::List() const {
    std::lock_guard<std::mutex> lock(FLock);
    std::vector<SnapshotHeader> out;
    try {
        Statement st = FDb.Prepare("SELECT Id, Host, Moment, Version, Anonymized FROM Snapshot ORDER BY Id");
        while (st.Step()) out.push_back({st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4) != 0});
    } catch (const WbemError& e) {
        Damaged(FPath, e.Message());
    }
    return out;
}

ClassCapture SnapshotFile::ReadClass(int64_t id, const cimv2::ClassSchema& schema) const {
    ClassCapture out = ReadCapture(id, schema);
    if (out.failed) throw WbemError(out.errorCode, out.errorMessage);
    return out;
}

ClassCapture SnapshotFile::ReadCapture(int64_t id, const cimv2::ClassSchema& schema) const {
    std::lock_guard<std::mutex> lock(FLock);
    ClassCapture out;
    out.schema = &schema;
    try {
        {
            Statement st = FDb.Prepare("SELECT Code, Message FROM SnapshotError WHERE Snapshot = ? AND Class = ?");
            st.BindInt(1, id);
            st.BindText(2, schema.Name());
            if (st.Step()) {
                out.failed = true;
                out.errorCode = static_cast<uint32_t>(st.Int(0));
                out.errorMessage = st.Text(1);
                return out;
            }
        }
        // A class the file does not hold had nothing to show when it was made.
        if (!HasTable(FDb, schema.Name())) return out;
        if (HasTable(FDb, "SnapshotNote")) {
            Statement st = FDb.Prepare("SELECT Cause, Sources FROM SnapshotNote WHERE Snapshot = ? AND Class = ?");
            st.BindInt(1, id);
            st.BindText(2, schema.Name());
            while (st.Step()) {
                const int64_t cause = st.Int(0);
                if (cause < 1 || cause > cimv2::kLastNoteCause) continue;  // a cause of a later program
                out.notes.push_back({schema.Name(), static_cast<cimv2::NoteCause>(cause), st.Text(1)});
            }
        }
        const auto stored = StoredProperties(FDb, schema.Name());
        const auto& props = schema.Properties();
        Statement rows = FDb.Prepare("SELECT * FROM " + Quoted(schema.Name()) + " WHERE Snapshot = ? ORDER BY rowid");
        rows.BindInt(1, id);
        // Each column's property, or -1 for one this program does not read:
        // unknown to it, or recorded with another type.
        std::vector<int> target(static_cast<size_t>(rows.Columns()), -1);
        for (int c = 0; c < rows.Columns(); ++c) {
            const int index = schema.IndexOf(rows.Name(c));
            if (index < 0) continue;
            const auto& p = props[static_cast<size_t>(index)];
            auto it = stored.find(cimv2::Lower(p.name));
            if (it == stored.end()) Damaged(FPath, schema.Name() + "." + p.name + " has no recorded type");
            if (it->second.type == cimv2::CimTypeName(p.type) && it->second.array == p.IsArray())
                target[static_cast<size_t>(c)] = index;
        }
        while (rows.Step()) {
            cimv2::Instance inst(schema);
            for (int c = 0; c < rows.Columns(); ++c) {
                const int index = target[static_cast<size_t>(c)];
                if (index < 0) continue;
                const auto& p = props[static_cast<size_t>(index)];
                auto value = ReadValue(rows, c, p);
                if (!value) Damaged(FPath, schema.Name() + "." + p.name + " holds a value of another type");
                inst.values[static_cast<size_t>(index)] = std::move(*value);
            }
            out.instances.push_back(std::move(inst));
        }
    } catch (const DamagedError&) {
        throw;
    } catch (const WbemError& e) {
        Damaged(FPath, e.Message());
    }
    return out;
}

SnapshotSource::SnapshotSource(std::shared_ptr<const SnapshotFile> file, int64_t id) : FFile(std::move(file)), FId(id) {
    for (const auto& h : FFile->List())
        if (h.id == id) FHeader = h;
    if (FHeader.id != id || id == 0)
        throw WbemError(wbem::NotFound, "The file \"" + FFile->Path() + "\" has no snapshot " + std::to_string(id));
}

SnapshotSource::SnapshotSource(std::shared_ptr<const SnapshotFile> file) : FFile(std::move(file)), FId(0) {
    const auto all = FFile->List();
    if (all.empty()) throw WbemError(wbem::NotFound, "The file \"" + FFile->Path() + "\" holds no snapshot");
    FHeader = all.back();
    FId = FHeader.id;
}

cimv2::QueryResult SnapshotSource::ExecQuery(std::string_view wql) const {
    cimv2::WqlQuery parsed = cimv2::ParseWql(wql);
    const cimv2::ClassEntry* entry = cimv2::FindClass(parsed.className);
    if (!entry) throw WbemError(wbem::InvalidClass, "Invalid class \"" + parsed.className + "\"");
    cimv2::BoundQuery bound(parsed, entry->schema());
    ClassCapture capture = FFile->ReadClass(FId, entry->schema());
    cimv2::QueryResult result = cimv2::ApplyQuery(bound, std::move(capture.instances));
    result.notes = std::move(capture.notes);
    return result;
}

}  // namespace snapshot
