// A save through the Firebird server a few milliseconds away (the delay proxy holds each
// direction 1.5 ms) writes exactly the rows the same save writes through the embedded engine:
// every column of every copy, order link, receivable (its generated identifier aside) and item
// copy, and every stamp.
#include "ServerSaveFixture.h"

#include <chrono>
#include <cstdio>

namespace fat::test {
namespace {

struct DistantServerSave : ServerSaveFixture {};

TEST_F(DistantServerSave, WritesExactlyTheRowsOfTheEmbeddedSave) {
    makeModel(40);
    const Reference reference = embeddedSave();
    ASSERT_GT(reference.rows.size(), untouched.size() + 60) << "the save must write something to compare";

    tools::DelayProxy proxy(3050, std::chrono::microseconds(1500));
    proxy.start();
    const auto file = serverCopy("distant-save");
    MessageRecorder messages;
    auto dm = startAndLoad(throughProxy(proxy, *file));
    EXPECT_EQ(dm->cdsGera.recordCount(), reference.loaded);
    const auto trips = proxy.roundTrips();
    const auto start = std::chrono::steady_clock::now();
    dm->GravarNotasPendentes();
    std::printf("[ reliability ] save of %d invoices 3 ms away: %.2f s, %llu round trips\n", reference.loaded,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                static_cast<unsigned long long>(proxy.roundTrips() - trips));

    EXPECT_EQ(RowsDiffer(WrittenRows(dm->sqlCon), reference.rows), "");
    // The generator gives the receivables the same numbers, whichever way the rows travelled.
    EXPECT_EQ(ReceivableIds(dm->sqlCon), reference.receivableIds);
    std::vector<std::string> boxes;
    for (const auto& box : messages.boxes) boxes.push_back(box.text);
    EXPECT_EQ(boxes, reference.boxes) << "the same refusals, in the same order";
}

} // namespace
} // namespace fat::test
