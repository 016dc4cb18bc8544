// The adapters between script values and host members, one kind at a time, through a probe
// class that a plug-in registers next to the host's libraries: floats, Currency, Variant,
// sets, records, PChar buffers, open arrays, event handlers behind event, accessor and published
// properties, and the arguments host events hand to script procedures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/classlib/eventargs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/executor/errors.h"
#include "host/runtime.h"

namespace tarvo::classlib {
namespace {

using executor::TPSEventHandler;

// The values double as bit positions in TProbeKinds: pkOne is bit 0, pkTwo bit 1 and pkThree bit
// 2. The script's TProbeKind declares the same names in the same order, and both must stay in
// step.
enum TProbeKind : uint8_t { pkOne, pkTwo, pkThree };
using TProbeKinds = TSmallSet<TProbeKind>;

// Declared ahead because TProbe returns it from ClassInfo, while its definition needs the property
// table, which in turn takes addresses of TProbe's members.
extern const executor::TPSClassInfo kProbeClass;

class TProbe final : public TPersistent {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kProbeClass; }

  long double Scale(double x, float y, long double z) { return x * y * z; }
  // Divides the scaled amount directly, so the scale carries over to the result: 12.5 comes back
  // as 2.5.
  TCurrency Tax(TCurrency amount) { return {amount.Scaled / 5}; }
  executor::TPSVariant Echo(executor::TPSVariant v) { return v; }
  // Toggles pkOne and pkThree and leaves pkTwo alone: [pkTwo] is 010 and becomes 111, all three;
  // [pkOne, pkThree] is 101 and becomes the empty set.
  TProbeKinds Flip(TProbeKinds kinds) { return TProbeKinds{kinds.Bits ^ 0b101}; }
  TRect Grow(const TRect& r, int32_t by) {
    return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
  }
  int32_t Fill(TPCharBuffer buffer, int32_t count) {
    // The count from the script is cut to the buffer's size, so asking for 99 characters of a
    // six-character string writes six and returns 6. No terminator is written; the rest of the
    // string stays as it was.
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(buffer.Size));
    for (int32_t i = 0; i < n; ++i)
      buffer.Data[i] = static_cast<char>('a' + i);
    return n;
  }

  int32_t Sum(std::vector<int32_t> values) {
    int32_t sum = 0;
    for (int32_t v : values)
      sum += v;
    return sum;
  }
  // The width of the box around the points, times 1000, plus their count.
  int32_t Spread(const std::vector<TPoint>& points) {
    // Starting from the opposite extremes lets the first point replace both limits. With no points
    // they would stay that way and their difference would overflow, hence the test for empty
    // before the subtraction.
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (const TPoint& p : points) {
      low = std::min(low, p.X);
      high = std::max(high, p.X);
    }
    // For X values 5, -2 and 9 this gives (9 - -2) * 1000 + 3 = 11003, so one number shows both
    // that each field was read from the right place and that the count arrived.
    return points.empty() ? 0 : (high - low) * 1000 + static_cast<int32_t>(points.size());
  }

  // One handler for each way a property can reach the host: OnEvent through a pair of free
  // functions, OnAccessor through the getter and setter, OnPublished through the class
  // information.
  TPSEventHandler OnEvent, OnAccessor, OnPublished;
  TPSEventHandler GetOnAccessor() const { return OnAccessor; }
  void SetOnAccessor(TPSEventHandler h) { OnAccessor = h; }
  TPSEventHandler GetOnPublished() const { return OnPublished; }
  void SetOnPublished(TPSEventHandler h) { OnPublished = h; }

