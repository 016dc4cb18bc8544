// Queries on an SQLite database in memory: bound parameters, editing written back through
// the table's primary key, errors of the database, and which texts name one table.
#include "engine/classlib/sqlquery.h"

#include <gtest/gtest.h>

namespace tarvo::classlib {
namespace {

using executor::PSString;

// Gives each test a new in-memory database holding builds 1.0 and 1.1, and a query attached to its
// connection. Tests replace the statement through Sql(), set parameters by name, then call Open
// for rows or ExecSQL for changes. The tests outside the fixture check text helpers and connection
// failures without that table.
class SQLiteQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    // An SQLite database of this name lives only as long as its connection. Open is not called
    // here, so ExecuteDirect has to connect by itself.
    Conn.DatabaseName = ":memory:";
    Conn.ExecuteDirect(
        "create table builds (id integer primary key, version text not null unique, "
        "result text);"
        "insert into builds (version, result) values ('1.0', 'ok'), ('1.1', 'failed');");
    Q.SetConnection(&Conn);
  }
  void Sql(std::string_view text) { Q.SQL()->SetText(text); }

  // Declared before Q so that it outlives the query that points to it.
  TSQLConnection Conn;
  TSQLQuery Q;
};

TEST_F(SQLiteQuery, BindsParametersAsData) {
  Sql("insert into builds (version, result) values (:v, :r)");
  // The parameters exist as soon as the text is set, before anything is executed.
  ASSERT_EQ(Q.Params()->Count(), 2);
  const std::string hostile = "x'); DROP TABLE builds; --";
  Q.ParamByName("v")->SetAsString(hostile);
  Q.ParamByName("r")->SetAsString("it's \"quoted\"");
  Q.ExecSQL();
  EXPECT_EQ(Q.RowsAffected(), 1);
  Sql("select result from builds where version = :v");
  // Finding the row by the same string shows that it was stored whole, quotes and semicolon
  // included.
  Q.ParamByName("v")->SetAsString(hostile);
  Q.Open();
  ASSERT_EQ(Q.RecordCount(), 1);
  EXPECT_EQ(Q.FieldByName("result")->AsString(), "it's \"quoted\"");
}

TEST_F(SQLiteQuery, RefusesSeveralStatementsWithParameters) {
  Sql("update builds set result = :r; drop table builds");
  Q.ParamByName("r")->SetAsString("x");
  EXPECT_THROW(Q.ExecSQL(), EDatabaseError);
  // The count can only be read if the drop did not run; the failed query object is reused for it.
  Sql("select count(*) as n from builds");
  Q.Open();
  EXPECT_EQ(Q.FieldByName("n")->AsInteger(), 2);
}

TEST_F(SQLiteQuery, AParameterWithoutValueIsAnError) {
  Sql("select * from builds where id = :id");
  // An unset :id must raise an error rather than silently match no rows, and the query must stay
  // closed.
  EXPECT_THROW(Q.Open(), EDatabaseError);
  EXPECT_FALSE(Q.Active());
}

TEST_F(SQLiteQuery, EditsAreWrittenBackThroughThePrimaryKey) {
  // The order by id fixes which rows First, Next and Last reach below.
  Sql("select id, version, result from builds order by id");
  Q.Open();
  EXPECT_TRUE(Q.CanModify());
  Q.Edit();
  Q.FieldByName("result")->SetAsString("rerun");
  Q.Post();
  Q.Append();
  // The id is left unset, so SQLite assigns 3 after 1 and 2, and result stays null.
  Q.FieldByName("version")->SetAsString("2.0");
  Q.Post();
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 3);  // the row the database returned
  Q.First();
  // Moves from id 1 to id 2, so Delete removes version 1.1 and leaves ids 1 and 3.
  Q.Next();
  Q.Delete();
  // Reopening reads the rows from the database again, so the checks below do not depend on what
  // the query held in memory.
  Q.Close();
  Q.Open();
  ASSERT_EQ(Q.RecordCount(), 2);
  EXPECT_EQ(Q.FieldByName("result")->AsString(), "rerun");
  Q.Last();
  EXPECT_EQ(Q.FieldByName("version")->AsString(), "2.0");
  EXPECT_TRUE(Q.FieldByName("result")->IsNull());
}

