#pragma once
#include "platform/core/Errors.h"
#include "platform/data/Provider.h"

#include <utility>

namespace fat::data {

// A read-only provider of rows read beforehand (for example a group of a set read at once),
// handed to a client dataset as a query's rows would be. The rows go with the first fetch (a
// large set is never held twice); the dataset is given its own provider before its changes are
// applied.
class RowsProvider : public Provider {
public:
    explicit RowsProvider(ProviderData data) : data_(std::move(data)) {}

    ProviderData fetch() override {
        ProviderData given{data_.fields, std::move(data_.rows)};
        data_.rows.clear();
        return given;
    }
    std::vector<FieldDef> describe() override { return data_.fields; }

protected:
    void applyChange(const Delta&, const RowChange&) override {
        throw Error("rows read beforehand cannot be written through the provider that handed them over");
    }

private:
    ProviderData data_;
};

} // namespace fat::data
