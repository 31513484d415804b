#pragma once
// The working values of the reprocessing of one invoice copy, from the rebuilding of its item
// copies to the update of its value.
#include "platform/core/Amount.h"

namespace fat::reprocess {

struct TotaisCopia {
    // ITEM_SA of the last new item copy, counted across all the copy's orders.
    int ContadorItem = 0;
    // The items' gross values.
    Amount TotalBruto;
    // The orders' invoice discounts.
    Amount TotalDesconto;
    // The copy's recomputed value.
    Amount NovoValor;
};

} // namespace fat::reprocess
