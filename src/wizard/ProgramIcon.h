// The program's icon: 32 x 32 in the sixteen standard colours of Windows.
#pragma once

#include "platform/window/Window.h"

platform::Form::Icon ProgramIcon();