  // Fires each handler with every argument kind; the var parameter comes back changed.
  int32_t Fire() {
    int32_t count = 0;
    // The same count goes through all three calls, so what one handler adds is seen by the next
    // and the sum tells how many ran. An unset handler leaves it alone.
    for (const TPSEventHandler* h : {&OnEvent, &OnAccessor, &OnPublished}) {
      TEventArgs args;
      // The values must be added in the order of TProbeEvent's parameters: Sender, Kind, Kinds, R,
      // S, Count. Nothing here names them, so a swapped pair would reach the script in the wrong
      // parameter.
      args.Object(this)
          .Enum(pkThree)
          .Set(TProbeKinds{}.Include(pkOne).Include(pkThree), 3)
          .Rect({1, 2, 3, 4})
          .Text("go")
          .VarInt(count);
      args.Fire(*h);
    }
    return count;
  }
};

// OnPublished is found by its name in the class information; the property table further down gives
// it no functions of its own.
constexpr executor::TPSPublishedProperty kProbePublished[] = {
    PublishedValue<&TProbe::GetOnPublished, &TProbe::SetOnPublished>("OnPublished"),
};
constexpr executor::TPSClassInfo kProbeClass{"TProbe", &kPersistentClass, kProbePublished};

// The importer hands over an untyped instance pointer; Self turns it back into the probe before
// the member is read.
TPSEventHandler ReadOnEvent(void* self) {
  return Self<TProbe>(self).OnEvent;
}
void WriteOnEvent(void* self, const TPSEventHandler& h) {
  Self<TProbe>(self).OnEvent = h;
}

using enum TBinding;

// The text is what scripts are compiled against, while Call works from the C++ member given to it.
// Both must describe the same parameters in the same order, as a change on one side does not
// change the other.
constexpr TMethodDef kProbeMethods[] = {
    {"function Scale(X: Double; Y: Single; Z: Extended): Extended", Static, Call<&TProbe::Scale>},
    {"function Tax(Amount: Currency): Currency", Static, Call<&TProbe::Tax>},
    {"function Echo(V: Variant): Variant", Static, Call<&TProbe::Echo>},
    {"function Flip(K: TProbeKinds): TProbeKinds", Static, Call<&TProbe::Flip>},
    {"function Grow(const R: TRect; By: Integer): TRect", Static, Call<&TProbe::Grow>},
    {"function Fill(Buffer: PChar; Count: Integer): Integer", Static, Call<&TProbe::Fill>},
    {"function Fire: Integer", Static, Call<&TProbe::Fire>},
    {"function Sum(Values: array of Integer): Integer", Static, Call<&TProbe::Sum>},
    {"function Spread(Points: array of TProbePoint): Integer", Static, Call<&TProbe::Spread>},
};

// The same event type is bound in three ways. Event needs the read and write functions in the last
// two places, Accessor the wrapped getter and setter, and Published only the name.
constexpr TPropertyDef kProbeProperties[] = {
    {"OnEvent", "TProbeEvent", paReadWrite, Event, nullptr, nullptr, ReadOnEvent, WriteOnEvent},
    {"OnAccessor", "TProbeEvent", paReadWrite, Accessor, Call<&TProbe::GetOnAccessor>,
     CallSetter<&TProbe::SetOnAccessor>},
    {"OnPublished", "TProbeEvent", paReadWrite, Published},
};

constexpr TClassDef kProbeDef{"TProbe",      "TPersistent",   &kProbeClass, NewInstance<TProbe>,
                              kProbeMethods, kProbeProperties};

class AdapterTest : public testing::Test {
 protected:
  AdapterTest() {
    // Order matters here: the set needs the enumeration, the event type needs both, and the class
    // needs all of them, so CompileClass comes last.
    plugin.OnCompileImport1 = [](host::TPSScript& s) {
      compiler::TPSPascalCompiler& comp = s.Comp();
      comp.DeclareTypeText("TProbeKind", "(pkOne, pkTwo, pkThree)");
      comp.DeclareTypeText("TProbeKinds", "set of TProbeKind");
      comp.DeclareTypeText("TProbePoint", "record x, y: Longint; end;");
      comp.DeclareTypeText("TProbeEvent",
                           "procedure(Sender: TObject; Kind: TProbeKind; Kinds: TProbeKinds; "
                           "R: TRect; S: String; var Count: Integer)");
      CompileClass(comp, kProbeDef);
    };
    // The run-time side registers from the same definition as the compiler side, which keeps the
    // two lists of members alike.
    plugin.OnExecImport1 = [](host::TPSScript&, executor::TPSRuntimeClassImporter& ri) {
      ExecClass(ri, kProbeDef);
    };
    // The host gets only the plug-in's address, and it has to be entered before the first
    // RunSource for the probe to be known to the script.
    host.sysScript.Plugins().SetPlugin(host.sysScript.Plugins().Add(), &plugin);
  }

