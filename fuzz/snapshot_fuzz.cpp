// Arbitrary bytes as a snapshot database (and as an array column's text):
// every snapshot it lists is read class by class.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cimv2/core/WbemError.h"
#include "cimv2/provider/ClassRegistry.h"
#include "snapshot/ColumnValues.h"
#include "snapshot/SnapshotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto type : {cimv2::CimType::String, cimv2::CimType::UInt64, cimv2::CimType::SInt32, cimv2::CimType::Real64,
                      cimv2::CimType::Boolean})
        (void)snapshot::ParseArrayText(bytes, type);
    try {
        auto file = snapshot::SnapshotFile::FromImage(bytes);
        const auto list = file->List();
        for (size_t n = 0; n < list.size() && n < 4; ++n)
            for (const auto& entry : cimv2::AllClasses()) {
                try {
                    (void)file->ReadClass(list[n].id, entry.schema());
                } catch (const cimv2::WbemError&) {
                }
            }
    } catch (const cimv2::WbemError&) {
    }
    return 0;
}
