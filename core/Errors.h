#pragma once
// The errors the program raises. Each carries the message that the error box
// shows; nothing in the conversion catches them.

#include <cstdint>
#include <exception>
#include <string>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/Catalogue.h"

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

// What went wrong with an amount, for the callers that must learn of a
// failure without an exception (the console converter, a line at a time):
// TryParseAmount, TryWriteCapitals and TryConvertText return it, and the
// throwing operations raise exactly the error that ThrowFault raises for it.
enum class Fault : std::uint8_t {
  kNone,
  kNotANumber,  // EConvertError "'<text>' is not a valid floating point value"
  kOverflow,    // EOverflow "Floating point overflow"
  kTooLarge,    // EAmountOutOfRange "Amount too large: the largest is 9999999999999.99"
  kNotFinite,   // EAmountOutOfRange "Amount is not a finite number"
};

// The messages of the amounts a cheque cannot hold, as the catalogue words
// them; the capitals reader says the same of capitals beyond the largest
// amount.
inline constexpr std::string_view TooLargeMessage = Utf8Text(TextId::kTooLarge, Language::kEnglish);
inline constexpr std::string_view NotFiniteMessage = Utf8Text(TextId::kNotFinite, Language::kEnglish);

// A fault's message in parts, so that it can be written out without being
// built (the text of a failing line may be a hundred megabytes): before,
// then the text concerned when echoesText, then after.
struct FaultMessage {
  std::string_view before;
  bool echoesText = false;
  std::string_view after;
};

FaultMessage MessageOf(Fault fault);

// Where a message goes piece by piece, so that a long text's message is
// passed on without being held whole (a failing line of 100 MB goes to the
// error stream as it is echoed). A reference to any callable taking a
// std::string_view, kept for the call it is passed to: it neither copies
// nor allocates. A piece is valid only during the call that hands it over.
class MessageSink {
 public:
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, MessageSink> && std::is_invocable_v<F&, std::string_view>)
  MessageSink(F&& f) noexcept  // NOLINT: converts from any callable, as a function reference does
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object, std::string_view piece) { (*static_cast<std::remove_reference_t<F>*>(object))(piece); }) {}

  void operator()(std::string_view piece) const { call_(object_, piece); }

 private:
  void* object_;
  void (*call_)(void*, std::string_view);
};

// Raises the error of a fault (not kNone) about text.
[[noreturn]] void ThrowFault(Fault fault, std::string_view text);

}  // namespace capsum
