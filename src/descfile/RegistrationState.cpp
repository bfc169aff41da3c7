/*
 * Defines the one RegistrationState object that the entry parsers and section walker fill.
 */
#include "descfile/RegistrationState.h"

RegistrationStateData RegistrationState;
