// The class tables of the database library, in the groups its registration interleaves with
// types and constants (importdb.cpp gives the order).
#pragma once
#include <span>

#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"

namespace tarvo::classlib {

// A class declared by the one rule of the library: declared when new, otherwise given this
// parent.
constexpr TClassDef DBClass(std::string_view name, std::string_view parent,
                            const executor::TPSClassInfo* info, executor::TPSConstructorCall make,
                            std::span<const TMethodDef> methods = {},
                            std::span<const TPropertyDef> properties = {},
                            std::string_view defaultProperty = {},
                            TClassOptions options = coReplaceParent) {
  return {name, parent, info, make, methods, properties, defaultProperty, options};
}

// A property that reads and writes a public data member.
template <auto Member>
constexpr TPropertyDef DataMember(std::string_view name, std::string_view types) {
  return {name, types, paReadWrite, TBinding::Accessor, MemberRead<Member>, MemberWrite<Member>};
}

// An event property whose handler is kept in a public data member.
template <auto Member>
constexpr TPropertyDef EventMember(std::string_view name, std::string_view types) {
  return {name,
          types,
          paReadWrite,
          TBinding::Event,
          nullptr,
          nullptr,
          MemberEventRead<Member>,
          MemberEventWrite<Member>};
}

const TClassDef& LookupListClassDef();
const TClassDef& FieldClassDef();
// TSTRINGFIELD to TSMALLINTFIELD; TLARGEINTFIELD to TFMTBCDFIELD; TBLOBFIELD to TGUIDFIELD.
std::span<const TClassDef> FieldClassesBeforeLargeInt();
std::span<const TClassDef> FieldClassesBeforeBlob();
std::span<const TClassDef> FieldClassesFromBlob();

const TClassDef& DataSetClassDef();
// TSQLConnection and TSQLQuery, registered after everything else of the library.
std::span<const TClassDef> SQLClassDefs();

}  // namespace tarvo::classlib
