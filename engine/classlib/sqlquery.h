// TSQLConnection, a connection to an SQLite file or a PostgreSQL server, and TSQLQuery, the
// dataset of one SQL statement run on it: its :name markers become Params, whose values are
// bound, never spliced into the text; the rows of a query that names one table with a primary
// key can be edited, and each post or delete is written back by a statement of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/dataset.h"
#include "engine/classlib/dbparams.h"
#include "engine/classlib/sqldriver.h"
#include "engine/classlib/stringlist.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kSQLConnectionClass;
extern const executor::TPSClassInfo kSQLQueryClass;

class TSQLQuery;

class TSQLConnection final : public TComponent {
 public:
  explicit TSQLConnection(TComponent* owner = nullptr);
  ~TSQLConnection() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kSQLConnectionClass; }

  // 'sqlite' (the default when empty) or 'postgresql'; any case.
  std::string DriverName, DatabaseName, HostName, UserName;
  int32_t Port = 0;
  // Reads back as "******" once set: the password itself leaves only towards the database.
  std::string Password() const { return FPassword.empty() ? std::string() : "******"; }
  void SetPassword(std::string_view password) { FPassword = password; }
  TStringList* Params() { return &FParams; }

  bool Connected() const { return FDriver != nullptr; }
  void SetConnected(bool connected) { connected ? Open() : Close(); }
  // Raises EDatabaseError for an unknown driver and for what the database refuses.
  void Open();
  // Closes the queries of the connection first; an open transaction is rolled back.
  void Close();
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return FInTransaction; }
  // Runs [sql] (one statement or several) with nothing bound.
  void ExecuteDirect(std::string_view sql);

  // The open driver, opening the connection first when it is closed.
  TSQLDriverConnection& Driver();

 private:
  friend class TSQLQuery;
  void Attach(TSQLQuery* query);
  void Detach(TSQLQuery* query);
  TSQLConnectSettings Settings() const;

  std::string FPassword;
  TStringList FParams;
  std::unique_ptr<TSQLDriverConnection> FDriver;
  bool FInTransaction = false;
  std::vector<TSQLQuery*> FQueries;
};

class TSQLQuery final : public TDataSet {
 public:
  explicit TSQLQuery(TComponent* owner = nullptr);
  ~TSQLQuery() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kSQLQueryClass; }

  TSQLConnection* Connection() const { return FConnection; }
  void SetConnection(TSQLConnection* connection);
  TStringList* SQL() { return &FSQL; }
  // The parameters of the SQL text as it is now: one per :name, in the order they first
  // appear; parameters whose names stay keep their values.
  TParams* Params();
  TParam* ParamByName(std::string_view name) { return Params()->ParamByName(name); }
  int64_t RowsAffected() const { return FRowsAffected; }

  // Runs a statement that returns no rows. Raises EDatabaseError with the database's message.
  void ExecSQL();
  // Checks the text and its parameters now rather than at the first run.
  void Prepare();
  // True when the open query names one table with a primary key among its columns.
  bool CanModify() const override;

 protected:
  void InternalOpen(std::vector<TRecordValues>& records) override;
  void InternalClose() override;
  void InternalPost(const TRecordValues* old, TRecordValues& record) override;
  void InternalDelete(const TRecordValues& record) override;

 private:
  // The text to run, with markers the driver understands, and one value per marker.
  struct TStatementText {
    std::string Text;
    std::vector<TSQLValue> Values;
  };
  TStatementText BoundStatement();
  TSQLDriverConnection& Driver();
  // Copies the returned row's values into [record] by column name.
  void TakeReturned(const TSQLResult& returned, TRecordValues& record) const;
  std::vector<TSQLValue> KeyValues(const TRecordValues& record) const;
  std::string KeyCondition(size_t firstMarker) const;

  TSQLConnection* FConnection = nullptr;
  TStringList FSQL;
  TParams FParams;
  std::string FParsedText;  // the SQL text FParams was made from
  int64_t FRowsAffected = 0;
  std::string FTable;                 // the one table the open query reads, if any
  std::vector<int32_t> FKeyFieldNos;  // its primary key's columns, as field numbers
};

// The one table [sql] reads when it is a plain SELECT ... FROM table [WHERE/ORDER BY/LIMIT
// ...]; empty for joins, groups, unions and anything else.
std::string SingleTableOf(std::string_view sql);

}  // namespace tarvo::classlib
