#pragma once
// Counts every allocation of the program that links it (operator new in all its forms, nothrow ones
// included), so a test or a benchmark can show that a stretch of frames allocates nothing. Its own
// library (engine_allocation_counter), linked only where counting is wanted: it replaces the
// program's operator new.

namespace engine::testing {

long AllocationCount();

} // namespace engine::testing
