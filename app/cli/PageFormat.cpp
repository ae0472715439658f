#include "app/cli/PageFormat.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/cli/JsonText.h"
#include "cimv2/core/SafeText.h"
#include "ui/pages/ListTools.h"

namespace cli {

void WritePage(Output& out, const ui::PageList& list, Format format) {
    if (format == Format::Csv) {
        out << ui::ListToCsv(list);
        return;
    }
    out << '[';
    for (size_t n = 0; n < list.Count(); ++n) {
        const ui::PageRow& row = list.Row(n);
        out << (n ? ",\n " : "\n ") << "{\"Property\": ";
        JsonString(out, row.property);
        out << ", \"Value\": ";
        if (row.hasValue)
            JsonString(out, row.value);
        else
            out << "null";
        out << '}';
    }
    out << (list.Empty() ? "]\n" : "\n]\n");
}

void WriteHostPage(Output& out, const ui::PageList& list, Format format, std::string_view host) {
    switch (format) {
        case Format::Csv: {
            const std::string hostCell = ui::CsvField(host) + ",";
            std::string line;
            for (const ui::PageRow& row : list.Rows()) {
                line = hostCell;
                cimv2::AppendValidUtf8(line, row.property);
                line += ',';
                if (row.hasValue) line += ui::CsvField(row.value);
                out << line << "\r\n";
            }
            return;
        }
        case Format::Json:
            for (size_t n = 0; n < list.Count(); ++n) {
                const ui::PageRow& row = list.Row(n);
                out << (n ? ",\n {\"Host\": " : "{\"Host\": ");
                JsonString(out, host);
                out << ", \"Property\": ";
                JsonString(out, row.property);
                out << ", \"Value\": ";
                if (row.hasValue)
                    JsonString(out, row.value);
                else
                    out << "null";
                out << '}';
            }
            return;
        case Format::Table:
        case Format::Mof: {
            // Rows from another machine may hold control and format characters:
            // escaped, they cannot rewrite or reorder the user's terminal.
            constexpr std::string_view kHost = "Host";
            size_t width = kHost.size();
            std::vector<std::string> labels;
            labels.reserve(list.Count());
            for (const ui::PageRow& row : list.Rows()) {
                labels.push_back(cimv2::EscapeForTerminal(row.property));
                width = std::max(width, labels.back().size());
            }
            std::string text(kHost);
            text.append(width - kHost.size() + 2, ' ');
            text += cimv2::EscapeForTerminal(host);
            text += '\n';
            for (size_t n = 0; n < labels.size(); ++n) {
                text += labels[n];
                if (list.Row(n).hasValue) {
                    text.append(width - labels[n].size() + 2, ' ');
                    text += cimv2::EscapeForTerminal(list.Row(n).value);
                }
                text += '\n';
            }
            out << text;
            return;
        }
    }
}

}  // namespace cli
