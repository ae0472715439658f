#include "snapshot/ColumnValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace snapshot {

using cimv2::CimType;
using cimv2::Value;
using K = cimv2::Value::Kind;

namespace {

bool IsTextType(CimType type) {
    return type == CimType::String || type == CimType::DateTime || type == CimType::Reference;
}

bool IsRealType(CimType type) { return type == CimType::Real32 || type == CimType::Real64; }

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<int64_t> ParseSigned(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// An integer as the type holds it, or nullopt when out of the type's range
// for the kind (a signed column with a negative value read as unsigned).
std::optional<Value> IntegerValue(int64_t stored, CimType type) {
    if (cimv2::IsSignedInteger(type)) return Value::Int(stored);
    if (stored < 0) return std::nullopt;
    return Value::UInt(static_cast<uint64_t>(stored));
}

std::optional<Value> ScalarFromText(std::string_view text, CimType type) {
    if (IsTextType(type)) return Value::Text(std::string(text));
    if (type == CimType::UInt64 || cimv2::IsUnsignedInteger(type)) {
        if (auto u = ParseUnsigned(text)) return Value::UInt(*u);
        return std::nullopt;
    }
    if (cimv2::IsSignedInteger(type)) {
        if (auto i = ParseSigned(text)) return Value::Int(*i);
        return std::nullopt;
    }
    if (IsRealType(type) && text == "NaN") return Value::Real(std::numeric_limits<double>::quiet_NaN());
    return std::nullopt;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;  // bytes kept as the machine gave them
        }
    }
    out += '"';
}

void AppendJsonItem(std::string& out, const Value& item) {
    char digits[32];
    switch (item.kind) {
        case K::Null:
            out += "null";
            return;
        case K::Text:
            AppendJsonString(out, item.text);
            return;
        case K::Int:
            out.append(digits, std::to_chars(digits, digits + sizeof digits, item.i).ptr);
            return;
        case K::UInt:
            out.append(digits, std::to_chars(digits, digits + sizeof digits, item.u).ptr);
            return;
        case K::Real:
            // JSON has no NaN or infinities; a string keeps them.
            if (std::isnan(item.r))
                out += "\"NaN\"";
            else if (std::isinf(item.r))
                out += item.r > 0 ? "\"Infinity\"" : "\"-Infinity\"";
            else
                out.append(digits, std::to_chars(digits, digits + sizeof digits, item.r).ptr);
            return;
        case K::Bool:
            out += item.b ? "true" : "false";
            return;
        case K::Array:
            out += "null";  // arrays hold no arrays
            return;
    }
}

// A reader of the JSON this file writes: an array of strings, numbers,
// booleans and nulls.
class ArrayReader {
public:
    explicit ArrayReader(std::string_view text) : FText(text) {}

    std::optional<Value> Read(CimType type) {
        SkipBlanks();
        if (!Take('[')) return std::nullopt;
        std::vector<Value> items;
        SkipBlanks();
        if (Take(']')) return End(Value::Array(std::move(items)));
        while (true) {
            SkipBlanks();
            auto item = Item(type);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
            SkipBlanks();
            if (Take(']')) return End(Value::Array(std::move(items)));
            if (!Take(',')) return std::nullopt;
        }
    }

private:
    std::optional<Value> End(Value value) {
        SkipBlanks();
        if (FPos != FText.size()) return std::nullopt;
        return value;
    }
    void SkipBlanks() {
        while (FPos < FText.size() &&
               (FText[FPos] == ' ' || FText[FPos] == '\n' || FText[FPos] == '\t' || FText[FPos] == '\r'))
            ++FPos;
    }
    bool Take(char c) {
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word) {
        if (FText.substr(FPos, word.size()) != word) return false;
        FPos += word.size();
        return true;
    }

