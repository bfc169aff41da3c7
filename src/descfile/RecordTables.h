// The record tables of the registrant and alias sections, made ready for the
// section walker.
#pragma once

#include "registration/RegistrationState.h"

// Frees every slot of the three tables of `state`.
void InitODBCArrays(RegistrationStateData& state);
