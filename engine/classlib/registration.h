// The tables a class library describes its classes with, and the two registrations made
// from them: declarations for the compiler and bindings for the run-time class registry.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"
#include "engine/executor/exec.h"

namespace tarvo::classlib {

// How a member is bound at run time.
enum class TBinding : uint8_t {
  Static,              // D: always the declared class's routine
  Virtual,             // V, V(X): the routine calls a C++ virtual, so the object's class decides
  Constructor,         // C
  VirtualConstructor,  // VC
  Accessor,            // A: read (and write) routines written for the property
  Event,               // E: an event property; script procedures become handlers
  Published,           // P: found at run time among the class's published properties
  Unbound,             // declared only: a script that uses it fails to load
};

struct TMethodDef {
  std::string_view Decl;  // the declaration the compiler reads
  TBinding Binding;
  executor::TPSNativeCall Call = nullptr;
  executor::TPSConstructorCall Create = nullptr;
};

enum TPropertyAccess : uint8_t { paReadWrite = 0, paReadOnly = 1, paWriteOnly = 2 };

struct TPropertyDef {
  std::string_view Name;
  std::string_view Types;  // the property's type, then the types of its index parameters
  TPropertyAccess Access;
  TBinding Binding;
  executor::TPSNativeCall Read = nullptr;
  executor::TPSNativeCall Write = nullptr;
  executor::TPSEventRead EventRead = nullptr;
  executor::TPSEventWrite EventWrite = nullptr;
};

// How a class table meets the compiler's class list.
enum TClassOptions : uint8_t {
  coNone = 0,
  // Scripts that construct the class get the compiler's warning, and the construction fails
  // at run time. A class is abstract only when its table says so.
  coAbstract = 1,
  // A class of that name declared already gets this table's parent instead of keeping its
  // own ("declare, or replace the parent").
  coReplaceParent = 2,
};

// A description for the reference, kept beside the class's table: the class's own (an empty
// Name) or a member's (the overloads of a method share one). Every member needs one.
struct TDocDef {
  std::string_view Name;
  std::string_view Doc;
};

struct TClassDef {
  std::string_view Name;    // as scripts name the class
  std::string_view Parent;  // a parent not declared yet leaves the class without one
  // The host class; nullptr for a class the compiler knows but the executor does not.
  const executor::TPSClassInfo* Info;
  // Makes a new object of exactly this class; nullptr for a class without objects of its
  // own, whose construction the compiler warns about and which fails at run time.
  executor::TPSConstructorCall NewInstance;
  std::span<const TMethodDef> Methods;
  std::span<const TPropertyDef> Properties;
  std::string_view DefaultProperty = {};
  TClassOptions Options = coNone;
  std::span<const TDocDef> Docs = {};
};

// A type a library declares: its name, its declaration and its description.
struct TTypeDef {
  std::string_view Name;
  std::string_view Text;
  std::string_view Doc;
};

// Declares [types] in order, each with its description.
void DeclareTypes(compiler::TPSPascalCompiler& comp, std::span<const TTypeDef> types);

// A routine a library declares: its declaration, its host call and its description.
struct TRoutineDef {
  std::string_view Decl;
  executor::TPSNativeCall Call;
  std::string_view Doc;
};

// Declares [routines] in order, each with its description, and binds them for the executor.
void DeclareRoutines(compiler::TPSPascalCompiler& comp, std::span<const TRoutineDef> routines);
void BindRoutines(executor::TPSExec& exec, std::span<const TRoutineDef> routines);

// The name a method declaration declares: the word after "function", "procedure" or
// "constructor".
std::string_view DeclaredName(std::string_view decl);

// Declares the class, its methods, properties and default property, in table order. Members
// whose types are unknown are left out, as the compiler does.
void CompileClass(compiler::TPSPascalCompiler& comp, const TClassDef& def);
// Registers the class with its bound members.
void ExecClass(executor::TPSRuntimeClassImporter& ri, const TClassDef& def);

// Makes [name] known as a class before its table is registered, so that types and members
// declared in between can name it; its registration later gives it its parent and members.
void DeclareClassName(compiler::TPSPascalCompiler& comp, std::string_view name);

// A property added to a class that an earlier library declared (a later library's member of
// an earlier library's class). Nothing is added when the class is unknown; at run time the
// class must have been registered, else the property stays unbound. [doc] describes it.
void CompileAddedProperty(compiler::TPSPascalCompiler& comp, std::string_view className,
                          const TPropertyDef& def, std::string_view doc = {});
void ExecAddedProperty(executor::TPSRuntimeClassImporter& ri, std::string_view className,
                       const TPropertyDef& def);
// The same for a method (a later library's member that names a type of its own, as a canvas's
// Polygon names the controls library's TPoint).
void CompileAddedMethod(compiler::TPSPascalCompiler& comp, std::string_view className,
                        const TMethodDef& def);
void ExecAddedMethod(executor::TPSRuntimeClassImporter& ri, std::string_view className,
                     const TMethodDef& def);

// The constructor every "Create" ends in: a new object of the class the script named. Raises
// EAbstractError for a class without objects of its own.
executor::TPSObject* NewObjectOf(executor::TPSExec& exec, const executor::TPSRuntimeClass& cls);

// "Create(AOwner)" of components: a new object of the class the script named, which joins
// the owner given (nil: none).
void* CreateComponent(executor::TPSExec& exec, const executor::TPSRuntimeClass& cls,
                      std::span<const executor::TPSValueRef> params);

template <class T>
void* NewInstance(executor::TPSExec&, const executor::TPSRuntimeClass&,
                  std::span<const executor::TPSValueRef>) {
  return executor::ObjectValue(new T());
}

}  // namespace tarvo::classlib
