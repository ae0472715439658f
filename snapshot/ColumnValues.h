#pragma once
// How a property value sits in its column, so that anyone's sqlite3 reads
// it and this program reads back exactly what was written:
//   integers, booleans (0/1)     INTEGER
//   unsigned 64-bit integers     a column without a declared type (so SQLite
//                                 converts nothing): INTEGER, or above
//                                 INT64_MAX TEXT with the decimal digits
//   reals                        REAL; NaN (which SQLite keeps as NULL) is TEXT "NaN"
//   strings, references          TEXT
//   date-times                   TEXT in CIM form, yyyymmddHHMMSS.mmmmmmsUUU
//   arrays                       TEXT holding a JSON array of the items
//   null                         NULL
#include <optional>
#include <string>
#include <string_view>

#include "cimv2/core/Schema.h"
#include "snapshot/Sqlite.h"

namespace snapshot {

// "INTEGER", "REAL", "TEXT" or "" (none): the declared type of a property's column.
const char* ColumnType(const cimv2::PropertyDef& property);

void BindValue(Statement& statement, int position, const cimv2::Value& value);

// The value in a column as the property's type expects it; nullopt when the
// column holds something the type cannot be (a damaged file).
std::optional<cimv2::Value> ReadValue(const Statement& statement, int column, const cimv2::PropertyDef& property);

// The JSON text of an array value, and back; nullopt for text that is not
// an array of items of the type.
std::string ArrayText(const cimv2::Value& array);
std::optional<cimv2::Value> ParseArrayText(std::string_view text, cimv2::CimType type);

}  // namespace snapshot
