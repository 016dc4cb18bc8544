// Connections and queries: opening the driver, transactions, binding a query's parameters,
// and writing edited records back through statements with bound values.
#include "engine/classlib/sqlquery.h"

#include <algorithm>

#include "engine/classlib/dateutils.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

using executor::PSString;

const executor::TPSClassInfo kSQLConnectionClass{"TSQLCONNECTION", &kComponentClass, {}};
const executor::TPSClassInfo kSQLQueryClass{"TSQLQUERY", &kDataSetClass, {}};

namespace {

// Keywords compare in any case. A quoted token keeps its quotes, so a column written "from" never
// matches the word FROM.
bool SameName(std::string_view a, std::string_view b) {
  return executor::FastUppercase(a) == executor::FastUppercase(b);
}

// The words and punctuation of an SQL text, quoted texts and names kept whole, comments left
// out.
std::vector<std::string> SQLTokens(std::string_view sql) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      // Stops on the line feed without taking it; the next turn skips it as white space.
      while (i < sql.size() && sql[i] != '\n')
        ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      // A block comment that is never closed swallows the rest of the text.
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == '\'' || c == '"') {
      size_t end = i + 1;
      while (end < sql.size()) {
        // A doubled quote belongs to the text: in 'it''s' the pair in the middle is stepped over
        // by two, and the token ends at the last quote.
        if (sql[end] == c && !(end + 1 < sql.size() && sql[end + 1] == c)) break;
        end += sql[end] == c ? 2 : 1;
      }
      // Without a closing quote end is the size of the text; substr then takes what is left, and
      // the loop stops.
      out.emplace_back(sql.substr(i, end + 1 - i));
      i = end + 1;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80) {
      // The dot counts as part of a word, so schema.table comes out as one token. Bytes from 0x80
      // up are taken too, which keeps UTF-8 names whole.
      size_t end = i;
      while (end < sql.size() &&
             ((sql[end] >= 'A' && sql[end] <= 'Z') || (sql[end] >= 'a' && sql[end] <= 'z') ||
              (sql[end] >= '0' && sql[end] <= '9') || sql[end] == '_' || sql[end] == '.' ||
              static_cast<unsigned char>(sql[end]) >= 0x80))
        ++end;
      out.emplace_back(sql.substr(i, end - i));
      i = end;
    } else {
      out.emplace_back(1, c);
      ++i;
    }
  }
  return out;
}

// A table name as written (perhaps quoted) turned into the name the database knows.
std::string UnquoteName(const std::string& token) {
  // Drops the outer quotes and halves the doubled ones inside: "a""b" becomes a"b. An unquoted
  // name comes back as written, its case unchanged.
  if (token.size() >= 2 && token.front() == '"') {
    std::string name;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
      name += token[i];
      if (token[i] == '"') ++i;
    }
    return name;
  }
  return token;
}

}  // namespace

// A quote within the name is doubled, a"b giving "a""b", so it cannot end the identifier early.
// UnquoteName is the reverse.
std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// A table name of the form schema.table quoted part by part.
std::string QuoteTableName(std::string_view name) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    // After the last dot the length computed from npos is huge, and substr cuts it to the rest of
    // the name. So s.t becomes "s"."t", and t alone becomes "t".
    out += QuoteIdentifier(name.substr(start, dot - start));
    if (dot == std::string_view::npos) break;
    out += '.';
    start = dot + 1;
  }
  return out;
}

// In these patterns nn is the minutes, since mm is already the month. A date drops its time of day
// and a time its date; every other type writes both, down to milliseconds.
std::string DateTimeParamText(double value, TFieldType type) {
  if (type == ftDate) return FormatDateTime("yyyy-mm-dd", value);
  if (type == ftTime) return FormatDateTime("hh:nn:ss.zzz", value);
  return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value);
}

