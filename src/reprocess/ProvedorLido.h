#pragma once
// A provider that hands a client dataset rows read beforehand, so that it opens without a query.
// It writes nothing: the dataset is given its own provider before its changes are applied.
#include "platform/core/Errors.h"
#include "platform/data/Provider.h"

#include <utility>

namespace fat::reprocess {

class ProvedorLido : public data::Provider {
public:
    explicit ProvedorLido(data::ProviderData dados) : dados_(std::move(dados)) {}

    // The rows go with the first fetch.
    data::ProviderData fetch() override { return std::move(dados_); }
    std::vector<data::FieldDef> describe() override { return dados_.fields; }

protected:
    void applyChange(const data::Delta&, const data::RowChange&) override {
        throw Error("rows read beforehand cannot be written through the provider that handed them over");
    }

private:
    data::ProviderData dados_;
};

} // namespace fat::reprocess
