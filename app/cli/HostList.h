#pragma once
// The computers of a run over many: a hosts file's lines and every --host.
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/QueryArguments.h"

namespace cli {

// A hosts file: one host text a line. Blank lines and comments (from a "#"
// that starts the line or follows a blank) are skipped, blanks around a
// host dropped; the rest of a line is kept as it is, for the transport to
// accept or refuse as it does any host text.
std::vector<std::string> ParseHostLines(std::string_view text);

// The hosts file's hosts, then every --host; each host text once, where it
// was first named. Returns why the file could not be read, or empty.
std::string CollectHosts(const QueryOptions& options, std::vector<std::string>& hosts);

// The computers a run asks: CollectHosts's when the options name many, else
// the one of --host. Returns why there is none to ask (the hosts file
// cannot be read or names no host), or empty.
std::string RunHosts(const QueryOptions& options, std::vector<std::string>& hosts);

}  // namespace cli
