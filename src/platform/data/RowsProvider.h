#pragma once
#include "platform/core/Errors.h"
#include "platform/data/Provider.h"

namespace fat::data {

// A read-only provider of rows read beforehand (for example a group of a set read at once),
// handed to a client dataset as a query's rows would be.
class RowsProvider : public Provider {
public:
    RowsProvider() = default;
    explicit RowsProvider(ProviderData data) : data_(std::move(data)) {}

    void setData(ProviderData data) { data_ = std::move(data); }
    ProviderData fetch() override { return data_; }

protected:
    void applyChange(const Delta&, const RowChange&) override {
        throw Error("rows read beforehand cannot be written back");
    }

private:
    ProviderData data_;
};

} // namespace fat::data
