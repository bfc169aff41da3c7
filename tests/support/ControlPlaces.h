// Checks the places and sizes of a form's controls against a layout table.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/window/Window.h"

struct ControlPlace {
  const char* name;
  int left, top, width, height;
};

// Every control of `places` exists on `form` at its place and size; when
// `container` is given, every control but the container itself lies in it.
inline void ExpectControlPlaces(const platform::Form& form, std::initializer_list<ControlPlace> places,
                                const platform::Control* container = nullptr) {
  for (const ControlPlace& p : places) {
    SCOPED_TRACE(p.name);
    const platform::Control* c = form.Find(p.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Left(), p.left);
    EXPECT_EQ(c->Top(), p.top);
    EXPECT_EQ(c->Width(), p.width);
    EXPECT_EQ(c->Height(), p.height);
    if (container != nullptr && c != container) {
      EXPECT_EQ(c->Container(), container);
    }
  }
}
