// A value of any kind, for the general routines that take one: nothing at
// all (Empty), an argument left out (Missing), a number, a text, a truth
// value, an object reference (which may be empty) or an error value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// A reference to an object; empty when it refers to none (Nothing).
using ObjectRef = std::shared_ptr<void>;

// An error handed back through a Variant: its number and description.
struct ErrorValue {
  int32_t number = 0;
  std::string description;
};

class Variant {
 public:
  struct Empty {};
  struct Missing {};

  Variant() = default;
  Variant(int32_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(bool value) : value_(value) {}
  Variant(std::string text) : value_(std::move(text)) {}
  Variant(const char* text) : value_(std::string(text)) {}
  Variant(ObjectRef object) : value_(std::move(object)) {}
  Variant(ErrorValue error) : value_(std::move(error)) {}

  // An optional argument that the caller left out.
  static Variant LeftOut() {
    Variant v;
    v.value_ = Missing{};
    return v;
  }

  bool IsEmpty() const { return std::holds_alternative<Empty>(value_); }
  bool IsMissing() const { return std::holds_alternative<Missing>(value_); }
  bool IsObject() const { return std::holds_alternative<ObjectRef>(value_); }
  bool IsError() const { return std::holds_alternative<ErrorValue>(value_); }
  // The object reference; an empty one when the value holds none.
  ObjectRef Object() const;
  const ErrorValue* Error() const { return std::get_if<ErrorValue>(&value_); }

  // The value read as text: numbers in decimal, "True"/"False", Empty as "".
  // An object reference, a left-out argument or an error fails with
  // 13 "Type mismatch".
  std::string AsText() const;
  // The value read as a truth value: a number is true when not 0, a text
  // "True"/"False" (any case) or a number's text. Anything else fails with
  // 13 "Type mismatch".
  bool AsBool() const;

 private:
  std::variant<Empty, Missing, int32_t, double, bool, std::string, ObjectRef, ErrorValue> value_;
};
