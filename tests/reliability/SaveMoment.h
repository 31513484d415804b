#pragma once
// A moment of a data module's save, named "<kind> <count>": kind "copy" (the walk posting its
// copies into their buffer), "stamp" or a buffer's table ("NOTASAI", "NOTASAI_PEDVEND",
// "DUPLICATAS", "ITENSNS"); for a table the count may also be "half" or "last" of the rows its
// buffer holds. The moment is reached right after the statement (or, for "copy", the post) that
// takes the count of that kind to it or past it; the action then runs once, inside the save.
#include "CopiesWatch.h"
#include "SaveStatements.h"

#include "datamodule/TDM.h"

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fat::test {

class SaveMoment {
public:
    using Action = std::function<void(const std::string& kind, std::int64_t count)>;

    SaveMoment(TDM& dm, const std::string& at, Action reached)
        : dm_(dm), reached_(std::move(reached)), copies_(dm.cdsNF100, [this](std::int64_t n) { check("copy", n, -1); }) {
        std::istringstream in(at);
        in >> kind_ >> count_;
        if (kind_.empty() || count_.empty()) throw std::invalid_argument("a save's moment is \"<kind> <count>\": " + at);
        dm_.sqlCon.setStatementObserver([this](const std::string& sqlText, const std::vector<Value>& params) {
            const SaveStatement statement = KindOf(sqlText, params);
            if (statement.kind.empty()) return;
            const std::int64_t n = seen_[statement.kind] += statement.rows;
            if (beforeCheck) beforeCheck(statement);
            check(statement.kind, n, rowsOf(statement.kind));
        });
    }
    ~SaveMoment() { dm_.sqlCon.setStatementObserver({}); }
    SaveMoment(const SaveMoment&) = delete;
    SaveMoment& operator=(const SaveMoment&) = delete;

    bool reached() const { return done_; }
    // Stamps or inserted rows of a kind sent so far.
    std::int64_t seen(const std::string& kind) const { return seen_.count(kind) ? seen_.at(kind) : 0; }

    // Called for every writing statement, before the moment is checked.
    std::function<void(const SaveStatement&)> beforeCheck;

private:
    TDM& dm_;
    Action reached_;
    std::string kind_, count_;
    std::map<std::string, std::int64_t> seen_;
    bool done_ = false;
    CopiesWatch copies_;

    std::int64_t rowsOf(const std::string& kind) const {
        if (kind == "NOTASAI") return dm_.cdsNF100.recordCount();
        if (kind == "NOTASAI_PEDVEND") return dm_.cdsNP100.recordCount();
        if (kind == "DUPLICATAS") return dm_.cdsDup.recordCount();
        if (kind == "ITENSNS") return dm_.cdsItensNS.recordCount();
        return -1;
    }
    void check(const std::string& kind, std::int64_t n, std::int64_t rows) {
        if (done_ || kind != kind_) return;
        const bool there = count_ == "half" ? n >= rows / 2 : count_ == "last" ? n >= rows : n >= std::stoll(count_);
        if (!there) return;
        done_ = true;
        reached_(kind, n);
    }
};

} // namespace fat::test
