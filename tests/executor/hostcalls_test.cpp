// Host classes reached from bytecode: constructors, methods, virtual methods, var and open
// array parameters, registered and published properties, events in both directions, casts,
// and native functions shaped by their declaration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/executor/classes.h"
#include "engine/executor/hostcalls.h"
#include "engine/executor/hostregistry.h"
#include "engine/executor/valuemem.h"
#include "tests/executor/exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

using enum TIFException;

// ---- the host classes ----

bool ReadLegs(TPSExec&, void* self, std::span<const TPSValueRef>, TPSValueRef result);
// Both accessors are declared ahead of their bodies because the table below takes their addresses,
// while the bodies need TAnimal, which itself refers to kAnimalInfo.
bool WriteLegs(TPSExec&, void* self, std::span<const TPSValueRef> params, TPSValueRef);

// Legs is listed only here. The fixture registers no helper for it, so a script that reaches LEGS
// has gone through the class description and not through a registered property.
const TPSPublishedProperty kAnimalPublished[] = {{"Legs", ReadLegs, WriteLegs}};
const TPSClassInfo kAnimalInfo{"TAnimal", nullptr, kAnimalPublished};
// The second field is the parent description, which lets a member asked for on TDog be found on
// TAnimal. These objects are compared by address, in Create and in the tests, so each class needs
// exactly one of them.
const TPSClassInfo kDogInfo{"TDog", &kAnimalInfo, {}};
const TPSClassInfo kStoneInfo{"TStone", nullptr, {}};

class TAnimal : public TPSObject {
 public:
  const TPSClassInfo& ClassInfo() const override { return kAnimalInfo; }
  // The property test writes 3, which differs from this default, so a write that got lost would
  // show.
  int32_t Legs = 4;
  std::string Name;
  TPSEventHandler OnSpeak;
};
class TDog : public TAnimal {
 public:
  const TPSClassInfo& ClassInfo() const override { return kDogInfo; }
};
class TStone : public TPSObject {
 public:
  const TPSClassInfo& ClassInfo() const override { return kStoneInfo; }
};

// The cast to TAnimal is unchecked, so this is only for accessors and methods registered on
// TAnimal or TDog. A TStone must not reach it.
TAnimal& Self(void* self) {
  return *static_cast<TAnimal*>(AsObject(self));
}

bool ReadLegs(TPSExec&, void* self, std::span<const TPSValueRef>, TPSValueRef result) {
  WriteInt(result.Data, result.Type, Self(self).Legs);
  return true;
}
bool WriteLegs(TPSExec&, void* self, std::span<const TPSValueRef> params, TPSValueRef) {
  // A property writer receives the new value as its first parameter and leaves the unnamed result
  // alone.
  Self(self).Legs = ReadInt32(params[0].Data, params[0].Type);
  return true;
}

// Objects the scripts create; the tests own them.
std::vector<std::unique_ptr<TPSObject>>& Created() {
  // Script variables hold plain object addresses, so the owners live here, outside the executor,
  // until the fixture's destructor clears the list.
  static std::vector<std::unique_ptr<TPSObject>> objects;
  return objects;
}

// The constructor is registered once, on TAnimal, and serves TDog too: cls is the class the script
// asked for, not the one the constructor was declared on. Any class other than exactly TDog gives
// a TAnimal.
void* Create(TPSExec&, const TPSRuntimeClass& cls, std::span<const TPSValueRef> params) {
  std::unique_ptr<TAnimal> a;
  if (&cls.Info() == &kDogInfo) {
    a = std::make_unique<TDog>();
  } else {
    a = std::make_unique<TAnimal>();
  }
  // The view points into the temporary that ReadText returns. Assigning to a std::string copies
  // the characters before that temporary dies at the end of the statement.
  a->Name = ReadText(params[0].Data, params[0].Type).view();
  Created().push_back(std::move(a));
  // The address is taken from the list because the move has left a empty.
  return ObjectValue(Created().back().get());
}

