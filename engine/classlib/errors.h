// The host exceptions of the class library; the executor turns them into script errors with
// their message as the text.
#pragma once
#include <stdexcept>
#include <string>

namespace tarvo::classlib {

// The common ancestor, so callers can catch every class-library failure at once.
class EClassesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bad index, duplicate or sorted-list misuse of a string list.
class EStringListError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

// A component name that is not an identifier or is taken in its owner.
class EComponentError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

// Assign between classes that do not know each other.
class EConvertError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

// An object of a class that has no instances of its own.
class EAbstractError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

// A stream that could not read or write all that was asked, or cannot do what was asked.
class EStreamError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// A file a list or stream could not open, read or write.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

}  // namespace tarvo::classlib
