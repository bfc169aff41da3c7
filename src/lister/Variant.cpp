/*
 * Reads a Variant's held value as text or as a truth value, and hands out its object reference.
 * Each reader tests the held alternative in turn with get_if. Empty gives "" or false, and any
 * alternative that no branch accepts raises Type mismatch. Doubles are written by a local
 * formatter.
 */
#include "lister/Variant.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"

namespace {

// A double as the runtime writes it: whole numbers without a point, others
// with up to 15 significant digits, large and tiny ones with an exponent.
std::string DoubleText(double value) {
  // Below 1e15 a whole double fits int64_t exactly, so 3.0 gives "3". NaN, infinities and larger
  // values fall through to %G.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return platform::DecimalText(static_cast<int64_t>(value));
  char buffer[40];
  // With %.15G, 0.1 gives "0.1" and 1e20 gives "1E+20".
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

}  // namespace

ObjectRef Variant::Object() const {
  if (const ObjectRef* object = std::get_if<ObjectRef>(&value_)) return *object;
  return nullptr;
}

std::string Variant::AsText() const {
  if (IsEmpty()) return "";
  if (const int32_t* i = std::get_if<int32_t>(&value_)) return platform::DecimalText(*i);
  if (const double* d = std::get_if<double>(&value_)) return DoubleText(*d);
  if (const bool* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
  if (const std::string* s = std::get_if<std::string>(&value_)) return *s;
  platform::RaiseRuntimeFailure(platform::kTypeMismatch);
}

bool Variant::AsBool() const {
  if (IsEmpty()) return false;
  if (const int32_t* i = std::get_if<int32_t>(&value_)) return *i != 0;
  if (const double* d = std::get_if<double>(&value_)) return *d != 0.0;
  if (const bool* b = std::get_if<bool>(&value_)) return *b;
  if (const std::string* s = std::get_if<std::string>(&value_)) {
    std::string text = platform::Trim(*s);
    if (platform::SameText(text, "True")) return true;
    if (platform::SameText(text, "False")) return false;
    // Any other trimmed text is read as a number, which is true when it is not 0.
    return platform::NumberOfText(text) != 0.0;
  }
  platform::RaiseRuntimeFailure(platform::kTypeMismatch);
}
