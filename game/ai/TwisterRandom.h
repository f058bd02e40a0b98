#pragma once
// The game's random-number generator: the MT19937 Mersenne Twister (624-word state, the reference
// twist, tempering and initialisations), so a given seed draws the published sequence. Only the
// sound effects draw from it; the computer opponent's search never does. Not thread-safe: the main
// thread owns it.

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace gw {

class TwisterRandom {
public:
    static constexpr int N = 624;  // words of state
    static constexpr int M = 397;  // the twist's middle offset

    // Seeded from 624 words of "/dev/urandom" through the array initialisation; when that file
    // cannot be opened or read, from a word mixed from the current time and the processor clock.
    TwisterRandom();
    // The reference single-word initialisation (init_genrand).
    explicit TwisterRandom(uint32_t oneSeed);
    // The reference array initialisation (init_by_array) of the first `length` words of `bigSeed`;
    // an empty array seeds as the single word 19650218.
    TwisterRandom(const uint32_t* bigSeed, size_t length);

    void seed(uint32_t oneSeed);
    void seed(const uint32_t* bigSeed, size_t length);
    // Reseeds as the default constructor does.
    void seed();

    // A uniform 32-bit value.
    uint32_t randInt();
    // A uniform value from 0 to n inclusive: draws masked with the smallest all-ones mask covering n
    // until one is not above n.
    uint32_t randInt(uint32_t n);

    // The word mixed from a time and a processor-clock reading for seeding without /dev/urandom: the
    // bytes of each are folded as h = h * 257 + byte; the answer is (time fold + a counter that grows
    // with every call) xor clock fold.
    static uint32_t hash(time_t t, clock_t c);

private:
    void initialize(uint32_t oneSeed);
    void reload();

    uint32_t state_[N];
    int next_ = N;  // index of the next word to temper; N means the state must be reloaded first
};

// The game's one generator, created and seeded at start-up.
extern TwisterRandom Twister;

}  // namespace gw
