// The database drivers of a build without them (the Windows build, which has neither SQLite
// nor the PostgreSQL client built for it): connecting says so.
#include "engine/classlib/dbfields.h"
#include "engine/classlib/sqldriver.h"

namespace tarvo::classlib {
namespace {

[[noreturn]] void RaiseNoDatabases(const TSQLConnectSettings& settings) {
  throw EDatabaseError("This build of tvRun has no database support: cannot connect to " +
                       DescribeConnection(settings));
}

}  // namespace

std::unique_ptr<TSQLDriverConnection> ConnectSQLite(const TSQLConnectSettings& settings) {
  RaiseNoDatabases(settings);
}

std::unique_ptr<TSQLDriverConnection> ConnectPostgres(const TSQLConnectSettings& settings) {
  RaiseNoDatabases(settings);
}

}  // namespace tarvo::classlib
