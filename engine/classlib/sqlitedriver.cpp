// The SQLite driver: a database file (or ":memory:") opened through the SQLite library, every
// value bound with sqlite3_bind_*, column types read from the declared type of each column.
#include <sqlite3.h>

#include <cmath>

#include "builtins/paths.h"
#include "engine/classlib/sqldriver.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

namespace {

using executor::PSString;
using executor::TPSVarType;

// A column's field type from its declared type, by SQLite's own affinity rules with the
// date, time and Boolean names added.
TFieldType TypeOfDeclared(std::string_view declared, int32_t& size) {
  // Upper case first, so that "varchar(20)" and "VARCHAR(20)" give the same type.
  const std::string d = executor::FastUppercase(declared);
  size = 0;
  const size_t paren = d.find('(');
  // The first number in the parentheses is the size: "VARCHAR(20)" gives 20 and "DECIMAL(10,2)"
  // gives 10. Text that is not a number gives 0.
  if (paren != std::string::npos)
    size = static_cast<int32_t>(
        executor::StrToIntDef(d.substr(paren + 1, d.find_first_of(",)", paren) - paren - 1), 0));
  auto has = [&](std::string_view w) { return d.find(w) != std::string::npos; };
  // The order of these tests decides, since each looks for a part of the name anywhere in it.
  // DATETIME has to come before DATE and TIME, both of which it contains, and TIMESTAMP before
  // TIME.
  if (has("BOOL")) return ftBoolean;
  if (has("INT")) return ftLargeint;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return ftString;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("BLOB")) return ftBlob;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC")) return ftFloat;
  // A size read from an unrecognised type is dropped. Execute then takes the type from the first
  // row's value, as for an expression.
  size = 0;
  return ftUnknown;
}

// The field type of a column without a declared type (an expression): that of its value.
TFieldType TypeOfValue(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_INTEGER:
      return ftLargeint;
    case SQLITE_FLOAT:
      return ftFloat;
    case SQLITE_BLOB:
      return ftBlob;
    // Text, and also NULL, which says nothing about the column.
    default:
      return ftString;
  }
}

// Owns one prepared statement and finalizes it on every way out, exceptions included. Copying is
// barred because two owners would finalize the same handle. The connection is only borrowed and
// must outlive the statement.
class TStatement {
 public:
  TStatement(sqlite3* db, std::string_view sql, const char** tail) : FDb(db) {
    // Only the first statement of [sql] is compiled, and [tail] is set to the text behind it. On
    // failure SQLite leaves FStmt null, so nothing is lost although the destructor does not run.
    // Text holding only blanks or comments succeeds with a null FStmt, which Execute checks for.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &FStmt, tail) != SQLITE_OK)
      throw EDatabaseError(sqlite3_errmsg(db));
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  sqlite3_stmt* Get() const { return FStmt; }
  // Steps once: true for a row, false when done.
  bool Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw EDatabaseError(sqlite3_errmsg(FDb));
  }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
};

// Picks the SQLite storage class for one value. [index] counts from 1, as SQLite numbers its
// parameters.
void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const TSQLValue& p) {
  const TPSVariant& v = p.Value;
  int rc = SQLITE_OK;
  if (v.IsNull() || v.IsEmpty()) {
    rc = sqlite3_bind_null(stmt, index);
  } else if (ValueKindOf(p.Type) == TValueKind::DateTime && !v.IsText()) {
    const std::string text = DateTimeParamText(static_cast<double>(v.ToExtended()), p.Type);
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; [text] is gone at the end of this
    // block, before the statement is stepped.
    rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
  } else if (v.VType() == TPSVarType::Boolean) {
    rc = sqlite3_bind_int(stmt, index, v.ToBool() ? 1 : 0);
  } else if (v.IsInteger()) {
    rc = sqlite3_bind_int64(stmt, index, v.ToInt64());
  } else if (v.IsFloat() || v.VType() == TPSVarType::Currency) {
    rc = sqlite3_bind_double(stmt, index, static_cast<double>(v.ToExtended()));
  } else {
    const PSString text = v.ToString();
    // A memo is bound as text even if its kind is Blob, so that SQLite stores it as TEXT.
    if (ValueKindOf(p.Type) == TValueKind::Blob && p.Type != ftMemo) {
      rc = sqlite3_bind_blob(stmt, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
    }
  }
  if (rc != SQLITE_OK) throw EDatabaseError(sqlite3_errmsg(db));
}

TPSVariant ColumnValue(sqlite3_stmt* stmt, int i, TFieldType type) {
  // SQLite types each value, not the column, so the storage class is asked for in every row and
  // the value is then brought to the column's field type.
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
      return TPSVariant::Null();
    case SQLITE_INTEGER:
      return CoerceValue(TPSVariant::FromInt64(sqlite3_column_int64(stmt, i)), type, "");
    case SQLITE_FLOAT:
      return CoerceValue(TPSVariant::FromDouble(sqlite3_column_double(stmt, i)), type, "");
    default: {
      // Text and blobs both come here. The pointer is fetched before the length, the order SQLite
      // advises, and it is null for a blob of zero length, hence the empty text below.
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
      const int n = sqlite3_column_bytes(stmt, i);
      const TPSVariant text =
          TPSVariant::FromString(PSString(std::string_view(data ? data : "", size_t(n))));
      // A text a typed column cannot read (SQLite keeps what it is given) stays text.
      try {
        return CoerceValue(text, type, "");
      } catch (const EDatabaseError&) {
        return text;
      }
    }
  }
}

