/*
 * Defines the single process-wide registration state that the header declares extern.
 */
#include "registration/RegistrationState.h"

RegistrationStateData RegistrationState;