// Returns true so that a host method can write its text and report success in a single return
// statement.
bool SayText(TPSValueRef result, std::string_view text) {
  WriteText(result.Data, result.Type, PSString(text));
  return true;
}
bool DescribeAnimal(TPSExec&, void*, std::span<const TPSValueRef>, TPSValueRef result) {
  return SayText(result, "animal");
}
bool DescribeDog(TPSExec&, void*, std::span<const TPSValueRef>, TPSValueRef result) {
  return SayText(result, "dog");
}
bool Swap(TPSExec&, void*, std::span<const TPSValueRef> p, TPSValueRef) {
  // Both values are read before either is written; otherwise the second write would store a value
  // already overwritten.
  int32_t a = ReadInt32(p[0].Data, p[0].Type), b = ReadInt32(p[1].Data, p[1].Type);
  WriteInt(p[0].Data, p[0].Type, b);
  WriteInt(p[1].Data, p[1].Type, a);
  return true;
}
// function Sum(values: array of Longint): Longint, the result plus 1000 x the highest index.
bool Sum(TPSExec&, void*, std::span<const TPSValueRef> p, TPSValueRef result) {
  // The parameter may be a reference to the array, so it is resolved first. The element type then
  // comes from the resolved array type, not from the parameter's own.
  TPSValueRef arr = Deref(p[0].Data, p[0].Type);
  const auto* type = static_cast<const TPSTypeRec_Array*>(arr.Type);
  int64_t n = static_cast<int64_t>(DynArrayLength(arr.Data)), total = 0;
  for (int64_t i = 0; i < n; ++i)
    total += ReadInt32(DynArrayElement(arr.Data, type->ElementType, static_cast<size_t>(i)),
                       type->ElementType);
  // Adding the highest index makes the length visible in the result: elements 1, 2, 3 give 6 +
  // 1000 * 2 = 2006. An empty array gives -1000, as its highest index is -1.
  WriteInt(result.Data, result.Type, static_cast<int32_t>(total + 1000 * (n - 1)));
  return true;
}
bool ReadName(TPSExec&, void* self, std::span<const TPSValueRef>, TPSValueRef result) {
  return SayText(result, Self(self).Name);
}
bool WriteName(TPSExec&, void* self, std::span<const TPSValueRef> p, TPSValueRef) {
  Self(self).Name = ReadText(p[0].Data, p[0].Type).view();
  return true;
}
TPSEventHandler ReadOnSpeak(void* self) {
  return Self(self).OnSpeak;
}
void WriteOnSpeak(void* self, const TPSEventHandler& h) {
  Self(self).OnSpeak = h;
}
// procedure Speak(var Value: Longint): fires OnSpeak(var x): Longint and adds the result.
bool Speak(TPSExec& exec, void* self, std::span<const TPSValueRef> p, TPSValueRef) {
  // The host supplies the cell for the handler's function result, typed S32 to match a handler
  // that returns Longint.
  TPSOwnedValue result(PlainType(TPSBaseType::S32));
  // Resolving the reference makes args[0] name the caller's variable itself, so the handler's
  // assignment to x lands there directly.
  TPSValueRef args[] = {Deref(p[0].Data, p[0].Type)};
  FireEvent(Self(self).OnSpeak, args, {result.Data(), result.Type()});
  // The variable is read again after the event, since the handler may have changed it. With A = 4
  // and a handler that multiplies by 10 and returns 5, this stores 45 and not 9.
  WriteInt(args[0].Data, args[0].Type,
           ReadInt32(args[0].Data, args[0].Type) + LoadAs<int32_t>(result.Data()));
  (void)exec;
  return true;
}

// Each test adds its imports and procedures to p, writes the main code into a Bytes, and hands
// that to Run, which loads and executes it in exec. The importer carries the host classes that the
// "class:" declarations are resolved against.
class HostClasses : public ::testing::Test {
 protected:
  HostClasses() {
    TPSRuntimeClass& animal = importer.Add(kAnimalInfo);
    animal.RegisterConstructor("Create", Create);
    // Describe is registered as virtual and Kind as plain, with the same two functions behind both
    // names on TAnimal and TDog. A difference between their results can therefore come only from
    // the way they are dispatched.
    animal.RegisterVirtualMethod("Describe", DescribeAnimal);
    animal.RegisterMethod("Kind", DescribeAnimal);
    animal.RegisterMethod("Swap", Swap);
    animal.RegisterMethod("Sum", Sum);
    animal.RegisterMethod("Speak", Speak);
    animal.RegisterPropertyHelper(ReadName, WriteName, "Name");
    animal.RegisterEventPropertyHelper(ReadOnSpeak, WriteOnSpeak, "OnSpeak");
    TPSRuntimeClass& dog = importer.Add(kDogInfo);
    dog.RegisterVirtualMethod("Describe", DescribeDog);
    dog.RegisterMethod("Kind", DescribeDog);
    importer.Add(kStoneInfo);
    // These types and variables are appended after the fixed tables of Program, so the numbers in
    // T and G stay valid.
    tAnimal = p.b.Type(25, EncText("TANIMAL"));
    tDog = p.b.Type(25, EncText("TDOG"));
    tStone = p.b.Type(25, EncText("TSTONE"));
    gPet = p.b.Var(tAnimal, std::string_view("PET"));
    gStone = p.b.Var(tStone, std::string_view("STONE"));
  }
  // The list is static and would otherwise carry this test's objects into the next one.
  ~HostClasses() override { Created().clear(); }

