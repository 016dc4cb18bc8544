// What a database behind TSQLConnection does for it: run one statement with its parameter
// values bound by position, run a text of several statements without parameters, and find
// a table's primary key. Two drivers: SQLite, built in, and PostgreSQL, whose client library
// is loaded the first time a script connects to a server.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/classlib/dbfields.h"

namespace tarvo::classlib {

struct TSQLColumn {
  std::string Name;
  TFieldType Type = ftString;
  int32_t Size = 0;
};

struct TSQLResult {
  std::vector<TSQLColumn> Columns;
  // Each value already in the form its column's field type keeps (CoerceValue).
  std::vector<std::vector<TPSVariant>> Rows;
  int64_t RowsAffected = 0;
};

// A parameter value with the type its TParam gives it.
struct TSQLValue {
  TPSVariant Value;
  TFieldType Type = ftUnknown;
};

class TSQLDriverConnection {
 public:
  virtual ~TSQLDriverConnection() = default;
  // Runs one statement; [sql] marks its parameters as ParameterMarker says, one value per
  // marker in [values]. Raises EDatabaseError with the database's message.
  virtual TSQLResult Execute(std::string_view sql, const std::vector<TSQLValue>& values) = 0;
  // Runs every statement of [sql]; nothing is bound.
  virtual void ExecuteScript(std::string_view sql) = 0;
  // The columns of [table]'s primary key, in key order; empty when it has none.
  virtual std::vector<std::string> PrimaryKey(std::string_view table) = 0;
  // True when markers are numbered ("$1") rather than all '?'.
  virtual bool NumberedMarkers() const = 0;
};

// How to reach a database. Password travels only to the database's own client.
struct TSQLConnectSettings {
  std::string DriverName, DatabaseName, HostName, UserName, Password;
  int32_t Port = 0;
  std::vector<std::pair<std::string, std::string>> Params;  // further name=value settings
};

// A text naming the database for messages, with the password as "******".
std::string DescribeConnection(const TSQLConnectSettings& settings);
// [message] with every occurrence of a password of four or more characters masked.
std::string MaskPassword(std::string message, std::string_view password);

// [settings.DatabaseName] is a file path ('\' read as '/') or ":memory:". Raises EDatabaseError.
std::unique_ptr<TSQLDriverConnection> ConnectSQLite(const TSQLConnectSettings& settings);
// Raises EDatabaseError when the client library is missing or the server refuses.
std::unique_ptr<TSQLDriverConnection> ConnectPostgres(const TSQLConnectSettings& settings);

// An identifier in double quotes, quotes inside doubled.
std::string QuoteIdentifier(std::string_view name);
// The text a date, time or date-and-time parameter is sent as.
std::string DateTimeParamText(double value, TFieldType type);

}  // namespace tarvo::classlib
