// Lists of keys of one length: the places after the last key repeat it, so that every statement
// of a kind has one text whatever the number of keys.
#include "platform/core/Errors.h"
#include "platform/sql/Connection.h"
#include "platform/sql/KeyList.h"
#include "platform/sql/Query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fat::sql {
namespace {

TEST(KeyList, FillsTheListWithItsLastKeyAndRefusesAListThatDoesNotFit) {
    EXPECT_EQ(ParameterList("C", 3), ":C1, :C2, :C3");
    Connection c;
    Query q(c);
    q.setSql("select 1 from RDB$DATABASE where X in (" + ParameterList("C", 3) + ")");
    const std::vector<std::string> two = {"A", "B"};
    BindKeyList(q, "C", two, 3);
    EXPECT_EQ(q.paramByName("C1").value().asString(), "A");
    EXPECT_EQ(q.paramByName("C2").value().asString(), "B");
    EXPECT_EQ(q.paramByName("C3").value().asString(), "B");
    EXPECT_THROW(BindKeyList(q, "C", std::vector<std::string>{}, 3), Error);
    EXPECT_THROW(BindKeyList(q, "C", std::vector<std::string>{"A", "B", "C", "D"}, 3), Error);
}

} // namespace
} // namespace fat::sql
