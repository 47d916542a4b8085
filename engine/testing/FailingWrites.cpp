// Writes that fail as on a full disk, by a file size limit.

#include "engine/testing/FailingWrites.h"

#include <csignal>

namespace engine::testing {

FailingWrites::FailingWrites() {
    getrlimit(RLIMIT_FSIZE, &_limit);
    // Past the limit the write fails with EFBIG instead of the signal ending the process.
    _handler = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = _limit;
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
}

FailingWrites::~FailingWrites() {
    setrlimit(RLIMIT_FSIZE, &_limit);
    signal(SIGXFSZ, _handler);
}

} // namespace engine::testing
