#pragma once

#include "DateTime.h"

namespace horalux {

// Now as local wall-clock time, to the millisecond.
TDateTime LocalNow();

}  // namespace horalux
