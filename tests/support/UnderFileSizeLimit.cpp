/*
 * Forks a child, sets RLIMIT_FSIZE to the given limit for both its soft and hard values, and then
 * runs the action.
 */
#include "support/UnderFileSizeLimit.h"

#include <sys/resource.h>

#include "support/ForkedChild.h"

std::string OutcomeUnderFileSizeLimit(off_t limitBytes,
                                      const std::function<std::string()>& action) {
  return OutcomeInForkedChild([&] {
    const struct rlimit limit = {static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? action() : std::string("no limit");
  });
}
