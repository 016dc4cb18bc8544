// The PostgreSQL driver. The client library is not linked: it is loaded the first time a
// script connects to a server, so tvRun starts without it and says so plainly when it is
// missing. Values go as text parameters of PQexecParams, never inside the statement.
#include <libpq-fe.h>

#include <cstdlib>

#include "engine/classlib/sqldriver.h"
#include "engine/executor/pshelpers.h"
#include "platform/sharedlib.h"

namespace tarvo::classlib {

namespace {

using executor::PSString;
using executor::TPSVarType;

// Connects to a PostgreSQL server through client routines looked up at run time and turns its
// answers into driver results. LibPQ supplies the table of routines, and the connection object
// holds one server session from its constructor to its destructor. Execute and ExecuteScript both
// hand their result to TakeResult, which raises on failure, copies columns and rows through
// TypeOfOid and Value, and releases the result. Values travel as text both ways, and the server's
// error texts pass through MaskPassword before they are raised.
constexpr const char* kLibraryName = "libpq.so.5";

// The routines used, found by name in the loaded library.
struct TLibPQ {
  decltype(&PQconnectdbParams) ConnectdbParams;
  decltype(&PQstatus) Status;
  decltype(&PQerrorMessage) ErrorMessage;
  decltype(&PQfinish) Finish;
  decltype(&PQexec) Exec;
  decltype(&PQexecParams) ExecParams;
  decltype(&PQresultStatus) ResultStatus;
  decltype(&PQresultErrorMessage) ResultErrorMessage;
  decltype(&PQresultErrorField) ResultErrorField;
  decltype(&PQclear) Clear;
  decltype(&PQnfields) Nfields;
  decltype(&PQntuples) Ntuples;
  decltype(&PQfname) Fname;
  decltype(&PQftype) Ftype;
  decltype(&PQfmod) Fmod;
  decltype(&PQgetvalue) Getvalue;
  decltype(&PQgetisnull) Getisnull;
  decltype(&PQgetlength) Getlength;
  decltype(&PQcmdTuples) CmdTuples;
  decltype(&PQunescapeBytea) UnescapeBytea;
  decltype(&PQfreemem) Freemem;
  decltype(&PQsetNoticeProcessor) SetNoticeProcessor;
};

template <class F>
void Find(platform::TSharedLibrary lib, const char* name, F& out, bool& ok) {
  out = reinterpret_cast<F>(platform::FindSharedRoutine(lib, name));
  ok = ok && out != nullptr;
}

// Loaded once per process and kept: a connection may be opened again at any time.
const TLibPQ& LibPQ() {
  // The initialiser runs once, even with several threads, and a null outcome is kept too: later
  // calls raise again without another attempt to load. The error is thrown outside it because a
  // throw inside would leave the static uninitialised and repeat the loading.
  static const TLibPQ* loaded = []() -> const TLibPQ* {
    platform::TSharedLibrary lib = platform::LoadSharedLibrary(kLibraryName, false);
    if (lib == nullptr) return nullptr;
    static TLibPQ api;
    bool ok = true;
    Find(lib, "PQconnectdbParams", api.ConnectdbParams, ok);
    Find(lib, "PQstatus", api.Status, ok);
    Find(lib, "PQerrorMessage", api.ErrorMessage, ok);
    Find(lib, "PQfinish", api.Finish, ok);
    Find(lib, "PQexec", api.Exec, ok);
    Find(lib, "PQexecParams", api.ExecParams, ok);
    Find(lib, "PQresultStatus", api.ResultStatus, ok);
    Find(lib, "PQresultErrorMessage", api.ResultErrorMessage, ok);
    Find(lib, "PQresultErrorField", api.ResultErrorField, ok);
    Find(lib, "PQclear", api.Clear, ok);
    Find(lib, "PQnfields", api.Nfields, ok);
    Find(lib, "PQntuples", api.Ntuples, ok);
    Find(lib, "PQfname", api.Fname, ok);
    Find(lib, "PQftype", api.Ftype, ok);
    Find(lib, "PQfmod", api.Fmod, ok);
    Find(lib, "PQgetvalue", api.Getvalue, ok);
    Find(lib, "PQgetisnull", api.Getisnull, ok);
    Find(lib, "PQgetlength", api.Getlength, ok);
    Find(lib, "PQcmdTuples", api.CmdTuples, ok);
    Find(lib, "PQunescapeBytea", api.UnescapeBytea, ok);
    Find(lib, "PQfreemem", api.Freemem, ok);
    Find(lib, "PQsetNoticeProcessor", api.SetNoticeProcessor, ok);
    if (!ok) {
      platform::FreeSharedLibrary(lib);
      return nullptr;
    }
    return &api;
  }();
  if (loaded == nullptr)
    throw EDatabaseError(std::string("The PostgreSQL client library (") + kLibraryName +
                         ") is not installed: install the package libpq5 to reach a "
                         "PostgreSQL server");
  return *loaded;
}

// Type numbers of the server's built-in types.
TFieldType TypeOfOid(Oid oid) {
  // 1114 and 1184 share ftDateTime, and 1083 and 1266 share ftTime, so Value has to cut off a zone
  // where there is one. Numbers not listed, such as those of user-defined types, become ftString.
  switch (oid) {
    case 16:
      return ftBoolean;
    case 20:
      return ftLargeint;
    case 21:
      return ftSmallint;
    case 23:
    case 26:
      return ftInteger;
    case 700:
    case 701:
    case 1700:
      return ftFloat;
    case 790:
      return ftCurrency;
    case 1082:
      return ftDate;
    case 1083:
    case 1266:
      return ftTime;
    case 1114:
    case 1184:
      return ftDateTime;
    case 17:
      return ftBlob;
    case 25:
      return ftMemo;
    default:
      return ftString;
  }
}

std::string Chomp(const char* message) {
  std::string s = message != nullptr ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
    s.pop_back();
  return s;
}

// The text a parameter value is sent as.
std::string ParamText(const TSQLValue& p) {
  const TPSVariant& v = p.Value;
  // A date held as a number is formatted for its field type; one given as text is left to
  // ValueText below. Nulls do not get here, as Execute filters them out.
  if (ValueKindOf(p.Type) == TValueKind::DateTime && !v.IsText())
    return DateTimeParamText(static_cast<double>(v.ToExtended()), p.Type);
  if (v.VType() == TPSVarType::Boolean) return v.ToBool() ? "true" : "false";
  return ValueText(v, ftUnknown);
}

class TPostgresConnection final : public TSQLDriverConnection {
 public:
  explicit TPostgresConnection(const TSQLConnectSettings& s)
      : FApi(LibPQ()), FPassword(s.Password) {
    std::vector<std::string> keys, values;
    auto add = [&](std::string_view k, const std::string& v) {
      // Empty settings are left out, so the client library applies its own defaults; a port of 0
      // counts as empty.
      if (v.empty()) return;
      keys.emplace_back(k);
      values.push_back(v);
    };
    add("dbname", s.DatabaseName);
    add("host", s.HostName);
    add("port", s.Port > 0 ? executor::IntToStr(s.Port) : std::string());
    add("user", s.UserName);
    add("password", s.Password);
    // Added after the fixed settings, so that a keyword repeated here wins, as libpq takes the
    // last one.
    for (const auto& [k, v] : s.Params)
      add(executor::FastLowercase(k), v);
    std::vector<const char*> k, v;
    // Pointers are taken once both lists are complete, because a growing vector may move its
    // strings and leave earlier pointers dangling. The null entries added below mark the end.
    for (size_t i = 0; i < keys.size(); ++i) {
      k.push_back(keys[i].c_str());
      v.push_back(values[i].c_str());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    FConn = FApi.ConnectdbParams(k.data(), v.data(), 0);
    if (FConn == nullptr || FApi.Status(FConn) != CONNECTION_OK) {
      const std::string msg = FConn ? Chomp(FApi.ErrorMessage(FConn)) : "out of memory";
      // The message was copied first because it belongs to the connection. Finish is called by
      // hand, as the destructor does not run when a constructor throws.
      if (FConn) FApi.Finish(FConn);
      throw EDatabaseError("Cannot connect to " + DescribeConnection(s) + ": " +
                           MaskPassword(msg, FPassword));
    }
    // Replaces libpq's default processor, which prints server notices to stderr.
    FApi.SetNoticeProcessor(
        FConn, [](void*, const char*) {}, nullptr);
  }
  ~TPostgresConnection() override { FApi.Finish(FConn); }

  TSQLResult Execute(std::string_view sql, const std::vector<TSQLValue>& values) override {
    std::vector<std::string> texts;
    std::vector<const char*> ptrs;
    texts.reserve(values.size());
    for (const TSQLValue& p : values)
      texts.push_back(p.Value.IsNull() || p.Value.IsEmpty() ? std::string() : ParamText(p));
    // A null pointer means SQL NULL, whereas an empty string is sent as a pointer to empty text.
    // The values 5 and null give the texts "5" and "", but the pointers "5" and nullptr. This is a
    // second pass because texts must no longer grow.
    for (size_t i = 0; i < values.size(); ++i)
      ptrs.push_back(values[i].Value.IsNull() || values[i].Value.IsEmpty() ? nullptr
                                                                           : texts[i].c_str());
    const std::string text(sql);
    PGresult* r = FApi.ExecParams(FConn, text.c_str(), static_cast<int>(ptrs.size()), nullptr,
                                  ptrs.data(), nullptr, nullptr, 0);
    return TakeResult(r);
  }

  void ExecuteScript(std::string_view sql) override {
    const std::string text(sql);
    // Unlike ExecParams, this call accepts several statements separated by semicolons; the result
    // is that of the last one run.
    TakeResult(FApi.Exec(FConn, text.c_str()));
  }

  std::vector<std::string> PrimaryKey(std::string_view table) override {
    // to_regclass gives null for an unknown table, so the answer is then an empty key and not an
    // error. Columns come in key order: PRIMARY KEY (b, a) gives b, a.
    const TSQLResult r = Execute(
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
        "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass($1) AND i.indisprimary "
        "ORDER BY array_position(i.indkey, a.attnum)",
        {{TPSVariant::FromString(PSString(table)), ftString}});
    std::vector<std::string> key;
    for (const auto& row : r.Rows)
      key.emplace_back(row[0].ToString().view());
    return key;
  }

  bool NumberedMarkers() const override { return true; }

 private:
  TSQLResult TakeResult(PGresult* r) {
    // A null result, as when memory runs out, counts as a fatal error, and the message then comes
    // from the connection.
    const ExecStatusType status = r ? FApi.ResultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // The server's own sentence, without its severity prefix and the lines that quote the
      // statement back.
      const char* primary = r ? FApi.ResultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
      const std::string msg = Chomp(primary ? primary
                                    : r     ? FApi.ResultErrorMessage(r)
                                            : FApi.ErrorMessage(FConn));
      if (r) FApi.Clear(r);
      throw EDatabaseError(MaskPassword(msg, FPassword));
    }
    TSQLResult result;
    const int n = FApi.Nfields(r);
    for (int i = 0; i < n; ++i) {
      TSQLColumn col{FApi.Fname(r, i), TypeOfOid(FApi.Ftype(r, i)), 0};
      const int mod = FApi.Fmod(r, i);
      // The modifier of a varchar(n) is n + 4, so varchar(20) reports 24 and gives Size 20;
      // without a length it is -1 and Size stays 0.
      if (col.Type == ftString && mod > 4) col.Size = mod - 4;
      result.Columns.push_back(col);
    }
    const int rows = FApi.Ntuples(r);
    for (int row = 0; row < rows; ++row) {
      std::vector<TPSVariant> values;
      for (int i = 0; i < n; ++i)
        values.push_back(Value(r, row, i, result.Columns[size_t(i)].Type));
      result.Rows.push_back(std::move(values));
    }
    const char* affected = FApi.CmdTuples(r);
    // The count comes as text, "3" for three rows, and is empty for statements such as CREATE
    // TABLE, which give 0. It belongs to the result, so it is read before Clear.
    result.RowsAffected = affected != nullptr && *affected ? std::atoll(affected) : 0;
    FApi.Clear(r);
    return result;
  }

