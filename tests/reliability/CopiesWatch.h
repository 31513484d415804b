#pragma once
// Tells a test each time the save's walk posts another invoice copy into its buffer: a moment
// inside the walk, whatever statements the save sends or holds back while it walks.
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetObserver.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace fat::test {

class CopiesWatch : public data::DataSetObserver {
public:
    // `posted` receives the number of copies in the buffer, each time it grows.
    CopiesWatch(data::ClientDataSet& buffer, std::function<void(std::int64_t)> posted)
        : buffer_(buffer), posted_(std::move(posted)) {
        buffer_.addObserver(this);
    }
    ~CopiesWatch() override { buffer_.removeObserver(this); }
    CopiesWatch(const CopiesWatch&) = delete;
    CopiesWatch& operator=(const CopiesWatch&) = delete;

    void dataSetEvent(data::ClientDataSet& ds, data::DataEvent event, const data::Field*) override {
        if (event == data::DataEvent::DataSetChanged && ds.state() == data::DataSetState::Browse &&
            ds.recordCount() > highest_)
            posted_(highest_ = ds.recordCount());
    }

private:
    data::ClientDataSet& buffer_;
    std::function<void(std::int64_t)> posted_;
    std::int64_t highest_ = 0;
};

} // namespace fat::test
