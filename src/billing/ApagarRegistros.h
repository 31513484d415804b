#pragma once
#include "platform/data/ClientDataSet.h"

namespace fat::billing {

// Deletes the records of an open dataset one by one from the first until none is left (each
// delete is logged, as the datasets' change logs expect); a closed dataset is left alone.
inline void ApagarRegistros(data::ClientDataSet& dataSet) {
    if (!dataSet.active()) return;
    while (!dataSet.isEmpty()) {
        dataSet.first();
        dataSet.deleteRecord();
    }
}

} // namespace fat::billing