  // An external procedure bound by a "class:" declaration: [head] then the shape bytes.
  uint32_t Member(std::string_view head, std::initializer_list<uint8_t> shape) {
    // The second shape byte is 1 for a member with a result. After it comes one byte for each
    // parameter, 1 for var and 0 for by value: Swap is {0, 0, 1, 1} and Sum is {0, 1, 0}. The
    // bytes are appended one at a time because zeros among them would end a C string.
    std::string decl = "class:" + std::string(head);
    for (uint8_t c : shape)
      decl.push_back(static_cast<char>(c));
    return p.External("", decl);
  }
  uint32_t Property(std::string_view head, uint32_t slots) {
    // A property declaration ends in a four-byte count instead of shape bytes. The head tells the
    // direction: the tests write through "NAME@" and read through "NAME".
    return p.External("", "class:" + std::string(head) + Le32(slots));
  }

  // PET := T.Create(name) for class type [type].
  void Construct(Bytes& b, uint32_t ctor, uint32_t type, std::string_view name) {
    // Arguments go first, then the class type number in the place where a method call has its
    // object, and the result variable last. The type number decides the class, so a constructor
    // imported from TANIMAL can still build a TDog.
    CStr(b.Op(Opcode::PUSH), name);
    b.Op(Opcode::PUSH).Const(tU32, Le32(type));
    b.Op(Opcode::PUSHVAR).Var(gPet).Op(Opcode::CALL).U32(ctor);
    // The caller clears the stack, with one POP for each value pushed.
    b.Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP);
  }
  // [var] := PET.<function without parameters>.
  void CallFunction(Bytes& b, uint32_t fn, uint32_t var) {
    // The object is pushed by value and the result by reference on top of it. Property reads have
    // the same layout, so the tests use this for getters as well.
    b.Op(Opcode::PUSH).Var(gPet).Op(Opcode::PUSHVAR).Var(var).Op(Opcode::CALL).U32(fn);
    b.Op(Opcode::POP).Op(Opcode::POP);
  }

  bool Run(Bytes& b) {
    // The closing RET is added here, so callers leave it off. Everything the program needs must be
    // in p before this call, because Finish is taken here and later additions would not reach
    // exec.
    b.Op(Opcode::RET);
    p.Main(b);
    exec.AddClassHandler(importer);
    EXPECT_TRUE(exec.LoadContainer(p.Finish())) << PendingText(exec);
    return exec.Run();
  }
  TAnimal* Pet() {
    // The downcast relies on PET holding nothing but a TAnimal or a TDog.
    return static_cast<TAnimal*>(AsObject(LoadAs<void*>(exec.VarByName("PET")->Data())));
  }

  // Members are destroyed in reverse order, so the importer, declared first, outlives the executor
  // it was handed to.
  TPSRuntimeClassImporter importer;
  Program p;
  TPSExec exec;
  uint32_t tAnimal, tDog, tStone, gPet, gStone;
};

TEST_F(HostClasses, VirtualMethodsReachTheObjectsOwnClass) {
  uint32_t ctor = Member("TANIMAL|CREATE|", {0, 1, 0});
  uint32_t describe = Member("TANIMAL|DESCRIBE|", {0, 1});
  uint32_t kind = Member("TANIMAL|KIND|", {0, 1});
  Bytes b;
  // PET is declared as TANIMAL but receives a TDog, and both methods are imported through TANIMAL,
  // so the declared class and the object's class differ.
  Construct(b, ctor, tDog, "Rex");
  CallFunction(b, describe, gS);
  CallFunction(b, kind, gW);
  ASSERT_TRUE(Run(b)) << PendingText(exec);
  EXPECT_EQ(Pet()->Name, "Rex");
  EXPECT_EQ(&Pet()->ClassInfo(), &kDogInfo);
  EXPECT_EQ(ValueText(exec, "S"), "dog");
  EXPECT_EQ(ValueText(exec, "W"), "animal");  // a plain method is not looked up again
}

TEST_F(HostClasses, VarParametersAreWrittenThrough) {
  uint32_t ctor = Member("TANIMAL|CREATE|", {0, 1, 0});
  uint32_t swap = Member("TANIMAL|SWAP|", {0, 0, 1, 1});
  Bytes b;
  Construct(b, ctor, tAnimal, "x");
  CS32(b.Op(Opcode::ASSIGN).Var(gA), 1);
  CS32(b.Op(Opcode::ASSIGN).Var(gB), 2);
  // Arguments are pushed last to first and the object after them. Swap has no result, so nothing
  // follows the object.
  b.Op(Opcode::PUSHVAR).Var(gB).Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::PUSH).Var(gPet);
  b.Op(Opcode::CALL).U32(swap).Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP);
  ASSERT_TRUE(Run(b)) << PendingText(exec);
  EXPECT_EQ(ValueText(exec, "A"), "2");
  EXPECT_EQ(ValueText(exec, "B"), "1");
}

