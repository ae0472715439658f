#pragma once
// The query tool run in process, as its command line would run it: the
// status and what it wrote to each stream.
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/QueryTool.h"

namespace testsupport {

struct ToolRun {
    int status;
    std::string out, err;
};

inline ToolRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), "sysquill-query");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = cli::RunQueryTool(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// A text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace testsupport
