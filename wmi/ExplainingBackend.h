#pragma once
// A backend that can say where each value of a query comes from, or why it
// is null, worked out where the values were read: the local computer's
// provider, and the remote backend when its agent is new enough.
#include <memory>
#include <string>
#include <string_view>

#include "cimv2/provenance/ValueOrigins.h"
#include "wmi/WbemBackend.h"

namespace wmi {

class ExplainingBackend {
public:
    virtual ~ExplainingBackend() = default;
    virtual cimv2::QueryResult ExecQueryExplained(const std::string& wql, cimv2::ValueOrigins& origins) = 0;
};

// What each value says when the far side could not tell.
inline constexpr std::string_view kSourceUnknown = "source unknown: the agent is older";

// Opens server as OpenBackend does, the local computer with a provider
// that explains its values.
std::shared_ptr<WbemBackend> OpenExplainingBackend(const std::string& server);

// The query through backend with its origins: the backend's own when it
// explains, else "source unknown" for every value.
cimv2::QueryResult ExecQueryExplained(WbemBackend& backend, const std::string& wql, cimv2::ValueOrigins& origins);

}  // namespace wmi