TEST_F(HostClasses, OpenArrayArrivesWithItsElementsAndHighIndex) {
  uint32_t ctor = Member("TANIMAL|CREATE|", {0, 1, 0});
  uint32_t sum = Member("TANIMAL|SUM|", {0, 1, 0});
  uint32_t setLength = p.External("SETARRAYLENGTH");
  Bytes b;
  Construct(b, ctor, tAnimal, "x");
  // The new length is pushed before the array. This call must come ahead of the element
  // assignments, which need the three elements to exist.
  CS32(b.Op(Opcode::PUSH), 3);
  b.Op(Opcode::PUSHVAR).Var(gArr).Op(Opcode::CALL).U32(setLength).Op(Opcode::POP).Op(Opcode::POP);
  for (uint32_t i = 0; i < 3; ++i)
    CS32(b.Op(Opcode::ASSIGN).Element(gArr, i), static_cast<int32_t>(i + 1));
  b.Op(Opcode::PUSH).Var(gArr).Op(Opcode::PUSH).Var(gPet).Op(Opcode::PUSHVAR).Var(gA);
  b.Op(Opcode::CALL).U32(sum).Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP);
  ASSERT_TRUE(Run(b)) << PendingText(exec);
  EXPECT_EQ(ValueText(exec, "A"), "2006");
}

TEST_F(HostClasses, RegisteredAndPublishedPropertiesReadAndWrite) {
  uint32_t ctor = Member("TANIMAL|CREATE|", {0, 1, 0});
  uint32_t setName = Property("TANIMAL|NAME@|", 1);
  uint32_t getName = Property("TANIMAL|NAME|", 1);
  // Legs is imported through TDOG although its table belongs to TAnimal, so finding it takes a
  // walk up to the parent class.
  uint32_t setLegs = Property("TDOG|LEGS@|", 1);
  uint32_t getLegs = Property("TDOG|LEGS|", 1);
  Bytes b;
  Construct(b, ctor, tAnimal, "x");
  CStr(b.Op(Opcode::PUSH), "Rex");
  // A property write pushes the value and then the object, and has no result cell.
  b.Op(Opcode::PUSH).Var(gPet).Op(Opcode::CALL).U32(setName).Op(Opcode::POP).Op(Opcode::POP);
  CallFunction(b, getName, gS);
  CS32(b.Op(Opcode::PUSH), 3);
  b.Op(Opcode::PUSH).Var(gPet).Op(Opcode::CALL).U32(setLegs).Op(Opcode::POP).Op(Opcode::POP);
  CallFunction(b, getLegs, gA);
  ASSERT_TRUE(Run(b)) << PendingText(exec);
  EXPECT_EQ(ValueText(exec, "S"), "Rex");
  EXPECT_EQ(ValueText(exec, "A"), "3");
  EXPECT_EQ(Pet()->Legs, 3);
}

TEST_F(HostClasses, NilObjects) {
  struct Case {
    bool Method;
    TIFException Error;
    const char* Text;
  };
  for (const Case& c : {Case{true, erNullPointerException, "Null Pointer Exception"},
                        Case{false, erCouldNotCallProc, "Could not call proc"}}) {
    // Each case starts from a new program, which drops what the fixture's constructor added. Only
    // TANIMAL and PET are put back, so the numbers for TDOG, TSTONE and STONE do not apply here.
    p = Program();
    tAnimal = p.b.Type(25, EncText("TANIMAL"));
    gPet = p.b.Var(tAnimal, std::string_view("PET"));
    uint32_t member = c.Method ? Member("TANIMAL|KIND|", {0, 1}) : Property("TANIMAL|NAME|", 1);
    Bytes b;
    // PET is not assigned, so it is still nil. A method and a property report that with different
    // errors.
    CallFunction(b, member, gS);
    // A separate executor for each case keeps the pending error of one from showing in the next.
    TPSExec local;
    b.Op(Opcode::RET);
    p.Main(b);
    local.AddClassHandler(importer);
    ASSERT_TRUE(local.LoadContainer(p.Finish())) << PendingText(local);
    EXPECT_FALSE(local.Run());
    EXPECT_EQ(local.PendingError(), c.Error);
    EXPECT_EQ(PendingText(local), c.Text);
  }
}

