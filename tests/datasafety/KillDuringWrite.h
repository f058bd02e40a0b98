#pragma once
// Killing a writer in the middle of its work: a child process runs one write after another and the
// parent kills it with SIGKILL at a moment it picks at random.

#include <functional>
#include <random>

namespace gw::test {

// Forks a child that calls `write(v)` for v = `from`, `from` + 1, ... and reports each finished call
// to the parent through a pipe. The parent waits for up to two reports, then up to two milliseconds
// more (both chosen with `random`), kills the child with SIGKILL and reaps it. Answers how many calls
// the child reported finished; the call after those may or may not have reached the disk. Answers -1
// when the child ended by itself (a write failed: the child exits when `write` answers false).
int killWriterAtRandom(std::mt19937& random, int from, const std::function<bool(int)>& write);

}  // namespace gw::test
