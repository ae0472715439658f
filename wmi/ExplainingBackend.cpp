#include "wmi/ExplainingBackend.h"

#include "wmi/WbemScripting.h"

namespace wmi {

namespace {

class LocalExplainingBackend final : public LocalBackend, public ExplainingBackend {
public:
    explicit LocalExplainingBackend(cimv2::ProviderContext context) : LocalBackend(context), FRoot(context.root) {}
    cimv2::QueryResult ExecQueryExplained(const std::string& wql, cimv2::ValueOrigins& origins) override {
        cimv2::QueryResult result = ExecQuery(wql);
        origins = cimv2::ExplainResult(result, FRoot);
        return result;
    }

private:
    cimv2::SystemRoot FRoot;
};

}  // namespace

std::shared_ptr<WbemBackend> OpenExplainingBackend(const std::string& server) {
    if (IsLocalServer(server)) return std::make_shared<LocalExplainingBackend>(LocalContext());
    return OpenBackend(server);
}

cimv2::QueryResult ExecQueryExplained(WbemBackend& backend, const std::string& wql, cimv2::ValueOrigins& origins) {
    if (auto* explaining = dynamic_cast<ExplainingBackend*>(&backend))
        return explaining->ExecQueryExplained(wql, origins);
    cimv2::QueryResult result = backend.ExecQuery(wql);
    origins = cimv2::UnknownOrigins(result, kSourceUnknown);
    return result;
}

}  // namespace wmi