TEST_F(HostClasses, UnknownMemberCannotBeImported) {
  // The main code does not call the member: the import alone makes loading fail. The expected text
  // stops at the last bar, so the shape bytes do not appear in it.
  Member("TANIMAL|FLY|", {0, 0});
  Bytes b;
  b.Op(Opcode::RET);
  p.Main(b);
  exec.AddClassHandler(importer);
  EXPECT_FALSE(exec.LoadContainer(p.Finish()));
  EXPECT_EQ(PendingText(exec), "Cannot Import class:TANIMAL|FLY|");
}

// function Handler(var x: Longint): Longint; x := x * 10; Result := 5.
Bytes Handler() {
  Bytes f;
  // Operator 2 of CALC multiplies. Seen from the frame, the result is slot -1 and the parameter
  // slot -2, the reverse of the push order, because the result is pushed last.
  CS32(f.Op(Opcode::CALC).U8(2).Var(kLocal - 2), 10);
  CS32(f.Op(Opcode::ASSIGN).Var(kLocal - 1), 5);
  return f.Op(Opcode::RET);
}

TEST_F(HostClasses, ScriptProcedureHandlesAHostEvent) {
  uint32_t ctor = Member("TANIMAL|CREATE|", {0, 1, 0});
  uint32_t setEvent = Property("TANIMAL|ONSPEAK@|", 1);
  uint32_t getEvent = Property("TANIMAL|ONSPEAK|", 1);
  uint32_t speak = Member("TANIMAL|SPEAK|", {0, 0, 1});
  uint32_t handler = p.Proc(Handler());
  uint32_t gFn = p.b.Var(tProcPtrFn, std::string_view("FN"));
  Bytes b;
  Construct(b, ctor, tAnimal, "x");
  // A procedure pointer variable takes a plain procedure number.
  b.Op(Opcode::ASSIGN).Var(gFn).Const(tU32, Le32(handler));
  b.Op(Opcode::PUSH).Var(gFn).Op(Opcode::PUSH).Var(gPet).Op(Opcode::CALL).U32(setEvent);
  b.Op(Opcode::POP).Op(Opcode::POP);
  CS32(b.Op(Opcode::ASSIGN).Var(gA), 4);
  b.Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::PUSH).Var(gPet).Op(Opcode::CALL).U32(speak);
  b.Op(Opcode::POP).Op(Opcode::POP);
  // Reading the event back into a U32 yields the number of the script procedure, which shows that
  // the handler survived the trip through the host's TPSEventHandler.
  CallFunction(b, getEvent, gU);
  ASSERT_TRUE(Run(b)) << PendingText(exec);
  EXPECT_EQ(ValueText(exec, "A"), "45");  // 4 * 10 by the handler, + 5 its result
  EXPECT_EQ(ValueText(exec, "U"), std::to_string(handler));
}

TEST_F(HostClasses, ScriptHandlerErrorsReachTheHost) {
  // Procedure number 0 stands for "a host method" in a procedure pointer, so the handlers
  // must come after it.
  p.Proc(Bytes().Op(Opcode::RET));
  uint32_t divides = p.Proc([] {
    Bytes f;
    // Operator 3 of CALC divides, so this is A divided by zero.
    CS32(f.Op(Opcode::CALC).U8(3).Var(gA), 0);
    return f.Op(Opcode::RET);
  }());
  uint32_t raise = p.External("RAISEEXCEPTION");
  uint32_t raises = p.Proc([&] {
    Bytes f;
    // The text is the second argument and the error code the first, hence the text is pushed
    // first.
    CStr(f.Op(Opcode::PUSH), "custom");
    f.Op(Opcode::PUSH).Const(tU8, std::string(1, static_cast<char>(erCustomError)));
    return f.Op(Opcode::CALL).U32(raise).Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::RET);
  }());
  Bytes b;
  // The main code does nothing. It is run so that the container is loaded before the handlers are
  // bound, and they then fire from the host with no script running.
  ASSERT_TRUE(Run(b));
  // The string describes the procedure's shape: a single zero byte means no result and no
  // parameters.
  TPSEventHandler h = ProcPtrToEvent(exec, {divides, nullptr, nullptr}, std::string(1, '\0'));
  EXPECT_THROW(FireEvent(h, {}), EDivByZero);
  h = ProcPtrToEvent(exec, {raises, nullptr, nullptr}, std::string(1, '\0'));
  // The exception is caught by hand, not with EXPECT_THROW, because its text and the number of the
  // raising procedure are checked too.
  try {
    FireEvent(h, {});
    ADD_FAILURE() << "no exception";
  } catch (const EPSException& e) {
    EXPECT_STREQ(e.what(), "custom");
    EXPECT_EQ(e.ProcNo(), raises);
  }
  // Errors in handlers must leave the executor usable, back in the state it has after loading.
  EXPECT_EQ(exec.Status(), TPSStatus::Loaded);
  EXPECT_EQ(EventToProcPtr(exec, h).ProcNo, raises);
  EXPECT_EQ(EventToProcPtr(exec, TPSEventHandler{}).ProcNo, 0u);
}

