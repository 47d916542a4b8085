#pragma once
// engine::testing::FailingWrites: while it lives, every write that would make a file of this
// process longer than a few bytes fails (a file size limit, which holds even for root), as on a
// full disk. The limit and the SIGXFSZ handling are put back with the object.
//
//   {
//       engine::testing::FailingWrites full;
//       EXPECT_FALSE(engine::Prefs::Save());
//   }

#include <sys/resource.h>

namespace engine::testing {

class FailingWrites {
public:
    FailingWrites();
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    rlimit _limit{};
    void (*_handler)(int){nullptr};
};

} // namespace engine::testing