// Tells whether anything but blanks and semicolons follows the first statement: "; \n" passes,
// while any other character counts as a further statement.
bool IsBlank(const char* tail) {
  for (; *tail != '\0'; ++tail)
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';')
      return false;
  return true;
}

// Owns the database handle from opening to closing. Execute finalizes its statement before it
// returns, so none is still open when the destructor closes the handle.
class TSQLiteConnection final : public TSQLDriverConnection {
 public:
  explicit TSQLiteConnection(const TSQLConnectSettings& s) {
    const std::string path =
        s.DatabaseName == ":memory:" ? s.DatabaseName : builtins::NativePath(s.DatabaseName);
    if (path.empty()) throw EDatabaseError("No database name: set DatabaseName to a file path");
    const int rc =
        sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails. The message is copied out
      // before that handle is closed, and sqlite3_errstr serves when there is none.
      const std::string msg = FDb != nullptr ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
      sqlite3_close(FDb);
      throw EDatabaseError("Cannot open database '" + s.DatabaseName + "': " + msg);
    }
    sqlite3_extended_result_codes(FDb, 1);
    // Keys between tables hold, as they do on a server.
    ExecuteScript("PRAGMA foreign_keys = ON");
    // BUSY_TIMEOUT, in any letter case, is the only setting read here; it is in milliseconds. A
    // value that is not a number counts as 0, which means no waiting on a locked database.
    for (const auto& [name, value] : s.Params)
      if (executor::FastUppercase(name) == "BUSY_TIMEOUT")
        sqlite3_busy_timeout(FDb, static_cast<int>(executor::StrToIntDef(value, 0)));
  }
  ~TSQLiteConnection() override { sqlite3_close(FDb); }

  TSQLResult Execute(std::string_view sql, const std::vector<TSQLValue>& values) override {
    const char* tail = nullptr;
    TStatement stmt(FDb, sql, &tail);
    if (tail != nullptr && !IsBlank(tail))
      throw EDatabaseError("The SQL text holds more than one statement");
    // Blank text or a lone comment compiles to no statement, and the result is empty; [values] is
    // not checked then.
    if (stmt.Get() == nullptr) return {};
    // Checked beforehand because SQLite would quietly treat a parameter left unbound as NULL.
    if (sqlite3_bind_parameter_count(stmt.Get()) != static_cast<int>(values.size()))
      throw EDatabaseError("The statement takes " +
                           executor::IntToStr(sqlite3_bind_parameter_count(stmt.Get())) +
                           " parameters, " + executor::IntToStr(int64_t(values.size())) + " given");
    for (size_t i = 0; i < values.size(); ++i)
      Bind(FDb, stmt.Get(), static_cast<int>(i + 1), values[i]);
    TSQLResult result;
    const int n = sqlite3_column_count(stmt.Get());
    for (int i = 0; i < n; ++i) {
      TSQLColumn col;
      col.Name = sqlite3_column_name(stmt.Get(), i);
      const char* declared = sqlite3_column_decltype(stmt.Get(), i);
      // SQLite gives a declared type only for a plain table column; an expression such as COUNT(*)
      // has none and stays ftUnknown until the first row.
      col.Type = declared ? TypeOfDeclared(declared, col.Size) : ftUnknown;
      result.Columns.push_back(col);
    }
    bool first = true;
    while (stmt.Step()) {
      // The first row settles the open types for the whole result, before any of its values is
      // converted. A NULL there makes the column ftString, whatever later rows hold.
      if (first) {
        for (int i = 0; i < n; ++i)
          if (result.Columns[size_t(i)].Type == ftUnknown)
            result.Columns[size_t(i)].Type = TypeOfValue(sqlite3_column_type(stmt.Get(), i));
        first = false;
      }
      std::vector<TPSVariant> row;
      row.reserve(size_t(n));
      for (int i = 0; i < n; ++i)
        row.push_back(ColumnValue(stmt.Get(), i, result.Columns[size_t(i)].Type));
      result.Rows.push_back(std::move(row));
    }
    // With no rows there was no value to go by, so the open columns become strings.
    for (TSQLColumn& c : result.Columns)
      if (c.Type == ftUnknown) c.Type = ftString;
    // A statement with columns may still write, as INSERT with RETURNING does, so the read-only
    // test decides. A plain SELECT reports 0 instead of the count SQLite keeps from an earlier
    // write.
    result.RowsAffected =
        n == 0 || sqlite3_stmt_readonly(stmt.Get()) == 0 ? sqlite3_changes64(FDb) : 0;
    return result;
  }

  void ExecuteScript(std::string_view sql) override {
    // sqlite3_exec needs text ending in a null character, which a string_view does not promise.
    const std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(FDb, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied before its buffer, which SQLite allocated, is freed.
      const std::string msg = error != nullptr ? error : sqlite3_errmsg(FDb);
      sqlite3_free(error);
      throw EDatabaseError(msg);
    }
  }

  std::vector<std::string> PrimaryKey(std::string_view table) override {
    const TSQLResult r = Execute("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk",
                                 {{TPSVariant::FromString(PSString(table)), ftString}});
    std::vector<std::string> key;
    for (const auto& row : r.Rows)
      key.emplace_back(row[0].ToString().view());
    return key;
  }

  bool NumberedMarkers() const override { return false; }

 private:
  sqlite3* FDb = nullptr;
};

}  // namespace

std::unique_ptr<TSQLDriverConnection> ConnectSQLite(const TSQLConnectSettings& settings) {
  return std::make_unique<TSQLiteConnection>(settings);
}

}  // namespace tarvo::classlib
