#pragma once
#include "platform/core/Errors.h"

#include <string>

namespace fat::sql {

// An error reported by the database or its client library; the text is the database's own.
class DatabaseError : public Error {
public:
    DatabaseError(const std::string& message, long sqlCode = 0, long gdsCode = 0)
        : Error(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}
    long sqlCode() const { return sqlCode_; }
    // The engine's first status code (isc_... number), 0 when the error did not come from it.
    long gdsCode() const { return gdsCode_; }
    // The attachment is gone (network broken, server or attachment shut down): nothing more can
    // be done with it, and what its open transaction did is lost.
    bool connectionLost() const {
        switch (gdsCode_) {
        case 335544721L: // isc_network_error
        case 335544726L: // isc_net_read_err
        case 335544727L: // isc_net_write_err
        case 335544741L: // isc_lost_db_connection
        case 335544528L: // isc_shutdown
        case 335544856L: // isc_att_shutdown
            return true;
        default:
            return false;
        }
    }

private:
    long sqlCode_;
    long gdsCode_;
};

} // namespace fat::sql
