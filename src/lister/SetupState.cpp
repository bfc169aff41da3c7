/*
 * Defines the single process-wide setup state, starting from default values.
 */
#include "lister/SetupState.h"

SetupStateData SetupState;