TEST_F(HostClasses, CastsAndNil) {
  uint32_t ctor = Member("TANIMAL|CREATE|", {0, 1, 0});
  uint32_t cast = p.External("", "class:+");
  uint32_t setNil = p.External("", "class:-");
  uint32_t gDog = p.b.Var(tDog, std::string_view("DOG"));
  Bytes b;
  Construct(b, ctor, tDog, "Rex");
  // DOG := TDog(PET): TypeNo -3, Org -2, result -1.
  b.Op(Opcode::PUSH).Const(tU32, Le32(tDog)).Op(Opcode::PUSH).Var(gPet);
  b.Op(Opcode::PUSHVAR).Var(gDog).Op(Opcode::CALL).U32(cast);
  b.Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP);
  // Clearing PET leaves DOG alone, as the checks at the end confirm: the cast gave DOG its own
  // copy of the address.
  b.Op(Opcode::PUSHVAR).Var(gPet).Op(Opcode::CALL).U32(setNil).Op(Opcode::POP);
  // STONE := TStone(DOG) fails.
  b.Op(Opcode::PUSH).Const(tU32, Le32(tStone)).Op(Opcode::PUSH).Var(gDog);
  b.Op(Opcode::PUSHVAR).Var(gStone).Op(Opcode::CALL).U32(cast);
  EXPECT_FALSE(Run(b));
  EXPECT_EQ(PendingText(exec), "Cannot cast an object");
  EXPECT_EQ(LoadAs<void*>(exec.VarByName("PET")->Data()), nullptr);
  EXPECT_NE(LoadAs<void*>(exec.VarByName("DOG")->Data()), nullptr);
}

TEST_F(HostClasses, BindVarToObjectOnlyTouchesClassVariables) {
  Bytes b;
  Run(b);
  TDog dog;
  // No constructor has run, so PET starts as nil and the address found there later can only come
  // from this call. The same call on the integer A must leave it at 0.
  BindVarToObject(exec.VarByName("PET"), &dog);
  BindVarToObject(exec.VarByName("A"), &dog);
  EXPECT_EQ(AsObject(LoadAs<void*>(exec.VarByName("PET")->Data())), &dog);
  EXPECT_EQ(ValueText(exec, "A"), "0");
}

// A host method behind a procedure pointer: adds one to its var parameter.
void HostIncrement(void* data, std::span<const TPSValueRef> args, TPSValueRef) {
  // data is the address stored in the last field of the TPSProcPtrValue, here the test's call
  // counter, and its type is known only by agreement between the two places.
  ++*static_cast<int*>(data);
  WriteInt(args[0].Data, args[0].Type, ReadInt32(args[0].Data, args[0].Type) + 1);
}

TEST_F(HostClasses, CallVarCallsAHostMethod) {
  int calls = 0;
  uint32_t gHook = p.b.Var(tProcPtrFn, std::string_view("HOOK"));
  Bytes b;
  // The var parameter A goes first and the result cell B last, following the shape of tProcPtrFn.
  b.Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::PUSHVAR).Var(gB);
  b.Op(Opcode::CALLVAR).Var(gHook).Op(Opcode::POP).Op(Opcode::POP);
  b.Op(Opcode::RET);
  p.Main(b);
  ASSERT_TRUE(exec.LoadContainer(p.Finish()));
  // HOOK exists only once the container is loaded and must be filled before the run, so this test
  // does not use the Run helper. Procedure number 0 makes the call go to the function address. The
  // cast hides the signature from the compiler, so HostIncrement has to match what the executor
  // calls.
  StoreAs(exec.VarByName("HOOK")->Data(),
          TPSProcPtrValue{0, reinterpret_cast<void*>(HostIncrement), &calls});
  EXPECT_TRUE(exec.Run()) << PendingText(exec);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ValueText(exec, "A"), "1");
}

bool NativeAdd(TPSExec&, void* object, std::span<const TPSValueRef> p, TPSValueRef result) {
  // The first parameter is weighted by 10 so that a swapped order shows: 1 and 2 with a bias of
  // 100 give 112, while 2 and 1 would give 121.
  WriteInt(result.Data, result.Type,
           ReadInt32(p[0].Data, p[0].Type) * 10 + ReadInt32(p[1].Data, p[1].Type) +
               *static_cast<int*>(object));
  return true;
}

