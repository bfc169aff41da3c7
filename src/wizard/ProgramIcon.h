// The program's icon: 32 x 32 in the sixteen colours of the classic palette.
#pragma once

#include "platform/window/Window.h"

platform::Form::Icon ProgramIcon();
