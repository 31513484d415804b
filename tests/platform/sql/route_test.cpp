// Which locations go to a server (every call a round trip) and which open the file in this
// process through the embedded engine.
#include "platform/sql/Connection.h"
#include "platform/sql/Route.h"

#include <gtest/gtest.h>

namespace fat::sql {
namespace {

TEST(Route, ServersAreToldFromFilesOpenedInThisProcess) {
    struct Caso {
        const char* location;
        bool remote;
    };
    for (const Caso& c : {Caso{"/var/db/erp.fdb", false}, Caso{"erp", false}, Caso{"C:\\ERP\\DADOS.FDB", false},
                          Caso{"c:/erp/dados.fdb", false}, Caso{"127.0.0.1:/var/db/erp.fdb", true},
                          Caso{"servidor/3051:C:\\ERP\\DADOS.FDB", true}, Caso{"localhost:erp", true},
                          Caso{"inet://servidor:3050/erp", true}, Caso{"xnet://erp", true},
                          Caso{"\\\\servidor\\erp\\dados.fdb", true}, Caso{"", false}})
        EXPECT_EQ(RouteIsRemote(c.location), c.remote) << c.location;
}

TEST(Route, AConnectionGathersCallsForAServerUnlessToldOtherwise) {
    Connection c;
    c.params() = {"Database=/var/db/erp.fdb"};
    EXPECT_FALSE(c.fewCalls());
    c.params() = {"Database=servidor:/var/db/erp.fdb"};
    EXPECT_TRUE(c.fewCalls());
    c.setFewCalls(false);
    EXPECT_FALSE(c.fewCalls());
    c.params() = {"Database=/var/db/erp.fdb"};
    c.setFewCalls(true);
    EXPECT_TRUE(c.fewCalls());
}

} // namespace
} // namespace fat::sql
