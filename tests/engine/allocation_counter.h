#pragma once
// Counts every allocation of the engine test program (operator new in all its forms, nothrow ones
// included), so a test can show that a stretch of frames allocates nothing.

namespace alloctest {

long AllocationCount();

} // namespace alloctest