// An empty driver name is shown as sqlite, the driver Open picks for it. The stars have a fixed
// count, so they do not give away the password's length.
std::string DescribeConnection(const TSQLConnectSettings& s) {
  std::string text = (s.DriverName.empty() ? std::string("sqlite") : s.DriverName) + " database '" +
                     s.DatabaseName + "'";
  if (!s.HostName.empty()) text += " on host '" + s.HostName + "'";
  if (s.Port > 0) text += " port " + executor::IntToStr(s.Port);
  if (!s.UserName.empty()) text += " as user '" + s.UserName + "'";
  if (!s.Password.empty()) text += " (password ******)";
  return text;
}

std::string MaskPassword(std::string message, std::string_view password) {
  // The length test also covers an empty password, which find would match at every position.
  if (password.size() < 4) return message;
  // The search goes on behind the six stars just written. Looking at them again would never end
  // for a password made of stars.
  for (size_t pos = message.find(password); pos != std::string::npos;
       pos = message.find(password, pos + 6))
    message.replace(pos, password.size(), "******");
  return message;
}

// Decides whether a query's rows can be edited: InternalOpen keeps the name as FTable, and an
// empty one leaves the dataset read-only. When in doubt the answer is empty.
std::string SingleTableOf(std::string_view sql) {
  const std::vector<std::string> t = SQLTokens(sql);
  if (t.empty() || !SameName(t[0], "SELECT")) return {};
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == "(") ++depth;
    if (t[i] == ")") --depth;
    // What stands in parentheses is passed over, so SELECT a, (SELECT MAX(b) FROM u) FROM t yields
    // t and not u.
    if (depth != 0) continue;
    for (std::string_view w : {"UNION", "INTERSECT", "EXCEPT", "GROUP", "DISTINCT", "JOIN"})
      if (SameName(t[i], w)) return {};
    // Index 0 is always SELECT here, so from == 0 can stand for "no FROM yet".
    if (from == 0 && SameName(t[i], "FROM")) from = i;
  }
  if (from == 0 || from + 1 >= t.size() || t[from + 1] == "(") return {};
  const size_t next = from + 2;
  if (next < t.size()) {
    // Only these may follow the table name. In FROM a, b the next token is the comma, and in FROM
    // a x it is the alias; both give an empty result.
    bool ok = t[next] == ";";
    for (std::string_view w : {"WHERE", "ORDER", "LIMIT", "OFFSET"})
      ok = ok || SameName(t[next], w);
    if (!ok) return {};
  }
  return UnquoteName(t[from + 1]);
}

// ---- TSQLConnection ----

TSQLConnection::TSQLConnection(TComponent* owner) : TComponent(owner) {
  FParams.SetPart();
}

TSQLConnection::~TSQLConnection() {
  Close();
  // Walks a copy, because SetConnection calls Detach, which erases from FQueries. Without this
  // step the queries would keep a pointer to a connection that is gone.
  for (TSQLQuery* q : std::vector<TSQLQuery*>(FQueries))
    q->SetConnection(nullptr);
}

