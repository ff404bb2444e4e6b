#pragma once
// The allocations this thread has made so far: every allocation of the
// conversion tests' program comes through its replacement operator new
// (ReaderTest.cpp), so that a test can show a call allocates nothing.

#include <cstddef>

namespace capsum::test {

std::size_t AllocationsSoFar();

}  // namespace capsum::test