TEST(NativeFunctions, ShapeStringLaysOutTheArguments) {
  Program p;
  // The shape starts directly with the result flag, followed by two by-value parameters. The
  // length is passed explicitly because the string contains zero bytes.
  uint32_t add = p.External("NATIVEADD", std::string("\1\0\0", 3));
  Bytes b;
  CS32(b.Op(Opcode::PUSH), 2);  // second parameter
  CS32(b.Op(Opcode::PUSH), 1);  // first parameter
  b.Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::CALL).U32(add);
  b.Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::RET);
  p.Main(b);
  int bias = 100;
  TPSExec exec;
  // The function has to be known before loading, when imports are resolved. The address of bias
  // comes back to NativeAdd as its object argument.
  exec.AddNativeFunction("NativeAdd", NativeAdd, &bias);
  ASSERT_TRUE(exec.LoadContainer(p.Finish())) << PendingText(exec);
  EXPECT_TRUE(exec.Run()) << PendingText(exec);
  EXPECT_EQ(ValueText(exec, "A"), "112");
}

}  // namespace
}  // namespace tarvo::executor::testing

namespace tarvo::executor::testing {
namespace {

// A host interface whose method [slot] answers slot * 100 + its argument.
class TCounter final : public IPSInterface, public IPSInvokable {
 public:
  void AddRef() override { ++Refs; }
  void Release() override { --Refs; }
  IPSInterface* QueryInterface(const TPSGuid&) override { return nullptr; }
  bool InvokeMethod(uint32_t slot, TPSExec&, std::span<const TPSValueRef> params,
                    TPSValueRef result) override {
    WriteInt(result.Data, result.Type,
             static_cast<int32_t>(slot * 100) + ReadInt32(params[0].Data, params[0].Type));
    return false;  // the call counts as done whatever the method answers
  }
  // Starts at 1 for the test's own hold on the object, which lives on the stack, so Release only
  // counts and deletes nothing.
  int Refs = 1;
};

TEST(Interfaces, MethodCallByTableIndexAndReleaseToNil) {
  Program p;
  uint32_t tIntf = p.b.Type(26, std::string(16, '\x11'));
  uint32_t gIntf = p.b.Var(tIntf, std::string_view("INTF"));
  // The declaration carries the method's table index, 3, and then a shape like that of a class
  // member: one result and one by-value parameter.
  uint32_t call = p.External("", "intf:." + Le32(3) + std::string("\0\1\0", 3));
  uint32_t setNil = p.External("", "class:-");
  Bytes b;
  CS32(b.Op(Opcode::PUSH), 5);
  b.Op(Opcode::PUSH).Var(gIntf).Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::CALL).U32(call);
  b.Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP);
  b.Op(Opcode::PUSHVAR).Var(gIntf).Op(Opcode::CALL).U32(setNil).Op(Opcode::POP);
  // A second call now meets a nil interface.
  CS32(b.Op(Opcode::PUSH), 5);
  // No POPs follow, since the run is expected to end at this call.
  b.Op(Opcode::PUSH).Var(gIntf).Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::CALL).U32(call);
  b.Op(Opcode::RET);
  p.Main(b);
  TPSRuntimeClassImporter importer;
  TPSExec exec;
  exec.AddClassHandler(importer);
  ASSERT_TRUE(exec.LoadContainer(p.Finish())) << PendingText(exec);
  TCounter counter;
  // The count is raised by hand to 2 for the reference INTF is about to hold. Setting INTF to nil
  // must give back exactly that one, which leaves 1 at the end.
  counter.AddRef();
  StoreAs<IPSInterface*>(exec.VarByName("INTF")->Data(), &counter);
  EXPECT_FALSE(exec.Run());
  // 3 * 100 + 5 from the first call. The failing second call must not disturb it.
  EXPECT_EQ(ValueText(exec, "A"), "305");
  EXPECT_EQ(PendingText(exec), "Null Pointer Exception");
  EXPECT_EQ(counter.Refs, 1);
}

}  // namespace
}  // namespace tarvo::executor::testing

