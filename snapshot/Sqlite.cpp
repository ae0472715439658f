#include "snapshot/Sqlite.h"

#include <cstring>

namespace snapshot {

using cimv2::WbemError;
namespace wbem = cimv2::wbem;

Database::Database(const std::string& path, Mode mode) {
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &FDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
        sqlite3_close(FDb);
        FDb = nullptr;
        throw WbemError(wbem::Failed, "Cannot open the snapshot \"" + path + "\": " + message);
    }
    // A damaged file must fail, never loop or wait on another writer forever.
    sqlite3_busy_timeout(FDb, 5000);
}

Database Database::FromImage(std::string_view image) {
    Database db;
    if (sqlite3_open_v2(":memory:", &db.FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw WbemError(wbem::Failed, "Cannot open an in-memory database");
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size() ? image.size() : 1));
    if (!copy) throw WbemError(wbem::Failed, "Out of memory");
    if (!image.empty()) std::memcpy(copy, image.data(), image.size());
    const int rc = sqlite3_deserialize(db.FDb, "main", copy, static_cast<sqlite3_int64>(image.size()),
                                       static_cast<sqlite3_int64>(image.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) db.Fail(rc, "Cannot read the snapshot image");
    return db;
}

Database::~Database() { sqlite3_close(FDb); }

void Database::Fail(int rc, const std::string& what) const {
    const std::string message = FDb && sqlite3_errcode(FDb) == rc ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
    throw WbemError(wbem::Failed, what + ": " + message);
}

void Database::Exec(const std::string& sql) {
    const int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Snapshot database error");
}

Statement Database::Prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Snapshot database error");
    return Statement(*this, stmt);
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(FDb); }

void Statement::Check(int rc) const {
    if (rc != SQLITE_OK) FDb->Fail(rc, "Snapshot database error");
}

void Statement::BindNull(int position) { Check(sqlite3_bind_null(FStmt, position)); }
void Statement::BindInt(int position, int64_t value) { Check(sqlite3_bind_int64(FStmt, position, value)); }
void Statement::BindReal(int position, double value) { Check(sqlite3_bind_double(FStmt, position, value)); }
void Statement::BindText(int position, std::string_view text) {
    Check(sqlite3_bind_text64(FStmt, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Statement::Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    FDb->Fail(rc, "Snapshot database error");
}

void Statement::Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(FStmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(FStmt, column)));
}

std::string Statement::Name(int column) const {
    const char* name = sqlite3_column_name(FStmt, column);
    return name ? name : "";
}

}  // namespace snapshot