  // The script's WriteLn lines, or the compiler's messages and the run-time error.
  std::string Run(const std::vector<std::string>& body) {
    // Shared variables for every script. A body may therefore begin with its own procedures, but
    // has to bring the main "begin" and "end." itself.
    std::vector<std::string> lines = {"var P: TProbe; S: String; R: TRect; K: TProbeKinds;",
                                      "  C: Currency; V: Variant; E: TProbeEvent; N: Integer;",
                                      "  A: array[0..2] of TProbePoint;"};
    lines.insert(lines.end(), body.begin(), body.end());
    host.RunSource(lines);
    const executor::TPSDebugExec& exec = host.sysScript.Exec();
    // A failed compilation is looked at first, then a run-time error, and only then the output. A
    // test that expects output so shows the message itself when it fails.
    if (!host.LastCompileOk()) return host.MessagesAsText();
    if (exec.PendingError() != executor::TIFException::ErNoError)
      return executor::ErrorText(exec.PendingError(), exec.PendingParam());
    return host.DebugText();
  }

  // Declared before the host, so it is destroyed after it; the host keeps a pointer to this
  // plug-in.
  host::TPSCustomPlugin plugin;
  host::TfrmRuntime host;
};

TEST_F(AdapterTest, NumbersSetsRecordsVariantsAndBuffers) {
  const std::string out = Run({
      "begin",
      "  P := TProbe.Create;",
      "  WriteLn(FloatToStr(P.Scale(1.5, 2, 0.25)));",
      "  C := 12.5; C := P.Tax(C); WriteLn(FloatToStr(C));",
      "  V := 'text'; WriteLn(P.Echo(V)); V := P.Echo(42); WriteLn(IntToStr(V + 1));",
      "  K := P.Flip([pkTwo]);",
      "  if (pkOne in K) and (pkTwo in K) and (pkThree in K) then WriteLn('all');",
      "  K := P.Flip([pkOne, pkThree]); if K = [] then WriteLn('none');",
      "  R.Left := 10; R.Top := 20; R.Right := 30; R.Bottom := 40;",
      "  R := P.Grow(R, 5);",
      "  WriteLn(IntToStr(R.Left) + ' ' + IntToStr(R.Top) + ' ' + IntToStr(R.Right) + ' ' +",
      "    IntToStr(R.Bottom));",
      "  S := '......';",
      "  WriteLn(IntToStr(P.Fill(PChar(S), 3)) + ' ' + S);",
      "  WriteLn(IntToStr(P.Fill(PChar(S), 99)) + ' ' + S);",
      "  WriteLn(IntToStr(P.Sum([1, 2, 39])) + ' ' + IntToStr(P.Sum([])));",
      "  A[0].x := 5; A[1].x := -2; A[2].x := 9;",
      "  WriteLn(IntToStr(P.Spread(A)));",
      "  P.Free;",
      "end.",
  });
  // Each WriteLn puts its line break in front, hence the leading one. The values follow the
  // script: 1.5 * 2 * 0.25 = 0.75, 12.5 / 5 = 2.5, 42 + 1 = 43, the rectangle grown by 5 on each
  // side, then the two fills, where the second writes over the first. An open array may be empty
  // and sums to 0.
  EXPECT_EQ(out, "\n0.75\n2.5\ntext\n43\nall\nnone\n5 15 35 45\n3 abc...\n6 abcdef\n42 0\n11003");
}