namespace tarvo::executor::testing {
namespace {

// Late binding: one member "HELLO" that greets its argument or, as a property put, keeps it.
class TGreeter final : public IPSInterface, public IPSDispatch {
 public:
  void AddRef() override {}
  void Release() override {}
  IPSInterface* QueryInterface(const TPSGuid&) override { return nullptr; }
  bool GetIDOfName(std::string_view name, int32_t& id) override {
    id = 1;
    // The match is case-sensitive, so the name must arrive as the script wrote it. The id is set
    // either way, and only the return value tells whether it counts.
    return name == "Hello";
  }
  void Invoke(int32_t, bool propertySet, std::span<TPSVariant> args, TPSVariant& result) override {
    if (propertySet) {
      Kept = std::string(args[0].ToString().view());
      // A property put leaves result as it was, which is why that case expects an empty text.
      return;
    }
    result = TPSVariant::FromString(PSString("hi " + std::string(args[0].ToString().view())));
  }
  std::string Kept;
};

TEST(LateBinding, IDispatchInvokeCallsByName) {
  struct Case {
    const char* Name;
    bool Set;
    const char* Result;
    const char* Error;
  };
  const Case cases[] = {{"Hello", false, "hi bob", ""},
                        {"Hello", true, "", ""},
                        {"Bye", false, "", "Exception: Unknown method"},
                        {"", false, "", "Variant is null, cannot invoke"}};
  for (const Case& c : cases) {
    Program p;
    uint32_t tIntf = p.b.Type(26, std::string(16, '\x22'));
    uint32_t tVarArr = p.b.Type(12, Le32(tVariant));
    uint32_t invoke = p.External("IDISPATCHINVOKE");
    TPSExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.Finish()));
    TGreeter greeter;
    // These values use types owned by exec, so they are declared after it and destroyed before it.
    TPSOwnedValue self(exec.Types()[tIntf].get()), set(exec.Types()[tU8].get()),
        name(exec.Types()[tString].get()), par(exec.Types()[tVarArr].get()),
        result(exec.Types()[tVariant].get());
    // A case with an empty Name leaves self nil and still asks for "Hello" below, so the missing
    // object is what fails and not the name.
    if (*c.Name != 0) StoreAs<IPSInterface*>(self.Data(), &greeter);
    StoreAs<uint8_t>(set.Data(), c.Set ? 1 : 0);
    WriteText(name.Data(), name.Type(), PSString(*c.Name ? c.Name : "Hello"));
    SetArrayLength(par.Data(), par.Type(), 1);
    *static_cast<TPSVariant*>(DynArrayElement(par.Data(), exec.VariantType(), 0)) =
        TPSVariant::FromString(PSString("bob"));
    // The routine is called straight from the host, without a main procedure. The values are
    // listed in push order, from the last argument to the first, with the result at the end.
    bool ok = exec.RunProcedure({{par.Data(), par.Type()},
                                 {name.Data(), name.Type()},
                                 {set.Data(), set.Type()},
                                 {self.Data(), self.Type()},
                                 {result.Data(), result.Type()}},
                                invoke);
    // The pointer was put in by a plain store without counting, so it is taken out the same way
    // before self is destroyed.
    StoreAs<IPSInterface*>(self.Data(), nullptr);
    EXPECT_EQ(ok, *c.Error == 0) << c.Name;
    EXPECT_EQ(PendingText(exec), *c.Error ? c.Error : "No Error") << c.Name;
    EXPECT_EQ(ValueText(result.Data(), result.Type()), c.Result) << c.Name;
    EXPECT_EQ(greeter.Kept, c.Set ? "bob" : "") << c.Name;
  }
}

// The registry's index of host routines: names in any case, a second registration that
// replaces the first, and lookups that stay right past the index's first rebuild.
bool RoutineA(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  return true;
}
// The test tells the two routines apart by address. Their different return values also keep a
// linker that folds identical functions from merging them.
bool RoutineB(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  return false;
}

TEST(HostRegistry, FindsEveryRoutineByItsUpperCasedName) {
  TPSHostRegistry registry;
  constexpr int kCount = 1000;  // several rebuilds of the index
  for (int i = 0; i < kCount; ++i)
    registry.AddHostRoutine("Routine" + std::to_string(i), RoutineA, nullptr, nullptr);
  // The different case and the non-null extra value show that this replaces entry 7 as a whole,
  // its routine and its extras.
  registry.AddHostRoutine("rOUTINE7", RoutineB, &registry, nullptr);
  for (int i = 0; i < kCount; ++i) {
    const TPSRegisteredRoutine* r = registry.FindHostRoutine("ROUTINE" + std::to_string(i));
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(r->Name, "ROUTINE" + std::to_string(i));
    EXPECT_EQ(r->Routine, i == 7 ? RoutineB : RoutineA) << i;
  }
  EXPECT_EQ(registry.FindHostRoutine("ROUTINE7")->Extra1, &registry);
  EXPECT_EQ(registry.FindHostRoutine("Routine1"), nullptr);  // lookups take the upper case
  // The registered numbers end at 999, so this name is the first one missing.
  EXPECT_EQ(registry.FindHostRoutine("ROUTINE1000"), nullptr);
  registry.ClearHostRoutines();
  EXPECT_EQ(registry.FindHostRoutine("ROUTINE1"), nullptr);
  // Adding after a clear checks that the emptied index can be filled again.
  registry.AddHostRoutine("Again", RoutineA, nullptr, nullptr);
  EXPECT_NE(registry.FindHostRoutine("AGAIN"), nullptr);
}

}  // namespace
}  // namespace tarvo::executor::testing