    std::optional<Value> Item(CimType type) {
        if (TakeWord("null")) return Value::Null();
        if (TakeWord("true")) return type == CimType::Boolean ? std::optional(Value::Bool(true)) : std::nullopt;
        if (TakeWord("false")) return type == CimType::Boolean ? std::optional(Value::Bool(false)) : std::nullopt;
        if (FPos < FText.size() && FText[FPos] == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            if (IsTextType(type)) return Value::Text(std::move(*text));
            if (IsRealType(type)) {
                if (*text == "NaN") return Value::Real(std::numeric_limits<double>::quiet_NaN());
                if (*text == "Infinity") return Value::Real(std::numeric_limits<double>::infinity());
                if (*text == "-Infinity") return Value::Real(-std::numeric_limits<double>::infinity());
            }
            return std::nullopt;
        }
        const size_t start = FPos;
        while (FPos < FText.size() &&
               (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '-' || FText[FPos] == '+' ||
                FText[FPos] == '.' || FText[FPos] == 'e' || FText[FPos] == 'E'))
            ++FPos;
        const std::string_view number = FText.substr(start, FPos - start);
        if (number.empty()) return std::nullopt;
        if (IsRealType(type)) {
            double r = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), r);
            if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
            return Value::Real(r);
        }
        if (IsTextType(type) || type == CimType::Boolean) return std::nullopt;
        return ScalarFromText(number, type);
    }

    std::optional<std::string> String() {
        ++FPos;  // the opening quote
        std::string out;
        while (FPos < FText.size()) {
            const char c = FText[FPos++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (FPos >= FText.size()) return std::nullopt;
            const char escaped = FText[FPos++];
            switch (escaped) {
                case '"':
                case '\\':
                case '/':
                    out += escaped;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    // Only the control characters this file writes as \u00XX.
                    if (FPos + 4 > FText.size()) return std::nullopt;
                    unsigned code = 0;
                    auto [end, ec] = std::from_chars(FText.data() + FPos, FText.data() + FPos + 4, code, 16);
                    if (ec != std::errc() || end != FText.data() + FPos + 4 || code > 0x7F) return std::nullopt;
                    out += static_cast<char>(code);
                    FPos += 4;
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view FText;
    size_t FPos = 0;
};

}  // namespace

const char* ColumnType(const cimv2::PropertyDef& property) {
    if (property.IsArray() || IsTextType(property.type)) return "TEXT";
    if (IsRealType(property.type)) return "REAL";
    // A declared INTEGER would turn the text of a value above INT64_MAX into
    // a rounded REAL; a column without a type keeps what it is given.
    if (property.type == CimType::UInt64) return "";
    if (property.type == CimType::Boolean || cimv2::IsSignedInteger(property.type) ||
        cimv2::IsUnsignedInteger(property.type))
        return "INTEGER";
    return "TEXT";
}

void BindValue(Statement& statement, int position, const Value& value) {
    switch (value.kind) {
        case K::Null:
            statement.BindNull(position);
            return;
        case K::Text:
            statement.BindText(position, value.text);
            return;
        case K::Int:
            statement.BindInt(position, value.i);
            return;
        case K::UInt:
            if (value.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                statement.BindText(position, std::to_string(value.u));
            else
                statement.BindInt(position, static_cast<int64_t>(value.u));
            return;
        case K::Real:
            if (std::isnan(value.r))
                statement.BindText(position, "NaN");
            else
                statement.BindReal(position, value.r);
            return;
        case K::Bool:
            statement.BindInt(position, value.b ? 1 : 0);
            return;
        case K::Array:
            statement.BindText(position, ArrayText(value));
            return;
    }
}

std::optional<Value> ReadValue(const Statement& statement, int column, const cimv2::PropertyDef& property) {
    const CimType type = property.type;
    switch (statement.Type(column)) {
        case SQLITE_NULL:
            return Value::Null();
        case SQLITE_INTEGER: {
            if (property.IsArray()) return std::nullopt;
            const int64_t stored = statement.Int(column);
            if (type == CimType::Boolean) {
                if (stored != 0 && stored != 1) return std::nullopt;
                return Value::Bool(stored == 1);
            }
            if (IsRealType(type)) return Value::Real(static_cast<double>(stored));
            if (cimv2::IsSignedInteger(type) || cimv2::IsUnsignedInteger(type)) return IntegerValue(stored, type);
            return std::nullopt;
        }
        case SQLITE_FLOAT:
            if (property.IsArray() || !IsRealType(type)) return std::nullopt;
            return Value::Real(statement.Real(column));
        case SQLITE_TEXT: {
            const std::string text = statement.Text(column);
            if (property.IsArray()) return ParseArrayText(text, type);
            return ScalarFromText(text, type);
        }
        default:
            return std::nullopt;
    }
}

std::string ArrayText(const Value& array) {
    std::string out = "[";
    for (size_t n = 0; n < array.items.size(); ++n) {
        if (n) out += ',';
        AppendJsonItem(out, array.items[n]);
    }
    return out + "]";
}

std::optional<Value> ParseArrayText(std::string_view text, CimType type) { return ArrayReader(text).Read(type); }

}  // namespace snapshot
