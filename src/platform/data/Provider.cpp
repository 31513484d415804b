/*
 * Drives an apply through the provider's hooks. beginApply comes first, then each change is
 * applied alone or gathered into runs of blockSize() and handed to applyBlock, and finishApply
 * comes last; any exception leaves through abortApply. The `one` helper is the single place where
 * a failure is reported to the handler, counted and checked against maxErrors.
 */
#include "platform/data/Provider.h"

#include "platform/core/Errors.h"

namespace fat::data {

std::vector<std::size_t> Provider::errorFieldOrder(const Delta& delta) {
    std::vector<std::size_t> order(delta.fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
}

UpdateError Provider::describeFailure(const Delta& delta, const RowChange& change, const std::string& message,
                                      std::exception_ptr error) {
    // A delete has no new values, so its row is described by its original ones.
    const std::vector<Value>& source = change.kind == ChangeKind::Delete ? change.original : change.values;
    std::vector<std::string> names;
    std::vector<Value> values;
    for (std::size_t i : errorFieldOrder(delta)) {
        names.push_back(delta.fields[i].name);
        // A source shorter than the fields yields nulls for the missing ones.
        values.push_back(i < source.size() ? source[i] : Value());
    }
    return UpdateError(change.kind, message, std::move(names), std::move(values), std::move(error));
}

ApplyResult Provider::applyUpdates(const std::vector<FieldDef>& fields, std::size_t count,
                                   const std::function<RowChange(std::size_t)>& changeAt, int maxErrors) {
    Delta delta; // the fields only: the changes come one at a time
    delta.fields = fields;
    ApplyResult result;
    result.applied.assign(count, false);
    // With no changes, no hook runs at all, not even beginApply or finishApply.
    if (count == 0) return result;
    try {
        beginApply(delta);
        const auto one = [&](std::size_t i, const RowChange& change) {
            try {
                applyChange(delta, change);
                result.applied[i] = true;
            } catch (const Error& e) {
                const std::exception_ptr failure = std::current_exception();
                if (onUpdateError_) onUpdateError_(describeFailure(delta, change, e.what(), failure));
                ++result.errorCount;
                // With maxErrors 0, the first failure makes errorCount 1 > 0 and is raised; a
                // negative limit never raises.
                if (maxErrors >= 0 && result.errorCount > maxErrors) std::rethrow_exception(failure);
            }
        };
        const std::size_t perBlock = blockSize(delta);
        std::vector<RowChange> block; // the changes of the run being gathered, from index `first`
        std::size_t first = 0;
        const auto flush = [&] {
            std::size_t k = 0;
            while (k < block.size()) {
                BlockOutcome done;
                try {
                    done = applyBlock(delta, std::span<const RowChange>(block).subspan(k));
                } catch (const Error& e) {
                    // A rethrow here reaches the outer catch, which aborts the apply.
                    if (!retryAlone(e)) throw; // no row is at fault
                    // Nothing of the run remains: one change at a time finds the failing one.
                    for (; k < block.size(); ++k) one(first + k, block[k]);
                    break;
                }
                // Results are indexed from `first`, the run's position in the whole apply, offset
                // by `k`.
                for (std::size_t j = 0; j < done.applied; ++j) result.applied[first + k + j] = true;
                k += done.applied;
                // A full statement leaves the rest for a new applyBlock call starting at `k`.
                if (done.full) continue;
                // Otherwise the change applyBlock stopped at goes through `one`, which reports its
                // own error.
                if (k < block.size()) {
                    one(first + k, block[k]);
                    ++k;
                }
            }
            block.clear();
        };
        for (std::size_t i = 0; i < count; ++i) {
            // blockSize() is asked only once, after beginApply, so a value of 1 keeps every change
            // on its own.
            if (perBlock <= 1) {
                one(i, changeAt(i));
                continue;
            }
            if (block.empty()) first = i;
            block.push_back(changeAt(i));
            if (block.size() == perBlock) flush();
        }
        // Sends the last, shorter run; an empty block sends nothing.
        flush();
        finishApply();
    } catch (...) {
        abortApply();
        throw;
    }
    return result;
}

} // namespace fat::data
