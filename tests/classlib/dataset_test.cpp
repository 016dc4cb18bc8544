// Datasets over records in memory: navigation, states, events in their order, editing,
// Locate and Lookup, filters and FieldValues.
#include "engine/classlib/dataset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/classlib/stringlist.h"

namespace tarvo::classlib {
namespace {

using executor::PSString;

TPSVariant Str(std::string_view s) {
  return TPSVariant::FromString(PSString(s));
}

// Builds with (Id Integer, Name String, Result String); remembers what was written back.
class TBuildsDataSet final : public TDataSet {
 public:
  std::vector<TRecordValues> Data;
  std::vector<std::string> WrittenBack;
  bool FailPost = false;

  // Five records, b1 to b5: odd Ids have the result "ok", even ones "failed". The counts and
  // record numbers expected below rest on this pattern.
  TBuildsDataSet() {
    for (int i = 1; i <= 5; ++i)
      Data.push_back(
          {TPSVariant::FromInt(i), Str("b" + std::to_string(i)), Str(i % 2 ? "ok" : "failed")});
  }

 protected:
  void InternalOpen(std::vector<TRecordValues>& records) override {
    // Cleared first, so opening a second time does not define the fields twice. The definitions
    // must follow the order of the values in each record: Id, Name, Result. Id is the required
    // one.
    FieldDefs()->Clear();
    FieldDefs()->Add("Id", ftInteger, 0, true);
    FieldDefs()->Add("Name", ftString, 20);
    FieldDefs()->Add("Result", ftString, 10);
    // A copy, so edits posted to the dataset do not change Data, and the next Open starts from the
    // original records.
    records = Data;
  }
  void InternalPost(const TRecordValues* old, TRecordValues& record) override {
    // Thrown before anything is noted, so a refused record leaves no trace in WrittenBack. A null
    // old record is what marks an insert.
    if (FailPost) throw EDatabaseError("constraint failed");
    WrittenBack.push_back((old ? "update " : "insert ") + std::string(record[1].ToString().view()));
  }
  void InternalDelete(const TRecordValues& record) override {
    WrittenBack.push_back("delete " + std::string(record[1].ToString().view()));
  }
};

// Event handlers that write their name into a log.
struct TLogEntry {
  std::vector<std::string>* Log;
  std::string Name;
};

// The handler's data pointer is the log entry, so one function serves all events and the arguments
// can be ignored.
void LogEvent(void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
  auto* e = static_cast<TLogEntry*>(data);
  e->Log->push_back(e->Name);
}

class DataSetEvents : public ::testing::Test {
 protected:
  void Hook(executor::TPSEventHandler& event, std::string name) {
    // Each entry is allocated on its own because the event keeps its bare address; entries stored
    // directly in the vector would move when it grows.
    Entries.push_back(std::make_unique<TLogEntry>(TLogEntry{&Log, std::move(name)}));
    event = {LogEvent, Entries.back().get()};
  }
  void HookAll() {
    Hook(D.BeforeOpen, "BeforeOpen"), Hook(D.AfterOpen, "AfterOpen");
    Hook(D.BeforeClose, "BeforeClose"), Hook(D.AfterClose, "AfterClose");
    Hook(D.BeforeInsert, "BeforeInsert"), Hook(D.AfterInsert, "AfterInsert");
    Hook(D.BeforeEdit, "BeforeEdit"), Hook(D.AfterEdit, "AfterEdit");
    Hook(D.BeforePost, "BeforePost"), Hook(D.AfterPost, "AfterPost");
    Hook(D.BeforeCancel, "BeforeCancel"), Hook(D.AfterCancel, "AfterCancel");
    Hook(D.BeforeDelete, "BeforeDelete"), Hook(D.AfterDelete, "AfterDelete");
    Hook(D.BeforeScroll, "BeforeScroll"), Hook(D.AfterScroll, "AfterScroll");
    Hook(D.OnNewRecord, "OnNewRecord");
  }
  // Hands over the log and leaves it empty, so each comparison sees only the events since the last
  // call.
  std::vector<std::string> Take() { return std::exchange(Log, {}); }

