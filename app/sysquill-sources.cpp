// Writes the reference of every class's properties and their Linux sources
// (docs/value-sources.md) to the file given, or to standard output.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "cimv2/provenance/SourceReference.h"

int main(int argc, char** argv) {
    const std::string text = cimv2::SourceReferenceMarkdown();
    if (argc < 2) {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "sysquill-sources: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
