#pragma once
// The page commands of the query tool: --pages, --page NAME [--csv FILE].
#include <string>

#include "app/cli/InstanceFormat.h"
#include "app/cli/Output.h"
#include "ui/pages/PageCatalogue.h"

namespace cli {

int ListPages(Output& out, Output& err);
// The page a name gives, when it has rows to print; otherwise says why on
// err, sets the status (2 for a name that is no page, with the nearest page
// names) and returns null.
const ui::PageInfo* FindPageWithRows(const std::string& name, Output& err, int& status);
// Status 2 for a name that is no page, with the nearest page names.
int PrintPage(const std::string& name, const std::string& host, const std::string& csvFile, Format format, Output& out,
              Output& err);

}  // namespace cli