TSQLConnectSettings TSQLConnection::Settings() const {
  TSQLConnectSettings s{DriverName, DatabaseName, HostName, UserName, FPassword, Port, {}};
  for (int32_t i = 0; i < FParams.Count(); ++i) {
    const std::string line = FParams.Get(i);
    const size_t eq = line.find('=');
    // Splits at the first equals sign, so a=b=c gives the name a and the value b=c. A line without
    // one is skipped.
    if (eq != std::string::npos) s.Params.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return s;
}

void TSQLConnection::Open() {
  // The settings are read only while opening; a change made on an open connection counts from the
  // next Close and Open.
  if (FDriver) return;
  const TSQLConnectSettings s = Settings();
  const std::string driver = executor::FastLowercase(DriverName);
  if (driver.empty() || driver == "sqlite" || driver == "sqlite3") {
    // If connecting throws, FDriver stays empty and Connected stays false, so Open can be tried
    // again.
    FDriver = ConnectSQLite(s);
  } else if (driver == "postgresql" || driver == "postgres" || driver == "pg") {
    FDriver = ConnectPostgres(s);
  } else {
    throw EDatabaseError("Unknown database driver '" + DriverName +
                         "': use 'sqlite' or 'postgresql'");
  }
  FInTransaction = false;
}

// Works on a closed connection as well. The destructor comes through here, so a failing ROLLBACK
// is swallowed rather than thrown out of it.
void TSQLConnection::Close() {
  for (TSQLQuery* q : FQueries)
    q->Close();
  if (FDriver && FInTransaction) {
    try {
      FDriver->ExecuteScript("ROLLBACK");
    } catch (const EDatabaseError&) {
      // The connection goes away in any case; the database drops the transaction with it.
    }
  }
  FInTransaction = false;
  FDriver.reset();
}

TSQLDriverConnection& TSQLConnection::Driver() {
  Open();
  return *FDriver;
}

void TSQLConnection::StartTransaction() {
  if (FInTransaction) throw EDatabaseError("A transaction is already active");
  // Driver may open the connection, and Open clears FInTransaction, so the flag is set afterwards.
  // A BEGIN that fails leaves it false.
  Driver().ExecuteScript("BEGIN");
  FInTransaction = true;
}

void TSQLConnection::Commit() {
  if (!FInTransaction) throw EDatabaseError("No transaction is active");
  // When COMMIT throws, the flag is still true and the caller can go on to Rollback.
  Driver().ExecuteScript("COMMIT");
  FInTransaction = false;
}

void TSQLConnection::Rollback() {
  if (!FInTransaction) throw EDatabaseError("No transaction is active");
  // Cleared before the statement runs: even if ROLLBACK throws, the object counts the transaction
  // as over and Close does not try again.
  FInTransaction = false;
  Driver().ExecuteScript("ROLLBACK");
}

// A BEGIN or COMMIT sent this way does not touch FInTransaction, which follows only
// StartTransaction, Commit and Rollback.
void TSQLConnection::ExecuteDirect(std::string_view sql) {
  Driver().ExecuteScript(sql);
}

void TSQLConnection::Attach(TSQLQuery* query) {
  if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
    FQueries.push_back(query);
}

void TSQLConnection::Detach(TSQLQuery* query) {
  std::erase(FQueries, query);
}

// ---- TSQLQuery ----

TSQLQuery::TSQLQuery(TComponent* owner) : TDataSet(owner) {
  FSQL.SetPart();
  FParams.SetPart();
}

TSQLQuery::~TSQLQuery() {
  Close();
  // Takes the query out of the connection's list, which holds plain pointers and does not own its
  // queries.
  SetConnection(nullptr);
}

void TSQLQuery::SetConnection(TSQLConnection* connection) {
  if (connection == FConnection) return;
  // The dataset is closed while FConnection is still the old one. Setting the same connection
  // again returns earlier and leaves an open query open.
  Close();
  if (FConnection != nullptr) FConnection->Detach(this);
  FConnection = connection;
  if (FConnection != nullptr) FConnection->Attach(this);
}

TParams* TSQLQuery::Params() {
  const std::string text = FSQL.GetText();
  // The list is rebuilt only when the SQL text differs from the one last parsed, so calling this
  // often is cheap.
  if (text == FParsedText) return &FParams;
  const TParsedSQL parsed = ParseSQLMarkers(text, false);
  TParams fresh;
  for (const std::string& name : parsed.Names) {
    // A name used several times in the text gets one parameter.
    if (fresh.FindParam(name) != nullptr) continue;
    auto* p = static_cast<TParam*>(fresh.Add());
    if (const TParam* old = FParams.FindParam(name)) {
      p->Assign(old);
    } else {
      p->SetName(name);
      p->ParamType = ptInput;
    }
  }
  FParams.Assign(&fresh);
  // Noted last, so a text that fails to parse is parsed again at the next call.
  FParsedText = text;
  return &FParams;
}

TSQLDriverConnection& TSQLQuery::Driver() {
  if (FConnection == nullptr) throw EDatabaseError("The query has no connection");
  return FConnection->Driver();
}

// Every run goes through here except a script of several statements. Values come out in the order
// of parsed.Names, the order in which the driver expects them for its markers.
TSQLQuery::TStatementText TSQLQuery::BoundStatement() {
  const std::string text = FSQL.GetText();
  TParams& params = *Params();
  if (params.Count() > 0 && HasSeveralStatements(text))
    throw EDatabaseError("An SQL text with parameters must hold one statement only");
  // The text is parsed again, this time with the marker style of the driver; asking for that style
  // opens a closed connection.
  const TParsedSQL parsed = ParseSQLMarkers(text, Driver().NumberedMarkers());
  TStatementText out{parsed.Text, {}};
  for (const std::string& name : parsed.Names) {
    const TParam& p = *params.ParamByName(name);
    // A parameter that was never given a value is an error; it is not sent as null.
    if (!p.Bound) throw EDatabaseError("No value for parameter '" + p.Name() + "'");
    out.Values.push_back({p.Value(), p.DataType()});
  }
  return out;
}

void TSQLQuery::Prepare() {
  // Builds the statement for its checks and drops it. It is not run, though the connection gets
  // opened.
  BoundStatement();
}

void TSQLQuery::ExecSQL() {
  const std::string text = FSQL.GetText();
  // Several statements can only run as a script with nothing bound, and for a script the affected
  // rows are reported as 0.
  if (Params()->Count() == 0 && HasSeveralStatements(text)) {
    Driver().ExecuteScript(text);
    FRowsAffected = 0;
    return;
  }
  const TStatementText st = BoundStatement();
  FRowsAffected = Driver().Execute(st.Text, st.Values).RowsAffected;
}

void TSQLQuery::InternalOpen(std::vector<TRecordValues>& records) {
  const TStatementText st = BoundStatement();
  TSQLResult result = Driver().Execute(st.Text, st.Values);
  // Known only after Execute, so a statement without a result has already run when this is raised.
  if (result.Columns.empty()) throw EDatabaseError("The statement returns no rows: use ExecSQL");
  FieldDefs()->Clear();
  for (const TSQLColumn& c : result.Columns) {
    TFieldDef* def = FieldDefs()->AddFieldDef();
    def->SetName(c.Name);
    def->DataType = c.Type;
    def->Size = c.Size;
  }
  records = std::move(result.Rows);
  // Counted from records, as the rows have just been moved out of result.
  FRowsAffected = static_cast<int64_t>(records.size());
  FTable = SingleTableOf(FSQL.GetText());
  FKeyFieldNos.clear();
  if (!FTable.empty()) {
    for (const std::string& key : Driver().PrimaryKey(FTable)) {
      TFieldDef* def = FieldDefs()->Find(key);
      if (def == nullptr) {
        // A key column is missing from the result. With a key of a and b and only a selected, a
        // condition on a alone could hit several rows, so the whole key is dropped and CanModify
        // turns false.
        FKeyFieldNos.clear();
        break;
      }
      FKeyFieldNos.push_back(def->FieldNo());
    }
  }
}

void TSQLQuery::InternalClose() {
  FTable.clear();
  FKeyFieldNos.clear();
}

bool TSQLQuery::CanModify() const {
  return Active() && !FTable.empty() && !FKeyFieldNos.empty();
}

std::vector<TSQLValue> TSQLQuery::KeyValues(const TRecordValues& record) const {
  std::vector<TSQLValue> out;
  // Field numbers start at 1, the record's values at 0. The order must stay that of KeyCondition,
  // whose markers these values fill.
  for (int32_t no : FKeyFieldNos)
    out.push_back({record[size_t(no - 1)], FieldDefs()->Items(no - 1)->DataType});
  return out;
}

// With numbered markers, firstMarker 3 and a key of two columns this gives "a" = $3 AND "b" = $4;
// otherwise each marker is a plain question mark.
std::string TSQLQuery::KeyCondition(size_t firstMarker) const {
  std::string where;
  const bool numbered = FConnection->Driver().NumberedMarkers();
  for (size_t i = 0; i < FKeyFieldNos.size(); ++i) {
    if (i > 0) where += " AND ";
    where += QuoteIdentifier(FieldDefs()->Items(FKeyFieldNos[i] - 1)->Name()) + " = " +
             (numbered ? "$" + executor::IntToStr(int64_t(firstMarker + i)) : "?");
  }
  return where;
}

// Brings back what the database itself filled in or altered, such as defaults. Returned columns
// the dataset does not have are ignored.
void TSQLQuery::TakeReturned(const TSQLResult& returned, TRecordValues& record) const {
  if (returned.Rows.empty()) return;
  for (size_t c = 0; c < returned.Columns.size(); ++c)
    if (TFieldDef* def = FieldDefs()->Find(returned.Columns[c].Name))
      record[size_t(def->FieldNo() - 1)] =
          CoerceValue(returned.Rows[0][c], def->DataType, def->Name());
}

void TSQLQuery::InternalPost(const TRecordValues* old, TRecordValues& record) {
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  TSQLDriverConnection& db = Driver();
  const bool numbered = db.NumberedMarkers();
  auto marker = [&](size_t n) { return numbered ? "$" + executor::IntToStr(int64_t(n)) : "?"; };
  std::vector<TSQLValue> values;
  std::string columns, markers;
  for (int32_t i = 0; i < FieldDefs()->Count(); ++i) {
    const TPSVariant& v = record[size_t(i)];
    // An insert names only the fields that hold a value, leaving the others to the table's
    // defaults. An update names those that differ from old; nulls are compared first, so
    // VariantEquals sees only real values.
    const bool changed = old == nullptr
                             ? !v.IsNull()
                             : (v.IsNull() != (*old)[size_t(i)].IsNull() ||
                                (!v.IsNull() && !executor::VariantEquals(v, (*old)[size_t(i)])));
    if (!changed) continue;
    const TFieldDef& def = *FieldDefs()->Items(i);
    // Pushed before the marker is written: the new size is the marker's number, counted from 1.
    values.push_back({v, def.DataType});
    if (!columns.empty()) {
      columns += ", ";
      markers += ", ";
    }
    if (old == nullptr) {
      columns += QuoteIdentifier(def.Name());
      markers += marker(values.size());
    } else {
      columns += QuoteIdentifier(def.Name()) + " = " + marker(values.size());
    }
  }
  std::string sql;
  if (old == nullptr) {
    sql = "INSERT INTO " + QuoteTableName(FTable) +
          (columns.empty() ? " DEFAULT VALUES" : " (" + columns + ") VALUES (" + markers + ")") +
          " RETURNING *";
  } else {
    if (values.empty()) return;
    sql = "UPDATE " + QuoteTableName(FTable) + " SET " + columns + " WHERE " +
          KeyCondition(values.size() + 1) + " RETURNING *";
    // The key comes from the old record, so a row is still found when its key column is being
    // edited. With two changed fields the SET part takes $1 and $2, and the key starts at $3.
    for (TSQLValue& key : KeyValues(*old))
      values.push_back(std::move(key));
  }
  const TSQLResult r = db.Execute(sql, values);
  // RETURNING yields no row when the condition matched none, for instance because the row was
  // deleted meanwhile.
  if (r.Rows.empty()) throw EDatabaseError("The record was not found in table '" + FTable + "'");
  TakeReturned(r, record);
}

void TSQLQuery::InternalDelete(const TRecordValues& record) {
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  const std::string sql = "DELETE FROM " + QuoteTableName(FTable) + " WHERE " + KeyCondition(1);
  if (Driver().Execute(sql, KeyValues(record)).RowsAffected == 0)
    throw EDatabaseError("The record was not found in table '" + FTable + "'");
}

}  // namespace tarvo::classlib
