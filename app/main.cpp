// The process entry. Until the game's screens exist it only says so.
#include <cstdio>

int main() {
    std::puts("Brainloaf: the game's screens are not built yet; run the tests with scripts/test.sh.");
    return 0;
}
