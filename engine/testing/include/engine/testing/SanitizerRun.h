#pragma once
// What a test needs to run a program of ours as a child process under the sanitizer build and read
// what the sanitizers said about it. In a build without them the setting is harmless and the
// report is always empty.
//
//   std::system(("env " + engine::testing::LeakSuppressions() + " trelix ... 2> err.txt").c_str());
//   EXPECT_EQ(engine::testing::SanitizerReport(Read("err.txt")), "");

#include <string>
#include <string_view>

namespace engine::testing {

// The environment setting ("LSAN_OPTIONS=suppressions=...") that sets aside the allocations the
// system's display libraries keep past exit (D-Bus, under X11): not ours, and not ours to free.
// Our own code stays checked.
std::string LeakSuppressions();

// The first line of a report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer in a
// program's output; empty when there is none.
std::string SanitizerReport(std::string_view output);

} // namespace engine::testing
