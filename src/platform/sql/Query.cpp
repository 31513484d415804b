/*
 * Keeps a statement's text as lines and runs it through a prepared statement taken from the
 * connection. Every text change goes through textChanged, which closes the cursor, hands the
 * statement back and rebuilds the parameters from the parsed text, keeping their values by name.
 * open, execSql and run all close, prepare and bind in that order. prepare fills the columns and
 * their upper-case names, and bindParams maps markers to parameters once per prepared statement
 * before executing.
 */
#include "platform/sql/Query.h"

#include "platform/sql/Connection.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/ParamParser.h"
#include "platform/sql/PreparedStatement.h"
#include "platform/core/Format.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace fat::sql {
namespace {

// Whether `name` equals `upper` once its ASCII letters are folded as UpperCase folds them;
// without a copy, since rows are read field by field by name.
bool SameName(std::string_view name, std::string_view upper) {
    // Folding keeps the length, so differing lengths can never match; only a to z are folded, e.g.
    // "recNo" matches "RECNO".
    if (name.size() != upper.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

} // namespace

Query::Query(Connection& connection) : connection_(&connection) {}

Query::~Query() {
    // Errors are swallowed because an exception leaving a destructor would end the program.
    try {
        close();
        connection_->releaseStatement(std::move(statement_));
    } catch (...) {
    }
}

void Query::setSql(const std::string& text) {
    lines_.clear();
    std::size_t start = 0;
    // The <= gives a last, empty line after a trailing break, so "a\nb\n" becomes "a", "b", "" and
    // sqlText joins it back to the same text; an empty text gives one empty line.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        start = end + 1;
    }
    textChanged();
}

void Query::setLines(const std::vector<std::string>& lines) {
    lines_ = lines;
    textChanged();
}

void Query::addLine(const std::string& line) {
    lines_.push_back(line);
    textChanged();
}

void Query::clearSql() {
    lines_.clear();
    textChanged();
}

std::string Query::sqlText() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += '\n';
        text += lines_[i];
    }
    return text;
}

void Query::textChanged() {
    close();
    // markerParams_ is left as it is; the next prepare finds no statement, acquires one and clears
    // it.
    connection_->releaseStatement(std::move(statement_));
    statement_.reset();
    columns_.clear();
    upperNames_.clear();
    // By name through a map: a block of statements may hold thousands of parameters.
    std::unordered_map<std::string, const Param*> old;
    for (const auto& p : params_) old.emplace(p.name(), &p);
    std::unordered_set<std::string> present;
    std::vector<Param> rebuilt;
    for (const auto& name : ParseNamedParams(sqlText()).names) {
        // A repeated name keeps only its first place, so params_ follows the order in which names
        // first appear.
        if (!present.insert(name).second) continue;
        Param p(name);
        if (const auto found = old.find(name); found != old.end()) p.setValue(found->second->value());
        rebuilt.push_back(std::move(p));
    }
    params_ = std::move(rebuilt);
}

Param* Query::findParam(const std::string& name) {
    for (auto& p : params_)
        if (SameName(name, p.name())) return &p; // parameter names are kept in upper case
    return nullptr;
}

Param& Query::paramByName(const std::string& name) {
    if (Param* p = findParam(name)) return *p;
    throw Error("Parameter '" + name + "' not found");
}

void Query::prepare() {
    // A statement from another generation of the connection is dropped and acquired anew.
    if (statement_ && statement_->generation() != connection_->generation()) statement_.reset();
    if (!statement_) {
        markerParams_.clear();
        statement_ = connection_->acquireStatement(sqlText());
        columns_ = statement_->columns();
        upperNames_.clear();
        for (const auto& c : columns_) upperNames_.push_back(UpperCase(c.name));
    }
}

void Query::bindParams() {
    // Which parameter each marker takes, found once per prepared statement: inserts of a save
    // bind dozens of markers per row.
    const auto& names = statement_->paramNames();
    // A size that differs from the markers' count means the map is stale, because prepare leaves
    // it empty; a statement with no markers leaves both empty, with nothing to map.
    if (markerParams_.size() != names.size()) {
        std::unordered_map<std::string_view, std::size_t> position;
        for (std::size_t i = 0; i < params_.size(); ++i) position.emplace(params_[i].name(), i);
        std::vector<std::size_t> positions;
        for (const auto& name : names) {
            const auto found = position.find(name);
            // A marker name missing from the exact map falls back to paramByName, which matches
            // case-insensitively or raises Error naming the parameter.
            positions.push_back(found != position.end() ? found->second
                                                        : static_cast<std::size_t>(&paramByName(name) - params_.data()));
        }
        markerParams_ = std::move(positions);
    }
    std::vector<Value> values;
    values.reserve(names.size());
    for (std::size_t position : markerParams_) values.push_back(params_[position].value());
    statement_->execute(values);
    connection_->noteExecuted(statement_->sqlText(), values);
}

void Query::open() {
    close();
    prepare();
    // This is checked before binding, so a statement that returns no rows is never executed here.
    if (!statement_->returnsRows()) throw DatabaseError("the statement returns no rows: " + sqlText());
    bindParams();
    active_ = true;
    fetch();
}

void Query::fetch() {
    eof_ = !statement_->fetch(row_);
    // At the end the row holds one empty Value per column, so fields still read (as empty) until
    // close clears the row.
    if (eof_) row_.assign(columns_.size(), Value());
}

void Query::next() {
    if (!active_) throw Error("the query is not open");
    if (!eof_) fetch();
}

void Query::close() {
    if (statement_) statement_->closeCursor();
    active_ = false;
    eof_ = true;
    row_.clear();
}

std::int64_t Query::execSql() {
    close();
    prepare();
    bindParams();
    const bool changes = statement_->changesData();
    const std::int64_t rows = changes ? statement_->rowsAffected() : 0;
    statement_->closeCursor();
    if (changes) connection_->autoCommit();
    return rows;
}

void Query::run() {
    close();
    prepare();
    bindParams();
    statement_->closeCursor();
    if (statement_->changesData()) connection_->autoCommit();
}

int Query::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < upperNames_.size(); ++i)
        if (SameName(name, upperNames_[i])) return static_cast<int>(i);
    return -1;
}

const Value& Query::fieldByName(std::string_view name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error("Field '" + std::string(name) + "' not found");
    return field(i);
}

const Value& Query::field(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= row_.size())
        throw Error("field index out of range: " + std::to_string(index));
    return row_[static_cast<std::size_t>(index)];
}

} // namespace fat::sql