TEST_F(SQLiteQuery, ConstraintErrorsComeWithTheDatabasesMessage) {
  Sql("select * from builds");
  Q.Open();
  Q.Append();
  Q.FieldByName("version")->SetAsString("1.0");
  try {
    Q.Post();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos);
  }
  // A failed Post keeps the new row in insert state, where its values can be corrected or dropped
  // with Cancel.
  EXPECT_EQ(Q.State(), dsInsert);
  Q.Cancel();
}

TEST_F(SQLiteQuery, AQueryOfSeveralTablesIsReadOnly) {
  Sql("select a.version from builds a join builds b on a.id = b.id");
  Q.Open();
  EXPECT_FALSE(Q.CanModify());
  EXPECT_THROW(Q.Edit(), EDatabaseError);
}

TEST_F(SQLiteQuery, RollbackUndoesTheTransaction) {
  Conn.StartTransaction();
  Conn.ExecuteDirect("delete from builds");
  // A failing statement must not end the transaction, or Rollback could no longer bring back the
  // two deleted rows.
  EXPECT_THROW(Conn.ExecuteDirect("insert into nowhere values (1)"), EDatabaseError);
  Conn.Rollback();
  Sql("select * from builds");
  Q.Open();
  EXPECT_EQ(Q.RecordCount(), 2);
}

TEST(SQLText, SingleTableOf) {
  struct Case {
    std::string_view Sql, Table;
  };
  // An empty Table means that no single table can be named, as with joins, grouping, subqueries,
  // unions and updates. In a quoted name a doubled quote stands for one, so the second case gives
  // My "T".
  const Case cases[] = {
      {"select * from builds", "builds"},
      {"SELECT a, b FROM \"My \"\"T\"\"\" WHERE a = :a ORDER BY b", "My \"T\""},
      {"select * from builds limit 10", "builds"},
      {"select * from a, b", ""},
      {"select * from a join b on a.x = b.x", ""},
      {"select count(*) from a group by x", ""},
      {"select * from (select 1)", ""},
      {"update builds set x = 1", ""},
      {"select * from a union select * from b", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SingleTableOf(c.Sql), c.Table) << c.Sql;
}

TEST(SQLText, PasswordsNeverShow) {
  TSQLConnectSettings s;
  s.DriverName = "postgresql";
  s.DatabaseName = "ci";
  s.UserName = "builder";
  s.Password = "s3cret!";
  EXPECT_EQ(DescribeConnection(s), "postgresql database 'ci' as user 'builder' (password ******)");
  // Each occurrence is replaced, and the six asterisks do not follow the length of the password,
  // which has seven characters here.
  EXPECT_EQ(MaskPassword("bad s3cret! here s3cret!", s.Password), "bad ****** here ******");
  TSQLConnection c;
  c.SetPassword("s3cret!");
  EXPECT_EQ(c.Password(), "******");
}

TEST(SQLConnection, UnknownDriverAndMissingFile) {
  TSQLConnection c;
  // Assigning an unknown name is accepted; the error comes from Open. The same object must then
  // still accept another driver.
  c.DriverName = "oracle";
  EXPECT_THROW(c.Open(), EDatabaseError);
  c.DriverName = "sqlite";
  // The folder is missing too, so SQLite cannot simply create the file.
  c.DatabaseName = "/nonexistent/folder/x.db";
  EXPECT_THROW(c.Open(), EDatabaseError);
  EXPECT_FALSE(c.Connected());
}

}  // namespace
}  // namespace tarvo::classlib
