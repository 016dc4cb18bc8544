// The descriptions of the database library's names for the reference, kept in one table per
// class; importdb.cpp hands each to its registration.
#include "engine/classlib/dbdocs.h"

#include <utility>

namespace tarvo::classlib {

namespace {

// Looks up reference texts by exact name in constant tables. DatabaseClassDocs goes from a class
// name through kClassDocs to that class's own table, and DatabaseNameDoc goes through kNameDocs
// straight to one text. In a class table the entry with the empty name describes the class itself
// and the others its members. Nothing is built or changed at run time, so results stay valid for
// the whole program and no set-up call is needed. kCompat comes first because the tables share it
// for names that compile in a script but do not load.
constexpr std::string_view kCompat =
    "Declared for compatibility only: a script that uses it compiles but does not load (\"Cannot "
    "Import\").";

// The numbers in the FA and IX texts repeat the enums in dbdefs.h, so a change there has to be
// made here too. Each family of constants counts in powers of two, which keeps the parts of a sum
// apart: FAREADONLY + FAREQUIRED is 2 + 4 = 6, and TFieldDef::Required finds its part by testing 6
// & 4. Spelling differs by entry (TFieldType, but TPARAMTYPE) and DatabaseNameDoc compares case,
// so a key must be spelled as the caller asks for it.
constexpr std::pair<std::string_view, std::string_view> kNameDocs[] = {
    {"TFieldType", "The type of a field's or parameter's value, ftUnknown to ftFMTBcd."},
    {"TDataSetState",
     "What a dataset is doing: dsInactive (closed), dsBrowse, dsEdit, dsInsert, dsFilter (a "
     "filter looks at a record); the others are not used."},
    {"TLocateOption",
     "loCaseInsensitive compares texts without case; loPartialKey matches the "
     "beginning of texts."},
    {"TLocateOptions", "A set of TLocateOption for Locate."},
    {"TUpdateStatus", "The state of the current record: unmodified, modified, inserted."},
    {"TUpdateStatusSet", "A set of TUpdateStatus."},
    {"TPARAMTYPE", "The kind of a parameter: one of the PT constants."},
    {"TDEFUPDATEMETHOD", "A procedure without parameters; no member takes it."},
    {"TFIELDATTRIBUTES", "Attributes of a field definition: a sum of FA constants."},
    {"TINDEXOPTIONS", "Options of an index definition: a sum of IX constants."},
    {"TFIELDKINDS", "Kinds of fields: a sum of FK constants."},
    {"TPROVIDERFLAGS", "How a field takes part in updates: a sum of PF constants."},
    {"TFIELDNOTIFYEVENT", "A procedure(Sender: TFIELD) a field calls."},
    {"TFIELDGETTEXTEVENT",
     "A procedure(Sender: TFIELD; var Text: String; DisplayText: Boolean) that gives a field's "
     "text."},
    {"TFIELDSETTEXTEVENT",
     "A procedure(Sender: TFIELD; const Text: String) that sets a field's value from a text."},
    {"TAUTOREFRESHFLAG", "arNone, arAutoInc or arDefault; no member takes it."},
    {"LARGEINT", "A 64-bit integer, as Int64."},
    {"TBLOBTYPE", "The kind of a blob's content, a Byte kept with the field or parameter."},
    {"TBLOBDATA", "The bytes of a blob, as a String."},
    {"TDATAACTION",
     "What an error event decides: daFail passes the error on, daAbort ends the step quietly, "
     "daRetry tries again."},
    {"TBLOBSTREAMMODE", "bmRead, bmWrite or bmReadWrite for CreateBlobStream."},
    {"TDATAOPERATION", "A procedure without parameters; no member takes it."},
    {"TDATASETNOTIFYEVENT", "A procedure(DataSet: TDATASET) a dataset calls."},
    {"TDATASETERROREVENT",
     "A procedure(DataSet: TDATASET; E: TObject; var Action: TDATAACTION) asked when a step "
     "fails; E is nil."},
    {"TFILTERRECORDEVENT",
     "A procedure(DataSet: TDATASET; var Accept: Boolean) that decides whether a record is seen."},
    {"FAHIDDENCOL", "Field attribute 1: the field is hidden."},
    {"FAREADONLY", "Field attribute 2: the field is read-only."},
    {"FAREQUIRED", "Field attribute 4: the field must have a value."},
    {"FALINK", "Field attribute 8: kept for definitions; no effect."},
    {"FAUNNAMED", "Field attribute 16: kept for definitions; no effect."},
    {"FAFIXED", "Field attribute 32: a fixed-length text; kept, no effect."},
    {"IXPRIMARY", "Index option 1: the primary key."},
    {"IXUNIQUE", "Index option 2: values are unique."},
    {"IXDESCENDING", "Index option 4: descending order."},
    {"IXCASEINSENSITIVE", "Index option 8: texts compared without case."},
    {"IXEXPRESSION", "Index option 16: an index on an expression."},
    {"IXNONMAINTAINED", "Index option 32: not kept up to date."},
    {"FKDATA", "Field kind 1: a column of the data."},
    {"FKCALCULATED", "Field kind 2: a calculated field."},
    {"FKLOOKUP", "Field kind 4: a lookup field."},
    {"FKINTERNALCALC", "Field kind 8: calculated inside the dataset."},
    {"FKAGGREGATE", "Field kind 16: an aggregate."},
    {"PFINUPDATE", "Provider flag 1: the field is written by updates."},
    {"PFINWHERE", "Provider flag 2: the field finds the record in updates."},
    {"PFINKEY", "Provider flag 4: the field is part of the key."},
    {"PFHIDDEN", "Provider flag 8: the field is hidden."},
    {"PTUNKNOWN", "Parameter kind 1: not said."},
    {"PTINPUT", "Parameter kind 2: a value going to the database; what :name markers make."},
    {"PTOUTPUT", "Parameter kind 4: a value coming back."},
    {"PTINPUTOUTPUT", "Parameter kind 8: both ways."},
    {"PTRESULT", "Parameter kind 16: a function's result."},
};

// The single entry still matters: without a table and its row, DatabaseClassDocs would return an
// empty span for TDataLink.
constexpr TDocDef kDataLinkDocs[] = {{"", kCompat}};
// Other texts rest on the same fact and must change with it: in kDataSetDocs, DATASOURCE is nil
// and ISLINKEDTO is False.
constexpr TDocDef kDataSourceDocs[] = {
    {"", "Declared for compatibility only: no data source exists, so no script can make one."}};

// NAME does not load, though the C++ name is what TDefCollection::Find compares. A script reaches
// a definition by name through FIND of TFIELDDEFS or TINDEXDEFS.
constexpr TDocDef kNamedItemDocs[] = {
    {"", "A collection item with a name; no run-time class of its own."},
    {"NAME", kCompat},
};

// The texts tell what a script can use, not what the C++ class has: TDefCollection implements
// Find, IndexOf and GetItemNames, yet they carry kCompat here. FIND has a working text of its own
// in kFieldDefsDocs and kIndexDefsDocs; INDEXOF, GETITEMNAMES, DATASET and UPDATED are explained
// only here for both collections.
constexpr TDocDef kDefCollectionDocs[] = {
    {"",
     "A collection of named definitions of a dataset; no run-time class of its own, so its "
     "members do not load, also through TFIELDDEFS and TINDEXDEFS."},
    {"FIND", kCompat},
    {"GETITEMNAMES", kCompat},
    {"INDEXOF", kCompat},
    {"DATASET", kCompat},
    {"UPDATED", kCompat},
};

// REQUIRED and FIELDNO carry kCompat although TFieldDef has both in C++. A script can read the
// required flag from ATTRIBUTES instead: it is the bit of value 4, so 6 means read-only and
// required.
constexpr TDocDef kFieldDefDocs[] = {
    {"", "The definition of one column: name, type, size and attributes."},
    {"ADDCHILD", kCompat},
    {"CREATEFIELD",
     "Makes a field of the definition's type owned by OWNER, named FIELDNAME (the definition's "
     "name when empty), in the definitions' dataset."},
    {"HASCHILDDEFS", kCompat},
    {"FIELDNO", kCompat},
    {"INTERNALCALCFIELD", "True for a field calculated inside the dataset; kept."},
    {"PARENTDEF", kCompat},
    {"REQUIRED", kCompat},
    {"ATTRIBUTES", "The FA constants of the column."},
    {"CHILDDEFS", kCompat},
    {"DATATYPE", "The column's field type."},
    {"PRECISION", "The digits of a numeric column."},
    {"SIZE", "The length of a text column (0: no limit)."},
};

// ADD does not load, so a script adds a column with ADDFIELDDEF and fills in the result. The
// refusal of empty and repeated names is in TFieldDefs::Add, not in AddFieldDef. UPDATE opens and
// closes a dataset only when it is closed; with an open one, or none, TFieldDefs::UpdateDefs just
// sets Updated.
constexpr TDocDef kFieldDefsDocs[] = {
    {"", "The column definitions of a dataset; a query fills them when it opens."},
    {"CREATE", "Makes definitions that belong to AOWNER when it is a dataset."},
    {"ADDFIELDDEF", "Adds an empty definition and returns it."},
    {"FIND", "The definition of that name (any case), or nil."},
    {"UPDATE", "Fills the definitions from the dataset's data (opening and closing it)."},
    {"ADD", kCompat},
    {"HIDDENFIELDS", "Kept for the dataset; no effect."},
    {"ITEMS", "The definition at an index, 0 to Count - 1 (the default property)."},
    {"PARENTDEF", kCompat},
};

// The exact form of FIELDS matters, because the searches of TIndexDefs compare it as text:
// 'ID;NAME' and 'ID; NAME' count as different lists. Those searches do not read CASEINSFIELDS or
// DESCFIELDS; GetIndexForFields looks at the IXCASEINSENSITIVE bit of OPTIONS.
constexpr TDocDef kIndexDefDocs[] = {
    {"", "The definition of one index: its name, fields and options."},
    {"CREATE", "Makes an index definition named NAME on FIELDS (';'-separated) in OWNER."},
    {"FIELDEXPRESSION", kCompat},
    {"CASEINSFIELDS", "The fields compared without case."},
    {"DESCFIELDS", "The fields in descending order."},
    {"EXPRESSION", "The expression of an expression index."},
    {"FIELDS", "The fields, ';'-separated."},
    {"OPTIONS", "The IX constants of the index."},
    {"SOURCE", "Where the index comes from; kept."},
    {"GROUPINGLEVEL", kCompat},
};

// ADD loads here, unlike in TFIELDDEFS, and accepts a repeated name; FIND then gives the item with
// the lowest index. GETINDEXFORFIELDS matches whole leading fields, so 'id' finds an index on
// 'ID;NAME'. Its CASEINSENSITIVE picks one group: True looks at indexes with the IXCASEINSENSITIVE
// bit, False at those without it. FINDINDEXFORFIELDS wants the full list and ignores OPTIONS.
constexpr TDocDef kIndexDefsDocs[] = {
    {"", "The index definitions of a dataset."},
    {"CREATE", "Makes index definitions of ADATASET (may be nil)."},
    {"ADDINDEXDEF", "Adds an empty index definition and returns it."},
    {"FIND", "The index of that name (any case), or nil."},
    {"UPDATE", "Does nothing: the definitions are what the script added."},
    {"FINDINDEXFORFIELDS", "The index on exactly these fields (any case), or nil."},
    {"GETINDEXFORFIELDS",
     "The first index whose fields begin with FIELDS, case-insensitive ones only when "
     "CASEINSENSITIVE; nil when there is none."},
    {"ADD", "Adds an index named NAME on FIELDS with OPTIONS."},
    {"ITEMS", "The index definition at an index (the default property)."},
};

// These members are not listed again for TFIELDDEFLIST or TFIELDLIST; a lookup returns one class's
// own table and adds nothing from a parent.
constexpr TDocDef kFlatListDocs[] = {
    {"", "A string list of a dataset's names; no run-time class of its own."},
    {"CREATE", kCompat},
    {"UPDATE", kCompat},
    {"DATASET", kCompat},
};
constexpr TDocDef kFieldDefListDocs[] = {
    {"", "A flat list of field definitions; no run-time class of its own."},
    {"FIELDBYNAME", kCompat},
    {"FIND", kCompat},
    {"FIELDDEFS", kCompat},
};
// The counterpart that loads is TFIELDS, where FIELDBYNAME and FIELDS have working texts.
constexpr TDocDef kFieldListDocs[] = {
    {"", "A flat list of fields; no run-time class of its own."},
    {"FIELDBYNAME", kCompat},
    {"FIND", kCompat},
    {"FIELDS", kCompat},
};

// The lookups by name fail differently: FINDFIELD gives nil, which the caller has to test, while
// FIELDBYNAME raises an error. FIELDBYNUMBER goes by FieldNo, which starts at 1, but FIELDS counts
// from 0, so column 1 is normally at index 0 until a field is moved. CLEAR and REMOVE do not end a
// field's life, because the list does not own it.
constexpr TDocDef kFieldsDocs[] = {
    {"",
     "The fields of a dataset in their order (DataSet.Fields), or a list a script makes. The "
     "list does not own its fields."},
    {"CREATE", "Makes an empty list for ADATASET (may be nil)."},
    {"ADD", "Adds FIELD at the end (once)."},
    {"CHECKFIELDNAME",
     "Raises an error when a field of that name is in the list already or the name is empty."},
    {"CHECKFIELDNAMES", "Raises an error unless every name of the ';'-separated list is a field."},
    {"CLEAR", "Empties the list; the fields stay."},
    {"FINDFIELD", "The field of that name (any case), or nil."},
    {"FIELDBYNAME", "The field of that name (any case); \"Field 'x' not found\" otherwise."},
    {"FIELDBYNUMBER", "The field whose FieldNo is FIELDNO, or nil."},
    {"GETFIELDNAMES", "Fills LIST with the fields' names."},
    {"INDEXOF", "The position of FIELD, or -1."},
    {"REMOVE", "Takes FIELD out of the list."},
    {"COUNT", "The number of fields."},
    {"DATASET", "The dataset the list belongs to, or nil."},
    {"FIELDS", "The field at an index, 0 to Count - 1 (the default property)."},
};

// The first match wins: with entries (1, 'a') and (1, 'b') the key 1 gives 'a'. A Null result can
// mean a missing key or a key stored with Null.
constexpr TDocDef kLookupListDocs[] = {
    {"", "Keys and values: ValueOfKey finds the value of a key."},
    {"CREATE", "Makes an empty list."},
    {"ADD", "Adds AKEY with its value AVALUE."},
    {"CLEAR", "Empties the list."},
    {"VALUEOFKEY", "The value of the first entry whose key equals AKEY; Null when there is none."},
};

// The entries common to the field classes; the typed tables repeat one, such as VALUE, where the
// type gives it a closer meaning. ONVALIDATE runs with the new value already stored, so its
// handler reads it from the field itself, and an exception brings the old value back. TEXT and
// DISPLAYTEXT both go through ONGETTEXT, whose DisplayText argument tells them apart. SIZE 0 means
// no limit, not an empty text, and FIELDNO 0 can mark a field without a column because columns
// count from 1.
constexpr TDocDef kFieldDocs[] = {
    {"",
     "One column of a dataset's current record, or a value of its own for a field a script "
     "makes. Values are converted to the field's type when set."},
    {"CLEAR", "Empties the value (Null)."},
    {"FOCUSCONTROL", "Does nothing: no control shows the field."},
    {"ISVALIDCHAR",
     "True when INPUTCHAR may be part of a value (digits, sign, '.', 'e' for "
     "numbers; any character otherwise)."},
    {"REFRESHLOOKUPLIST",
     "Fills LookupList from LookupDataSet: each record's LookupKeyFields value as key, its "
     "LookupResultField value as value."},
    {"SETFIELDTYPE", "Changes the type of a field outside an open dataset."},
    {"ASBOOLEAN", "The value as a Boolean; texts True/False, Yes/No, T/F, Y/N, 1/0 read as one."},
    {"ASCURRENCY", "The value as Currency."},
    {"ASDATETIME",
     "The value as TDateTime; texts 'yyyy-mm-dd', 'yyyy-mm-dd hh:nn:ss' and "
     "'hh:nn:ss' read as one."},
    {"ASFLOAT", "The value as Double."},
    {"ASINTEGER", "The value as an integer; a value outside 32 bits is an error."},
    {"ASSTRING", "The value as text; '' for Null."},
    {"ASVARIANT", "The value as a Variant; Null for an empty field."},
    {"ATTRIBUTESET", "A text kept with the field."},
    {"CALCULATED", "True for a calculated field, which cannot be modified."},
    {"CANMODIFY", "True unless the field or its dataset is read-only."},
    {"CURVALUE", "The value before the edit under way, as OldValue."},
    {"DATASET", "The dataset of the field; setting it moves the field to that dataset's list."},
    {"DATASIZE", "Bytes a value takes in a record (the text's size plus one for strings)."},
    {"DATATYPE", "The field's type."},
    {"DISPLAYNAME", "DisplayLabel, or FieldName when it is empty."},
    {"DISPLAYTEXT",
     "The text to show: through OnGetText, else with DisplayFormat or "
     "DisplayValues."},
    {"EDITMASK", kCompat},
    {"EDITMASKPTR", kCompat},
    {"FIELDNO", "The 1-based column number in the dataset's data; 0 for a field of its own."},
    {"FULLNAME", kCompat},
    {"ISINDEXFIELD", "True when an index definition of the dataset names the field."},
    {"ISNULL", "True when the field is empty."},
    {"LOOKUP", kCompat},
    {"LOOKUPLIST", "The field's lookup list (see RefreshLookupList)."},
    {"NEWVALUE", "The value now; setting it sets Value."},
    {"OFFSET", "0: records are not kept in raw buffers."},
    {"OLDVALUE", "The value before the edit under way; Null for a record being inserted."},
    {"PARENTFIELD", kCompat},
    {"SIZE", "The length of a text field (0: no limit); a text longer than Size is an error."},
    {"TEXT",
     "The text for editing: through OnGetText, else AsString; setting it goes through "
     "OnSetText, else sets AsString."},
    {"VALUE", "The value as a Variant; setting converts it to the field's type."},
    {"ALIGNMENT", "taLeftJustify, taRightJustify or taCenter; kept."},
    {"AUTOGENERATEVALUE", kCompat},
    {"CUSTOMCONSTRAINT", "A constraint text kept with the field."},
    {"CONSTRAINTERRORMESSAGE", "A message text kept with the field."},
    {"DEFAULTEXPRESSION", "A default text kept with the field."},
    {"DISPLAYLABEL", "The name to show; FieldName when empty."},
    {"DISPLAYWIDTH", "The width to show, in characters; 10 unless set."},
    {"FIELDNAME", "The column's name."},
    {"HASCONSTRAINTS", "True when CustomConstraint or ImportedConstraint is set."},
    {"INDEX", "The position in the dataset's field list; setting it moves the field."},
    {"IMPORTEDCONSTRAINT", "A constraint text kept with the field."},
    {"LOOKUPDATASET", "The dataset RefreshLookupList reads."},
    {"LOOKUPKEYFIELDS", "The key field of LookupDataSet."},
    {"LOOKUPRESULTFIELD", "The value field of LookupDataSet."},
    {"KEYFIELDS", "A text kept with the field."},
    {"LOOKUPCACHE", "Kept with the field; no effect."},
    {"ORIGIN", "A text kept with the field."},
    {"PROVIDERFLAGS", "The PF constants of the field; kept."},
    {"READONLY", "True refuses every new value."},
    {"REQUIRED", "True makes Post refuse a record whose field is empty."},
    {"VISIBLE", "Kept with the field; True unless set."},
    {"ONCHANGE", "A procedure(Sender: TFIELD) called after each new value."},
    {"ONGETTEXT", "A TFIELDGETTEXTEVENT that gives Text and DisplayText."},
    {"ONSETTEXT", "A TFIELDSETTEXTEVENT that sets the value when Text is set."},
    {"ONVALIDATE",
     "A procedure(Sender: TFIELD) called with the new value stored; raising an "
     "exception refuses it and the old value comes back."},
};

// With Size 20 a text of 21 characters is an error, by the rule of SIZE in kFieldDocs. A field
// made by TFieldDef::CreateField takes the Size of its definition instead, and 0 there lifts the
// limit.
constexpr TDocDef kStringFieldDocs[] = {
    {"",
     "A text field. One made by a script holds at most Size (20) characters; one of a query "
     "has no limit."},
    {"VALUE", "The text."},
    {"FIXEDCHAR", kCompat},
    {"TRANSLITERATE", kCompat},
};
// VALUE does not load here, unlike at TSTRINGFIELD. The type ftWideString still counts in C++:
// TFieldDef::CreateField copies Size for it as for ftString.
constexpr TDocDef kWideStringFieldDocs[] = {
    {"", "A text field of wide characters; no run-time class of its own."},
    {"VALUE", kCompat},
};
// With '#,##0.00' the value 1234.5 shows as 1,234.50: two digits after '.' give two decimals and
// ',' groups the thousands. The two formats are independent, one for DisplayText and one for Text.
constexpr TDocDef kNumericFieldDocs[] = {
    {"", "The parent of the number fields."},
    {"DISPLAYFORMAT",
     "A pattern such as '#,##0.00' for DisplayText: the digits after '.' give "
     "the decimals, ',' groups thousands."},
    {"EDITFORMAT", "The same pattern for Text."},
};
// Both limits at 0 switch the check off, so a range of exactly 0 to 0 cannot be asked for.
// MINVALUE 0 with MAXVALUE 10 is a real range, since one of them is not 0.
constexpr TDocDef kIntegerFieldDocs[] = {
    {"", "A 32-bit integer field."},
    {"VALUE", "The value as an integer."},
    {"MAXVALUE", "The largest value allowed; MinValue and MaxValue both 0 allow every value."},
    {"MINVALUE", "The smallest value allowed."},
};
// 16 bits hold -32768 to 32767. VALUE, MAXVALUE and MINVALUE are described in kIntegerFieldDocs.
constexpr TDocDef kSmallintFieldDocs[] = {{"", "A 16-bit integer field."}};
// ASLARGEINT matters for query columns: 3000000000 does not fit in 32 bits, so ASINTEGER raises an
// error where ASLARGEINT gives the value.
constexpr TDocDef kLargeintFieldDocs[] = {
    {"", "A 64-bit integer field; integer columns of queries are of this class."},
    {"ASLARGEINT", "The value as a 64-bit integer."},
    {"VALUE", "The value as a 64-bit integer."},
    {"MAXVALUE", "The largest value allowed; both 0 allow every value."},
    {"MINVALUE", "The smallest value allowed."},
};
// The range is that of an unsigned 16-bit number: 40000 fits here but not in TSMALLINTFIELD, and
// -1 the other way round.
constexpr TDocDef kWordFieldDocs[] = {{"", "An integer field of 0 to 65535."}};
// An exception to REQUIRED in kFieldDocs: the database gives the number, so an empty field must
// not stop Post.
constexpr TDocDef kAutoIncFieldDocs[] = {
    {"", "An integer field the database numbers; Post does not require it."}};
// The limits follow the rule of kIntegerFieldDocs: 0 to 0.5 is a range, 0 to 0 means no check.
// CURRENCY concerns DisplayText, so it is no way to round the value itself.
constexpr TDocDef kFloatFieldDocs[] = {
    {"", "A Double field."},
    {"VALUE", "The value as Double."},
    {"CURRENCY", "True shows DisplayText with two decimals."},
    {"MAXVALUE", "The largest value allowed; both 0 allow every value."},
    {"MINVALUE", "The smallest value allowed."},
    {"PRECISION", "The digits kept with the field; 15 unless set."},
};
// DisplayText looks as it does for a TFLOATFIELD with CURRENCY on, so 3 shows with two decimals.
constexpr TDocDef kCurrencyFieldDocs[] = {
    {"", "A money field: a float field whose DisplayText has two decimals."}};
// The part before ';' stands for True and the part after it for False: with 'on;off' a True value
// shows as on, and the text on is read as True.
constexpr TDocDef kBooleanFieldDocs[] = {
    {"", "A Boolean field."},
    {"VALUE", "The value as a Boolean."},
    {"DISPLAYVALUES", "'TrueText;FalseText' the field shows and reads; 'True;False' when empty."},
};
// An empty DISPLAYFORMAT falls back to the text form named in the class entry, so the two texts
// have to agree. TDATEFIELD and TTIMEFIELD state their own shorter forms.
constexpr TDocDef kDateTimeFieldDocs[] = {
    {"", "A date-and-time field (TDateTime); the text form is 'yyyy-mm-dd hh:nn:ss'."},
    {"VALUE", "The value as TDateTime."},
    {"DISPLAYFORMAT", "A FormatDateTime format for DisplayText; empty shows the text form."},
};
constexpr TDocDef kDateFieldDocs[] = {{"", "A date field; the text form is 'yyyy-mm-dd'."}};
// In a TDateTime the time is the fraction of a day, so '12:00:00' is 0.5.
constexpr TDocDef kTimeFieldDocs[] = {{"", "A time field; the text form is 'hh:nn:ss'."}};
constexpr TDocDef kBinaryFieldDocs[] = {{"", "The parent of the byte fields."}};
// The String is a container for bytes, so its length counts bytes and not letters. A definition's
// Size reaches such a field, since TFieldDef::CreateField copies it for ftBytes and ftVarBytes.
constexpr TDocDef kBytesFieldDocs[] = {{"", "A field of bytes, kept as a String."}};
constexpr TDocDef kVarBytesFieldDocs[] = {{"", "A field of a varying number of bytes."}};
// The class text names TFLOATFIELD because that is the class a script meets for a query's decimal
// column. Such a value is held as a Double, so a decimal like 0.1 is not kept exactly. The working
// member texts are in kFloatFieldDocs.
constexpr TDocDef kBCDFieldDocs[] = {
    {"", "A decimal field; no run-time class of its own (queries give TFLOATFIELD)."},
    {"VALUE", kCompat},
    {"CURRENCY", kCompat},
    {"MAXVALUE", kCompat},
    {"MINVALUE", kCompat},
    {"PRECISION", kCompat},
};
constexpr TDocDef kFMTBCDFieldDocs[] = {
    {"", "A decimal field; no run-time class of its own."},
    {"CURRENCY", kCompat},
    {"MAXVALUE", kCompat},
    {"MINVALUE", kCompat},
    {"PRECISION", kCompat},
};
// Loading and saving both start at the stream's position. Right after SAVETOSTREAM into a new
// stream that position is at the end, so LOADFROMSTREAM finds nothing until the script sets it
// back to 0. BLOBSIZE counts bytes, so a text with letters of more than one byte has a size above
// its number of letters.
constexpr TDocDef kBlobFieldDocs[] = {
    {"", "A field of any bytes or text; blob columns of queries are of this class."},
    {"LOADFROMFILE", "Sets the value to the content of the file ('\\' read as '/')."},
    {"LOADFROMSTREAM", "Sets the value to what is left of STREAM from its position."},
    {"SAVETOFILE", "Writes the value to the file, replacing it."},
    {"SAVETOSTREAM", "Writes the value to STREAM at its position."},
    {"BLOBSIZE", "The number of bytes."},
    {"MODIFIED", "True once the value was set through Value or a load."},
    {"VALUE", "The bytes as a String."},
    {"TRANSLITERATE", "Kept with the field; no effect."},
    {"BLOBTYPE", "The kind of content, kept with the field."},
    {"GRAPHICHEADER", kCompat},
};
// Loading, saving and BLOBSIZE are described in kBlobFieldDocs. The class text ties TMEMOFIELD to
// one driver, so a script for both drivers should not count on this class for text columns.
constexpr TDocDef kMemoFieldDocs[] = {
    {"", "A blob field of text; text columns of a 'postgresql' database give it."}};
constexpr TDocDef kGraphicFieldDocs[] = {{"", "A blob field of a picture's bytes."}};
// Its key in kClassDocs is 'TObjectField', in mixed case, while the field classes around it are in
// capitals. The members of structured fields are listed here and not again at TADTFIELD or
// TARRAYFIELD.
constexpr TDocDef kObjectFieldDocs[] = {
    {"", "A field of structured values; no run-time class of its own."},
    {"FIELDCOUNT", kCompat},
    {"FIELDS", kCompat},
    {"FIELDVALUES", kCompat},
    {"UNNAMED", kCompat},
    {"OBJECTTYPE", kCompat},
};
constexpr TDocDef kADTFieldDocs[] = {{"", "A field of records; no run-time class of its own."}};
constexpr TDocDef kArrayFieldDocs[] = {{"", "A field of arrays; no run-time class of its own."}};
// DATASETFIELD in kDataSetDocs carries kCompat as well, so neither end of the nesting loads.
constexpr TDocDef kDataSetFieldDocs[] = {
    {"", "A field of nested datasets; no run-time class of its own."},
    {"NESTEDDATASET", kCompat},
    {"INCLUDEOBJECTFIELD", kCompat},
};
constexpr TDocDef kReferenceFieldDocs[] = {
    {"", "A field of references; no run-time class of its own."},
    {"REFERENCETABLENAME", kCompat},
};
// Reading a field as a Variant does not need this class: VALUE and ASVARIANT of TFIELD do that.
constexpr TDocDef kVariantFieldDocs[] = {
    {"", "A field of variants; no run-time class of its own."}};
constexpr TDocDef kGuidFieldDocs[] = {{"", "A field of GUIDs; no run-time class of its own."}};

// Setting an AS property stores the value and also changes DATATYPE, so the last one used decides:
// ASSTRING after ASINTEGER leaves an ftString parameter. VALUE picks a type from its value only
// while the type is unknown. CLEAR takes BOUND back, so a query refuses to run after it until a
// value is given again. GETDATASIZE adds one for strings: 'abc' takes 4 bytes.
constexpr TDocDef kParamDocs[] = {
    {"", "One :name parameter of an SQL text: its value travels bound, never inside the text."},
    {"ASSIGNFIELD", "Takes FIELD's name, type and value."},
    {"ASSIGNFIELDVALUE", "Takes FIELD's type and VALUE."},
    {"CLEAR", "Empties the value (Null) and clears Bound."},
    {"GETDATASIZE",
     "Bytes the value takes: a text's length (plus one for strings), 4 or 8 for "
     "numbers."},
    {"LOADFROMFILE", "Sets the value to the file's content, as a blob."},
    {"LOADFROMSTREAM", "Sets the value to what is left of STREAM, as a blob."},
    {"ASBCD", kCompat},
    {"ASBLOB", "The value as bytes; setting makes the parameter a blob."},
    {"ASBOOLEAN", "The value as a Boolean; setting makes it ftBoolean."},
    {"ASCURRENCY", "The value as Currency; setting makes it ftCurrency."},
    {"ASDATE", "The value as TDateTime; setting makes it ftDate."},
    {"ASDATETIME", "The value as TDateTime; setting makes it ftDateTime."},
    {"ASFLOAT", "The value as Double; setting makes it ftFloat."},
    {"ASINTEGER", "The value as an integer; setting makes it ftInteger."},
    {"ASSMALLINT", "The value as an integer; setting makes it ftSmallint."},
    {"ASMEMO", "The value as text; setting makes it ftMemo."},
    {"ASSTRING", "The value as text; setting makes it ftString."},
    {"ASTIME", "The value as TDateTime; setting makes it ftTime."},
    {"ASWORD", "The value as an integer; setting makes it ftWord."},
    {"BOUND", "True once a value was given; a query refuses to run with a parameter not bound."},
    {"ISNULL", "True when the value is Null."},
    {"NATIVESTR", "The value as text, as AsString."},
    {"TEXT", "The value as text, as AsString."},
    {"DATATYPE", "The value's type; setting converts a value held."},
    {"PRECISION", "Digits kept with the parameter."},
    {"NUMERICSCALE", "Decimals kept with the parameter."},
    {"SIZE", "A size kept with the parameter."},
    {"NAME", "The name the SQL text uses after ':'."},
    {"PARAMTYPE", "The kind: a PT constant, read back exactly as written."},
    {"VALUE", "The value as a Variant; a parameter of unknown type takes the type of the value."},
};

// PARSESQL turns 'a = :x and b = :x' into 'a = ? and b = ?', and DOCREATE adds one parameter x,
// because the second marker is no new name. There can thus be more '?' than parameters, so the two
// must not be matched by count. In 'v::text' the colons are a cast and stay as they are.
// PARAMBYNAME raises an error where FINDPARAM gives nil. After REMOVEPARAM the caller holds the
// parameter and has to free it.
constexpr TDocDef kParamsDocs[] = {
    {"", "The parameters of an SQL text: a collection of TParam, with the collection's members."},
    {"ASSIGNVALUES", kCompat},
    {"ADDPARAM", "Moves VALUE into this collection."},
    {"REMOVEPARAM", "Takes VALUE out of the collection without freeing it."},
    {"CREATEPARAM", "Adds a parameter named PARAMNAME of type FLDTYPE and kind PARAMTYPE."},
    {"ISEQUAL", "True when VALUE has the same names, types and values in the same order."},
    {"PARSESQL",
     "Finds the :name markers of SQL (not in quoted texts, quoted names, comments or '::' casts) "
     "and returns SQL with '?' in their place; with DOCREATE a parameter is added for each new "
     "name."},
    {"PARAMBYNAME",
     "The parameter of that name (any case); \"Parameter 'x' not found\" "
     "otherwise."},
    {"FINDPARAM", "The parameter of that name (any case), or nil."},
    {"ITEMS", "The parameter at an index, 0 to Count - 1."},
    {"PARAMVALUES", "The value of a parameter by name; 'a;b' gives a variant array."},
};

// The event texts state an order that scripts can depend on: Insert runs BEFOREINSERT,
// BEFORESCROLL, ONNEWRECORD, AFTERINSERT, AFTERSCROLL, and opening ends with AFTEROPEN, then
// AFTERSCROLL. MOVEBY reports the real distance: from record 3 of 5, a DISTANCE of 10 gives 2.
// RECNO counts from 1, which leaves 0 for no record or one being inserted. FINDFIRST and its
// companions apply the filter even with FILTERED off, so they can pass over records that FIRST and
// NEXT visit. A failed POST keeps the edit, while CLOSE drops it.
constexpr TDocDef kDataSetDocs[] = {
    {"",
     "Records in order with a cursor: open, move, edit, post, delete, find and filter, each "
     "step firing its before and after events. TSQLQuery is the dataset scripts make."},
    {"ACTIVEBUFFER", "Raises an error: records are kept as values, not raw buffers."},
    {"APPEND", "Starts a new record at the end (dsInsert)."},
    {"CANCEL", "Drops the edit under way and returns to dsBrowse."},
    {"CHECKBROWSEMODE", "Posts an edit that changed something, cancels one that did not."},
    {"CLEARFIELDS", "Empties every field of the record under edit."},
    {"CLOSE", "Closes the dataset; an edit under way is dropped."},
    {"CONTROLSDISABLED", "True between DisableControls and EnableControls."},
    {"CREATEBLOBSTREAM",
     "A new stream over FIELD's bytes, for reading (BMREAD); the script frees "
     "it. Other modes raise an error."},
    {"CURSORPOSCHANGED", "Does nothing."},
    {"DELETE", "Deletes the current record (cancels a record being inserted)."},
    {"DISABLECONTROLS", "Counts up; no controls show datasets here."},
    {"EDIT",
     "Copies the current record into the edit buffer (dsEdit); on an empty dataset it "
     "inserts."},
    {"ENABLECONTROLS", "Counts down."},
    {"FIELDBYNAME", "The field of that name (any case); \"Field 'x' not found\" otherwise."},
    {"FINDFIELD", "The field of that name (any case), or nil."},
    {"FINDFIRST",
     "Moves to the first record Filter and OnFilterRecord accept, also when Filtered "
     "is off; sets Found."},
    {"FINDLAST", "Moves to the last accepted record; sets Found."},
    {"FINDNEXT", "Moves to the next accepted record; sets Found."},
    {"FINDPRIOR", "Moves to the previous accepted record; sets Found."},
    {"FIRST", "Moves to the first record; Bof becomes True."},
    {"GETCURRENTRECORD", "Raises an error: records are kept as values, not raw buffers."},
    {"GETFIELDNAMES", "Fills LIST with the fields' names."},
    {"INSERT", "Starts a new record at the current position (dsInsert)."},
    {"ISEMPTY", "True when the dataset has no (visible) record."},
    {"ISLINKEDTO", "False: no data sources exist here."},
    {"ISSEQUENCED", "True: RecNo numbers the records."},
    {"LAST", "Moves to the last record; Eof becomes True."},
    {"LOCATE",
     "Moves to the first record whose KEYFIELDS (';'-separated) equal KEYVALUES (a "
     "variant array for several) and returns True; stays and returns False otherwise."},
    {"LOOKUP",
     "The RESULTFIELDS values of the first record whose KEYFIELDS equal KEYVALUES, "
     "without moving; Null when none does."},
    {"MOVEBY", "Moves up to DISTANCE records (back when negative) and returns how many it moved."},
    {"NEXT", "Moves to the next record; at the last one Eof becomes True."},
    {"OPEN", "Opens the dataset and moves to the first record."},
    {"POST", "Checks Required fields and writes the record under edit; a failure keeps the edit."},
    {"PRIOR", "Moves to the previous record; at the first one Bof becomes True."},
    {"REFRESH", "Reads the records again, staying at the same record number."},
    {"TRANSLATE", "Copies SRC into DEST unchanged (no OEM code page here) and returns the length."},
    {"UPDATECURSORPOS", "Does nothing."},
    {"UPDATERECORD", "Does nothing: fields write the edit buffer at once."},
    {"UPDATESTATUS",
     "usInserted while inserting, usModified for a changed edit, else "
     "usUnmodified."},
    {"AGGFIELDS", kCompat},
    {"BOF", "True at the first record after First or a move before it; True when empty."},
    {"CANMODIFY", "True when records can be edited (for a query: one table with a primary key)."},
    {"DATASETFIELD", kCompat},
    {"DATASOURCE", "nil: no data sources exist here."},
    {"DEFAULTFIELDS", "True when the fields were made from the definitions as it opened."},
    {"EOF", "True after Next past the last record or Last; True when empty."},
    {"BLOCKREADSIZE", kCompat},
    {"FIELDCOUNT", "The number of fields."},
    {"FIELDDEFS", kCompat},
    {"FIELDDEFLIST", kCompat},
    {"FIELDS", "The fields in their order."},
    {"FIELDLIST", kCompat},
    {"FIELDVALUES",
     "The value of a field by name (the default property: DataSet['name']); "
     "'a;b' gives a variant array."},
    {"FOUND", "What the last Find... or Locate found."},
    {"ISUNIDIRECTIONAL", "False: datasets move both ways."},
    {"MODIFIED", "True when the edit under way changed a field."},
    {"OBJECTVIEW", kCompat},
    {"RECORDCOUNT", "The number of (visible) records."},
    {"RECNO",
     "The 1-based number of the current record; 0 with none or while inserting; "
     "setting it moves."},
    {"RECORDSIZE", "Bytes of a record's values."},
    {"SPARSEARRAYS", kCompat},
    {"STATE", "What the dataset is doing (TDataSetState)."},
    {"FILTER",
     "A condition such as \"result = 'ok' and build > 10\"; a text that does not parse "
     "is an error when set."},
    {"FILTERED", "True shows only the records Filter and OnFilterRecord accept."},
    {"ACTIVE", "True when open; setting it opens or closes."},
    {"AUTOCALCFIELDS", "Kept; no calculated fields here."},
    {"BEFOREOPEN", "Called before the dataset opens."},
    {"AFTEROPEN", "Called after it opened, before AfterScroll."},
    {"BEFORECLOSE", "Called before it closes."},
    {"AFTERCLOSE", "Called after it closed."},
    {"BEFOREINSERT", "Called before Insert or Append, before BeforeScroll."},
    {"AFTERINSERT", "Called after Insert or Append and OnNewRecord, before AfterScroll."},
    {"BEFOREEDIT", "Called before Edit."},
    {"AFTEREDIT", "Called after Edit."},
    {"BEFOREPOST", "Called before Post writes; raising an exception keeps the record unposted."},
    {"AFTERPOST", "Called after Post wrote the record."},
    {"BEFORECANCEL", "Called before Cancel."},
    {"AFTERCANCEL", "Called after Cancel."},
    {"BEFOREDELETE", "Called before Delete, before BeforeScroll."},
    {"AFTERDELETE", "Called after Delete, before AfterScroll."},
    {"BEFORESCROLL", "Called before the cursor moves."},
    {"AFTERSCROLL", "Called after the cursor moved."},
    {"BEFOREREFRESH", kCompat},
    {"AFTERREFRESH", kCompat},
    {"ONCALCFIELDS", "Kept; no calculated fields here."},
    {"ONDELETEERROR", "Asked when Delete fails (TDATASETERROREVENT)."},
    {"ONEDITERROR", "Asked when Edit fails."},
    {"ONFILTERRECORD", "Decides, with Filtered on, whether each record is seen."},
    {"ONNEWRECORD", "Called for a new record in dsInsert: set default values here."},
    {"ONPOSTERROR", "Asked when Post fails: daRetry posts again, daAbort ends quietly."},
};

// A missing SQLite file is made, so a misspelled DatabaseName gives a new, empty database and no
// error; a missing folder does raise one. Close rolls back, so changes not committed are lost.
// Password reads back as '******', so a script that copies it from one connection to another
// copies the stars.
constexpr TDocDef kConnectionDocs[] = {
    {"",
     "A connection to an SQLite file (built in) or to a server of the 'postgresql' driver "
     "(libpq, loaded at the first connection)."},
    {"Open",
     "Connects; an unknown driver, a missing file folder, a refused login raise errors "
     "with the database's message and \"password ******\" in place of a password."},
    {"Close", "Closes the connection's queries, rolls back an open transaction and disconnects."},
    {"StartTransaction", "Begins a transaction (one at a time)."},
    {"Commit", "Makes the transaction's changes last."},
    {"Rollback", "Undoes the transaction's changes."},
    {"ExecuteDirect", "Runs SQL, one statement or several, with nothing bound."},
    {"DriverName", "'sqlite' (also when empty) or 'postgresql'."},
    {"DatabaseName",
     "SQLite: the file ('\\' read as '/'; made when missing) or ':memory:'; "
     "'postgresql': the database."},
    {"HostName", "'postgresql': the server, or the folder of its Unix socket."},
    {"Port", "'postgresql': the port; 0 for the default."},
    {"UserName", "'postgresql': the user."},
    {"Password", "'postgresql': the password; it reads back as '******' and no message shows it."},
    {"Params",
     "Further name=value settings: libpq connection keywords for 'postgresql'; for SQLite "
     "the busy timeout in milliseconds (see the database guide)."},
    {"Connected", "True when connected; setting it opens or closes."},
    {"InTransaction", "True between StartTransaction and Commit or Rollback."},
};

// A bound value needs no quoting, even with a quote character inside, but a marker stands for a
// value and not for a table or column name. Params follow first appearance: a text with :b, :a and
// :b again gives b at index 0 and a at index 1. Moving, editing and the events are described in
// kDataSetDocs.
constexpr TDocDef kQueryDocs[] = {
    {"",
     "The dataset of one SQL statement on a connection; :name markers become Params, whose "
     "values are bound, never put into the text."},
    {"ExecSQL",
     "Runs a statement that returns no rows; a text of several statements runs only "
     "when it has no parameters."},
    {"Prepare", "Checks the text and its parameters now."},
    {"ParamByName", "The parameter of that name (any case)."},
    {"Connection", "The connection the query runs on."},
    {"SQL", "The statement's text."},
    {"Params", "One parameter per :name of the text, in the order they first appear."},
    {"RowsAffected", "Rows the last ExecSQL changed, or rows the open query read."},
};

// The spans point at the arrays above, which therefore have to be declared before this one. Each
// span takes its length from its array, so a new member entry needs no change here, while a new
// class needs a row. Keys are matched exactly: 'TParam' is in mixed case and 'TPARAMS' in
// capitals, and a key in the wrong case leaves the class without texts. If a name stood here
// twice, the first row would win.
constexpr std::pair<std::string_view, std::span<const TDocDef>> kClassDocs[] = {
    {"TDataLink", kDataLinkDocs},
    {"TDataSource", kDataSourceDocs},
    {"TNAMEDITEM", kNamedItemDocs},
    {"TDEFCOLLECTION", kDefCollectionDocs},
    {"TFIELDDEF", kFieldDefDocs},
    {"TFIELDDEFS", kFieldDefsDocs},
    {"TINDEXDEF", kIndexDefDocs},
    {"TINDEXDEFS", kIndexDefsDocs},
    {"TFLATLIST", kFlatListDocs},
    {"TFIELDDEFLIST", kFieldDefListDocs},
    {"TFIELDLIST", kFieldListDocs},
    {"TFIELDS", kFieldsDocs},
    {"TLOOKUPLIST", kLookupListDocs},
    {"TFIELD", kFieldDocs},
    {"TSTRINGFIELD", kStringFieldDocs},
    {"TWIDESTRINGFIELD", kWideStringFieldDocs},
    {"TNUMERICFIELD", kNumericFieldDocs},
    {"TINTEGERFIELD", kIntegerFieldDocs},
    {"TSMALLINTFIELD", kSmallintFieldDocs},
    {"TLARGEINTFIELD", kLargeintFieldDocs},
    {"TWORDFIELD", kWordFieldDocs},
    {"TAUTOINCFIELD", kAutoIncFieldDocs},
    {"TFLOATFIELD", kFloatFieldDocs},
    {"TCURRENCYFIELD", kCurrencyFieldDocs},
    {"TBOOLEANFIELD", kBooleanFieldDocs},
    {"TDATETIMEFIELD", kDateTimeFieldDocs},
    {"TDATEFIELD", kDateFieldDocs},
    {"TTIMEFIELD", kTimeFieldDocs},
    {"TBINARYFIELD", kBinaryFieldDocs},
    {"TBYTESFIELD", kBytesFieldDocs},
    {"TVARBYTESFIELD", kVarBytesFieldDocs},
    {"TBCDFIELD", kBCDFieldDocs},
    {"TFMTBCDFIELD", kFMTBCDFieldDocs},
    {"TBLOBFIELD", kBlobFieldDocs},
    {"TMEMOFIELD", kMemoFieldDocs},
    {"TGRAPHICFIELD", kGraphicFieldDocs},
    {"TObjectField", kObjectFieldDocs},
    {"TADTFIELD", kADTFieldDocs},
    {"TARRAYFIELD", kArrayFieldDocs},
    {"TDATASETFIELD", kDataSetFieldDocs},
    {"TREFERENCEFIELD", kReferenceFieldDocs},
    {"TVARIANTFIELD", kVariantFieldDocs},
    {"TGUIDFIELD", kGuidFieldDocs},
    {"TParam", kParamDocs},
    {"TPARAMS", kParamsDocs},
    {"TDATASET", kDataSetDocs},
    {"TSQLConnection", kConnectionDocs},
    {"TSQLQuery", kQueryDocs},
};

}  // namespace

// Walks the rows from the top and returns a view of the matching table, without a copy and without
// entries of parent classes. The view may be kept, since the tables are constants that last as
// long as the program.
std::span<const TDocDef> DatabaseClassDocs(std::string_view className) {
  // The comparison heeds case: 'tparam' does not find 'TParam'.
  for (const auto& [name, docs] : kClassDocs)
    if (name == className) return docs;
  // An empty span means an unknown class. It cannot be mistaken for a listed one, since each table
  // holds at least its class entry.
  return {};
}

// Covers kNameDocs alone: a class name such as 'TFIELD' gives an empty text here and belongs to
// DatabaseClassDocs.
std::string_view DatabaseNameDoc(std::string_view name) {
  for (const auto& [n, doc] : kNameDocs)
    if (n == name) return doc;
  // Empty stands for an unknown name, as each row of kNameDocs has a text.
  return {};
}

}  // namespace tarvo::classlib
