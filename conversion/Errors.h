#pragma once
// The errors the program raises. Each carries the message that the error box
// shows; nothing in the conversion catches them.

#include <exception>
#include <string>
#include <utility>

namespace capsum {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Text that is not a number ("'1.2.3' is not a valid floating point value").
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EExternal : public Exception {
 public:
  using Exception::Exception;
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
};

// A number too large for an amount ("Floating point overflow").
class EOverflow : public EMathError {
 public:
  using EMathError::EMathError;
};

// The silent error: reported by nobody.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

// An amount that a cheque's sixteen places cannot hold (9999999999999.99 is
// the largest), or one that is not a number at all (NaN, infinity).
class EAmountOutOfRange : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace capsum
