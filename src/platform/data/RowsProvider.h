#pragma once
#include "platform/core/Errors.h"
#include "platform/data/Provider.h"

#include <utility>

namespace fat::data {

// A read-only provider of rows read beforehand (for example a group of a set read at once),
// handed to a client dataset as a query's rows would be. The rows go with the first fetch, moved
// and not copied (a large set is then never held twice); a dataset is given its own provider
// after it opened, before it is refreshed or its changes are applied.
class RowsProvider : public Provider {
public:
    RowsProvider() = default;
    explicit RowsProvider(ProviderData data) : data_(std::move(data)) {}

    void setData(ProviderData data) {
        data_ = std::move(data);
        handedOver_ = false;
    }
    ProviderData fetch() override {
        if (handedOver_) throw Error("the rows read beforehand were already handed to a dataset");
        handedOver_ = true;
        ProviderData data;
        data.fields = data_.fields;
        data.rows = std::move(data_.rows);
        data_.rows.clear();
        return data;
    }
    std::vector<FieldDef> describe() override { return data_.fields; }

protected:
    void applyChange(const Delta&, const RowChange&) override {
        throw Error("rows read beforehand cannot be written back");
    }

private:
    ProviderData data_;
    bool handedOver_ = false;
};

} // namespace fat::data
