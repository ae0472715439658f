#pragma once
// The query tool's output formats over provider instances.
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/Output.h"
#include "cimv2/provider/Provider.h"

namespace cli {

enum class Format { Table, Csv, Mof, Json };

bool ParseFormat(const std::string& name, Format& format);
void WriteResult(Output& out, const cimv2::QueryResult& result, Format format);
// For the answers of many computers, each instance led by a Host property:
// table blocks separated by blank lines; CSV rows under CsvHeader's line;
// object text with a Host line first; JSON objects separated by ",\n ",
// without the array's brackets.
void WriteHostRows(Output& out, const cimv2::QueryResult& result, Format format, std::string_view host);
// One query's JSON array with a Host property in each instance.
void WriteHostJsonArray(Output& out, const cimv2::QueryResult& result, std::string_view host);
// The CSV header line of a result, "Host" first when withHost.
std::string CsvHeader(const cimv2::QueryResult& result, bool withHost);
// Several queries' results as one JSON document: an array holding each
// query's array, in the order the queries were given.
void WriteJsonResults(Output& out, const std::vector<cimv2::QueryResult>& results);
// One value as JSON writes it, and as the table shows it.
void WriteJsonValue(Output& out, const cimv2::Value& value);
void AppendTableValue(std::string& out, const cimv2::Value& value);

}  // namespace cli
