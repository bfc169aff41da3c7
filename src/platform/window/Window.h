// The machine's window system: forms and controls as plain C++ objects that
// hold their properties (places and sizes in twips, colours as 0xRRGGBB) and
// raise their events. A backend draws and drives them: Qt 6 Widgets for the
// program (window/qt), a scripted one for tests (window/scripted).
//
// The parts, one job each: Controls.h, ListBoxes.h, Form.h (forms and their
// tab order), MessageBoxes.h, ProgramLifetime.h and WindowBackend.h. The
// program includes this header alone.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/Form.h"
#include "platform/window/ListBoxes.h"
#include "platform/window/MessageBoxes.h"
#include "platform/window/ProgramLifetime.h"
#include "platform/window/WindowBackend.h"
