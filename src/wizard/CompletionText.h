// What the last page says: success only when nothing failed on the way.
#pragma once

#include <string>
#include <vector>

#include "lister/FailuresShown.h"

// The completion text after a run that showed the failures `shown`: the
// success text when there were none, else a heading that says setup
// completed with errors and one short line for each kind shown. Both end
// with the line that points to Finish.
std::string CompletionText(const std::vector<FailureShown>& shown);