// The handler adds 10 only if each argument arrives intact, so a single wrong conversion shows as
// a missing 10.
TEST_F(AdapterTest, ScriptHandlersBehindEventAccessorAndPublishedProperties) {
  const std::string out = Run({
      "procedure Handler(Sender: TObject; Kind: TProbeKind; Kinds: TProbeKinds; R: TRect;",
      "  S: String; var Count: Integer);",
      "begin",
      "  if (Sender is TProbe) and (Kind = pkThree) and (pkOne in Kinds) and",
      "    not (pkTwo in Kinds) and (pkThree in Kinds) and (R.Left = 1) and (R.Bottom = 4) and",
      "    (S = 'go') then Count := Count + 10;",
      "end;",
      "begin",
      "  P := TProbe.Create;",
      "  WriteLn(IntToStr(P.Fire));",
      "  P.OnEvent := @Handler;",
      "  WriteLn(IntToStr(P.Fire));",
      "  P.OnAccessor := @Handler;",
      "  P.OnPublished := @Handler;",
      "  WriteLn(IntToStr(P.Fire));",
      "  R.Left := 1; R.Bottom := 4; N := 0;",
      "  E := P.OnAccessor; E(P, pkThree, [pkOne, pkThree], R, 'go', N);",
      "  E := P.OnPublished; E(P, pkThree, [pkOne, pkThree], R, 'go', N);",
      "  WriteLn(IntToStr(N));",
      "  P.OnAccessor := nil;",
      "  WriteLn(IntToStr(P.Fire));",
      "  P.Free;",
      "end.",
  });
  // No handler gives 0, OnEvent alone 10, and all three 30. The next 20 comes from the script
  // calling the two handlers it read back from the properties. Setting OnAccessor to nil leaves
  // two, so Fire returns 20 again.
  EXPECT_EQ(out, "\n0\n10\n30\n20\n20");
}

TEST_F(AdapterTest, AnErrorInAHandlerStopsTheScriptWithItsOwnText) {
  const std::string out = Run({
      "procedure Handler(Sender: TObject; Kind: TProbeKind; Kinds: TProbeKinds; R: TRect;",
      "  S: String; var Count: Integer);",
      "begin",
      "  Count := 7;",
      "  RaiseException(erCustomError, 'handler failed');",
      "end;",
      "begin",
      "  P := TProbe.Create;",
      "  P.OnEvent := @Handler;",
      "  try",
      "    P.Fire;",
      "    WriteLn('not reached');",
      "  finally",
      "    P.Free;",
      "  end;",
      "end.",
  });
  EXPECT_EQ(out, "handler failed");
}

TEST(EventArgs, VarParametersComeBackEvenWhenTheHandlerFails) {
  // A handler written in C++: a static function with the handler signature, so the argument
  // passing can be tested without a script or host.
  struct TCall {
    static void Code(void*, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
      executor::WriteInt(args[0].Data, args[0].Type, 5);
      executor::WriteText(args[1].Data, args[1].Type, executor::PSString("changed"));
      // Thrown after both writes, so the test can tell copying back on every way out from copying
      // back only after a normal return.
      throw std::runtime_error("stop");
    }
  };
  int32_t n = 1;
  std::string text = "first";
  TEventArgs args;
  args.VarInt(n).VarText(text);
  EXPECT_THROW(args.Fire(TPSEventHandler{TCall::Code, nullptr}), std::runtime_error);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(text, "changed");
  // No handler: nothing runs and the values stay.
  int32_t m = 3;
  TEventArgs none;
  // An empty handler is allowed, so callers can fire an event without first asking whether it is
  // set.
  none.VarInt(m).Fire({});
  EXPECT_EQ(m, 3);
}

}  // namespace
}  // namespace tarvo::classlib
