#include "platform/LocalClock.h"

#include <ctime>

namespace horalux {

Moment LocalNow()
{
    // localtime_r keeps the zone it first loaded; tzset looks again (for a changed TZ, or a
    // changed /etc/localtime, which it only re-reads when the file changed).
    tzset();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return MomentAt(RealMs{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000);
}

}  // namespace horalux