  TBuildsDataSet D;
  std::vector<std::string> Log;
  std::vector<std::unique_ptr<TLogEntry>> Entries;
};

using V = std::vector<std::string>;

// Opening fires AfterScroll without a BeforeScroll, as there is no record to leave. Insert and
// Delete put their scroll events inside their own pair, and cancelling an insert scrolls again,
// since the cursor returns to an existing record.
TEST_F(DataSetEvents, EachStepFiresItsEventsInOrder) {
  HookAll();
  D.Open();
  EXPECT_EQ(Take(), (V{"BeforeOpen", "AfterOpen", "AfterScroll"}));
  D.Next();
  EXPECT_EQ(Take(), (V{"BeforeScroll", "AfterScroll"}));
  D.Edit();
  EXPECT_EQ(Take(), (V{"BeforeEdit", "AfterEdit"}));
  D.FieldByName("Name")->SetAsString("x");
  D.Post();
  EXPECT_EQ(Take(), (V{"BeforePost", "AfterPost"}));
  D.Insert();
  EXPECT_EQ(Take(),
            (V{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  D.Cancel();
  EXPECT_EQ(Take(), (V{"BeforeCancel", "AfterCancel", "AfterScroll"}));
  D.Delete();
  EXPECT_EQ(Take(), (V{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  // Moving while an edit changed something posts it first.
  D.Edit();
  D.FieldByName("Name")->SetAsString("y");
  // Drops the events of Edit, so that only those of First are compared. Because a field was
  // changed, First posts the record before it moves.
  Take();
  D.First();
  EXPECT_EQ(Take(), (V{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
  D.Close();
  EXPECT_EQ(Take(), (V{"BeforeClose", "AfterClose"}));
}

// Take drops what Prior and Last have logged, so the check is on Next at the last record: no event
// fires and Eof is true.
TEST_F(DataSetEvents, NothingScrollsAtTheEnds) {
  D.Open();
  HookAll();
  D.Prior();
  D.Last();
  Take();
  D.Next();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(D.Eof());
}

TEST(DataSet, NavigatesWithBofEofAndRecNo) {
  TBuildsDataSet d;
  EXPECT_THROW(d.First(), EDatabaseError);
  d.Open();
  EXPECT_EQ(d.State(), dsBrowse);
  EXPECT_EQ(d.RecordCount(), 5);
  EXPECT_TRUE(d.Bof());
  EXPECT_FALSE(d.Eof());
  EXPECT_EQ(d.RecNo(), 1);
  int seen = 0;
  // Eof becomes true only when Next finds no further record, not on reaching the last one. The
  // loop therefore sees all five, and the cursor stays on record 5.
  while (!d.Eof()) {
    ++seen;
    d.Next();
  }
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(d.RecNo(), 5);
  EXPECT_EQ(d.FieldByName("id")->AsInteger(), 5);
  // MoveBy returns the distance really moved: -10 from record 3 moves only -2 and sets Bof, and 10
  // from record 1 moves 4 and sets Eof. Going straight to a record in the middle clears both.
  EXPECT_EQ(d.MoveBy(-2), -2);
  EXPECT_EQ(d.RecNo(), 3);
  EXPECT_EQ(d.MoveBy(-10), -2);
  EXPECT_TRUE(d.Bof());
  EXPECT_EQ(d.MoveBy(10), 4);
  EXPECT_TRUE(d.Eof());
  d.SetRecNo(2);
  EXPECT_EQ(d.FieldByName("Name")->AsString(), "b2");
  EXPECT_FALSE(d.Bof());
  EXPECT_FALSE(d.Eof());
}

// Without records, RecNo is 0 and a field can still be read, giving null; only an action that
// needs a record, such as Delete, throws.
TEST(DataSet, AnEmptyDataSetIsAtBothEnds) {
  TBuildsDataSet d;
  d.Data.clear();
  d.Open();
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_TRUE(d.Bof() && d.Eof());
  EXPECT_EQ(d.RecNo(), 0);
  EXPECT_TRUE(d.FieldByName("Id")->IsNull());
  EXPECT_THROW(d.Delete(), EDatabaseError);
}

TEST(DataSet, EditsPostAndCancel) {
  TBuildsDataSet d;
  d.Open();
  EXPECT_THROW(d.FieldByName("Name")->SetAsString("x"), EDatabaseError);  // not editing
  d.Edit();
  EXPECT_EQ(d.State(), dsEdit);
  d.FieldByName("Name")->SetAsString("renamed");
  EXPECT_TRUE(d.Modified());
  // During an edit the field shows the new text, while OldValue still gives the stored one.
  EXPECT_EQ(d.FieldByName("Name")->OldValue().ToString().view(), "b1");
  d.Cancel();
  EXPECT_EQ(d.FieldByName("Name")->AsString(), "b1");
  d.Edit();
  d.FieldByName("Name")->SetAsString("renamed");
  d.Post();
  EXPECT_EQ(d.State(), dsBrowse);
  EXPECT_EQ(d.FieldByName("Name")->AsString(), "renamed");
  d.Last();
  d.Append();
  // A new record has no number until it is posted; the sixth one then gets RecNo 6.
  EXPECT_EQ(d.RecNo(), 0);
  // The refused Post leaves the new record open, so the fields can be filled in and posted again
  // without another Append.
  EXPECT_THROW(d.Post(), EDatabaseError);  // Id is required
  d.FieldByName("Id")->SetAsInteger(6);
  d.FieldByName("Name")->SetAsString("b6");
  d.Post();
  EXPECT_EQ(d.RecordCount(), 6);
  EXPECT_EQ(d.RecNo(), 6);
  d.First();
  // Insert places the new record before the current one, so b0 becomes record 1 and the others
  // move up.
  d.Insert();
  d.FieldByName("Id")->SetAsInteger(0);
  d.FieldByName("Name")->SetAsString("b0");
  d.Post();
  EXPECT_EQ(d.RecNo(), 1);
  // The order is now b0, renamed, b2, b3 and so on, so record 3 is b2. After the delete the cursor
  // stays at that position and shows b3.
  d.SetRecNo(3);
  d.Delete();
  EXPECT_EQ(d.RecordCount(), 6);
  EXPECT_EQ(d.FieldByName("Name")->AsString(), "b3");
  // The cancelled edit and the refused first Post of the new record are missing, as only completed
  // changes are written back.
  EXPECT_EQ(d.WrittenBack, (V{"update renamed", "insert b6", "insert b0", "delete b2"}));
}

// The typed value must not be lost when writing back fails: the dataset stays in dsEdit, so the
// user can correct and post again or, as here, cancel and get b1 back.
TEST(DataSet, AFailedPostStaysInEditMode) {
  TBuildsDataSet d;
  d.Open();
  d.Edit();
  d.FieldByName("Name")->SetAsString("x");
  d.FailPost = true;
  EXPECT_THROW(d.Post(), EDatabaseError);
  EXPECT_EQ(d.State(), dsEdit);
  d.Cancel();
  EXPECT_EQ(d.FieldByName("Name")->AsString(), "b1");
}

TEST(DataSet, LocateAndLookupFindByKey) {
  TBuildsDataSet d;
  d.Open();
  // Options are passed as a set of bits, each option giving the position of its bit. Without
  // loCaseInsensitive the same search for "B3" fails and the cursor does not move.
  EXPECT_TRUE(d.Locate("Name", Str("B3"), 1u << loCaseInsensitive));
  EXPECT_EQ(d.RecNo(), 3);
  EXPECT_FALSE(d.Locate("Name", Str("B3"), 0));
  EXPECT_EQ(d.RecNo(), 3);  // stays where it was
  // The search starts at the first record, not at the current one: from record 3, the partial key
  // "b" finds b1.
  EXPECT_TRUE(d.Locate("Name", Str("b"), 1u << loPartialKey));
  EXPECT_EQ(d.RecNo(), 1);
  executor::TPSVariantArray key;
  // The values must stand in the order of the field names. Both have to match: record 2 is also
  // "failed", but only record 4 has the Id 4 as well.
  key.Items = {Str("failed"), TPSVariant::FromInt(4)};
  EXPECT_TRUE(d.Locate("Result;Id", TPSVariant::FromArray(key), 0));
  EXPECT_EQ(d.RecNo(), 4);
  // A key value of another type converts to the field's type.
  EXPECT_TRUE(d.Locate("Id", Str("2"), 0));
  EXPECT_EQ(d.RecNo(), 2);
  // With one result field Lookup returns its value, with several an array in the order asked for,
  // and null when no record matches.
  const TPSVariant found = d.Lookup("Id", TPSVariant::FromInt(5), "Name");
  EXPECT_EQ(found.ToString().view(), "b5");
  EXPECT_EQ(d.RecNo(), 2);  // Lookup does not move
  EXPECT_TRUE(d.Lookup("Id", TPSVariant::FromInt(9), "Name").IsNull());
  const TPSVariant both = d.Lookup("Id", TPSVariant::FromInt(4), "Name;Result");
  ASSERT_EQ(both.VType(), executor::TPSVarType::Array);
  EXPECT_EQ(both.AsArray()->Items[1].ToString().view(), "failed");
  EXPECT_THROW(d.Locate("Nope", Str("x"), 0), EDatabaseError);
}

// Writes the accept flag through the second argument. It reads Id through the dataset passed as
// the first, so the dataset has to show the record under test while the event runs.
void RejectOdd(void*, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
  auto* d = static_cast<TDataSet*>(executor::AsObject(executor::LoadAs<void*>(args[0].Data)));
  *static_cast<uint8_t*>(args[1].Data) = d->FieldByName("Id")->AsInteger() % 2 == 0;
}

TEST(DataSet, FiltersHideRecords) {
  TBuildsDataSet d;
  d.Open();
  // Setting the text alone hides nothing. Once Filtered is on, records 3 and 5 are left, and the
  // cursor stands on the first of them.
  d.SetFilter("Result = 'ok' and Id > 1");
  EXPECT_EQ(d.RecordCount(), 5);  // not filtered yet
  d.SetFiltered(true);
  EXPECT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(d.FieldByName("Id")->AsInteger(), 3);
  // A new filter takes effect at once while Filtered is on. The star matches any ending, and the
  // negated part removes 1, 4 and 5, which leaves 2 and 3.
  d.SetFilter("Name = 'b*' and not (Id = 1 or Id >= 4)");
  EXPECT_EQ(d.RecordCount(), 2);
  d.SetFilter("");
  d.OnFilterRecord = {RejectOdd, nullptr};
  // Assigning the event does not tell the dataset anything, so Filtered is switched off and on to
  // test every record again. Ids 2 and 4 pass.
  d.SetFiltered(false);
  d.SetFiltered(true);
  EXPECT_EQ(d.RecordCount(), 2);
  EXPECT_EQ(d.FieldByName("Id")->AsInteger(), 2);
  // A filter is parsed when it is set, so a missing value or an open quote throws here and not at
  // the next move.
  EXPECT_THROW(d.SetFilter("Id = "), EDatabaseError);
  EXPECT_THROW(d.SetFilter("Id = 'open"), EDatabaseError);
}

// With Filtered off, the Find methods use the filter only to choose where to go. Record numbers
// still count all records, so the two "failed" ones are 2 and 4. A search without a hit returns
// false and clears Found.
TEST(DataSet, FindMovesAmongAcceptedRecordsWhenNotFiltered) {
  TBuildsDataSet d;
  d.Open();
  d.SetFilter("Result = 'failed'");
  EXPECT_TRUE(d.FindFirst());
  EXPECT_EQ(d.RecNo(), 2);
  EXPECT_TRUE(d.FindNext());
  EXPECT_EQ(d.RecNo(), 4);
  EXPECT_FALSE(d.FindNext());
  EXPECT_FALSE(d.Found());
  EXPECT_TRUE(d.FindLast());
  EXPECT_EQ(d.RecNo(), 4);
  EXPECT_TRUE(d.FindPrior());
  EXPECT_EQ(d.RecNo(), 2);
}

// Names are found without regard to case, and writing by name needs an edit just as writing
// through a field does. GetFieldNames gives the names in the order of the definitions.
TEST(DataSet, FieldValuesReadAndWriteByName) {
  TBuildsDataSet d;
  d.Open();
  EXPECT_EQ(d.FieldValues("name").ToString().view(), "b1");
  d.Edit();
  d.SetFieldValues("Result", Str("rerun"));
  d.Post();
  EXPECT_EQ(d.FieldByName("Result")->AsString(), "rerun");
  EXPECT_THROW(d.FieldValues("missing"), EDatabaseError);
  TStringList names;
  d.GetFieldNames(names);
  EXPECT_EQ(names.CommaText(), "Id,Name,Result");
}

// Open made the three fields from the definitions, so Close removes them again. Closing during an
// edit throws the edit away instead of posting it.
TEST(DataSet, ClosingDropsTheFieldsItMade) {
  TBuildsDataSet d;
  d.Open();
  EXPECT_EQ(d.FieldCount(), 3);
  EXPECT_TRUE(d.DefaultFields());
  d.Edit();
  d.Close();
  EXPECT_EQ(d.State(), dsInactive);
  EXPECT_EQ(d.FieldCount(), 0);
  d.Open();
  EXPECT_EQ(d.FieldByName("Name")->AsString(), "b1");  // the cancelled edit left nothing
}

}  // namespace
}  // namespace tarvo::classlib