  TPSVariant Value(PGresult* r, int row, int col, TFieldType type) {
    // Tested first because Getvalue returns an empty string for a null as well.
    if (FApi.Getisnull(r, row, col)) return TPSVariant::Null();
    const char* raw = FApi.Getvalue(r, row, col);
    std::string text(raw, size_t(FApi.Getlength(r, row, col)));
    if (type == ftBlob) {
      size_t n = 0;
      // Turns the escaped text into bytes: \x4869 becomes the two bytes of "Hi". The buffer is
      // allocated by libpq and has to go back through its own Freemem.
      unsigned char* bytes = FApi.UnescapeBytea(reinterpret_cast<const unsigned char*>(raw), &n);
      if (bytes != nullptr) {
        text.assign(reinterpret_cast<const char*>(bytes), n);
        FApi.Freemem(bytes);
      }
    } else if (type == ftDateTime || type == ftTime) {
      // The zone of a "with time zone" value and the digits beyond milliseconds are dropped.
      const size_t zone = text.find_first_of("+-", 10);
      // The search from position 10 passes the hyphens of the date: in "2024-05-01
      // 12:34:56.789-03" the sign is found at 23 and the text cut there. A time has no date before
      // it, so below the search starts at 0, and "08:30:00+02" becomes "08:30:00".
      if (zone != std::string::npos && type == ftDateTime) text.resize(zone);
      if (type == ftTime && text.find_first_of("+-") != std::string::npos)
        text.resize(text.find_first_of("+-"));
    }
    const TPSVariant v = TPSVariant::FromString(PSString(text));
    try {
      return CoerceValue(v, type, "");
    } catch (const EDatabaseError&) {
      return v;  // infinity dates, NaN and the like stay text
    }
  }

  // Declared first, so LibPQ runs and may raise before a connection is attempted.
  const TLibPQ& FApi;
  std::string FPassword;
  PGconn* FConn = nullptr;
};

}  // namespace

std::unique_ptr<TSQLDriverConnection> ConnectPostgres(const TSQLConnectSettings& settings) {
  return std::make_unique<TPostgresConnection>(settings);
}

}  // namespace tarvo::classlib
