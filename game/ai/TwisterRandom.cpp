/*
 * Produces pseudo-random 32-bit words from a 624-word state. Seeding fills the state and sets
 * next_ to N, so the first draw reloads it; each draw then tempers one word, and another reload
 * follows when all are used. Bounded draws are built on the plain ones.
 */
#include "game/ai/TwisterRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace gw {
namespace {

constexpr uint32_t MATRIX_A = 0x9908b0dfU;
constexpr uint32_t UPPER_MASK = 0x80000000U;
constexpr uint32_t LOWER_MASK = 0x7fffffffU;

uint32_t Twist(uint32_t m, uint32_t s0, uint32_t s1) {
    // Joins the top bit of one word to the low 31 bits of its successor.
    const uint32_t y = (s0 & UPPER_MASK) | (s1 & LOWER_MASK);
    return m ^ (y >> 1) ^ ((s1 & 1U) ? MATRIX_A : 0U);
}

template <typename T>
uint32_t Fold(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    uint32_t h = 0;
    // Bytes 1 and 2 fold to 1 * 257 + 2 = 259; the sum wraps modulo 2^32, and the result depends
    // on the machine's byte order.
    for (const unsigned char b : bytes) h = h * 257U + b;
    return h;
}

}  // namespace

TwisterRandom Twister;

TwisterRandom::TwisterRandom() { seed(); }

TwisterRandom::TwisterRandom(uint32_t oneSeed) { seed(oneSeed); }

TwisterRandom::TwisterRandom(const uint32_t* bigSeed, size_t length) { seed(bigSeed, length); }

void TwisterRandom::initialize(uint32_t oneSeed) {
    state_[0] = oneSeed;
    for (int i = 1; i < N; ++i)
        state_[i] = 1812433253U * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
}

void TwisterRandom::seed(uint32_t oneSeed) {
    initialize(oneSeed);
    next_ = N;
}

void TwisterRandom::seed(const uint32_t* bigSeed, size_t length) {
    if (length == 0) {  // nothing to mix in; the reference loop would read past the array
        seed(19650218U);
        return;
    }
    initialize(19650218U);
    int i = 1;
    size_t j = 0;
    // Runs for the longer of state and seed, so every seed word is mixed in; a seed of 3 words is
    // cycled through 208 times.
    for (size_t k = std::max<size_t>(N, length); k > 0; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525U)) + bigSeed[j] +
                    static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // Word 0 takes the last word's value before i returns to 1, because the next step
            // reads state_[i - 1].
            state_[0] = state_[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    // Continues from the i the first pass left, not from 1.
    for (int k = N - 1; k > 0; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941U)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= N) {
            state_[0] = state_[N - 1];
            i = 1;
        }
    }
    state_[0] = 0x80000000U;  // a nonzero state whatever the seed
    next_ = N;
}

void TwisterRandom::seed() {
    uint32_t bigSeed[N];
    if (FILE* urandom = std::fopen("/dev/urandom", "rb")) {
        const size_t got = std::fread(bigSeed, sizeof(uint32_t), N, urandom);
        std::fclose(urandom);
        // A short read would leave part of the array unset, so only a full one is used.
        if (got == static_cast<size_t>(N)) {
            seed(bigSeed, N);
            return;
        }
    }
    seed(hash(std::time(nullptr), std::clock()));
}

uint32_t TwisterRandom::hash(time_t t, clock_t c) {
    static uint32_t differ = 0;  // two seedings in the same tick still differ
    const uint32_t h1 = Fold(t);
    const uint32_t h2 = Fold(c);
    return (h1 + differ++) ^ h2;
}

void TwisterRandom::reload() {
    int k = 0;
    for (; k < N - M; ++k) state_[k] = Twist(state_[k + M], state_[k], state_[k + 1]);
    // From k = 227 on, k + M would pass the end; the index wraps to 0 and reads words already
    // renewed in this reload.
    for (; k < N - 1; ++k) state_[k] = Twist(state_[k + M - N], state_[k], state_[k + 1]);
    // The last word's successor is word 0, which is also already new.
    state_[N - 1] = Twist(state_[M - 1], state_[N - 1], state_[0]);
    next_ = 0;
}

uint32_t TwisterRandom::randInt() {
    if (next_ >= N) reload();
    uint32_t y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

uint32_t TwisterRandom::randInt(uint32_t n) {
    uint32_t used = n;
    used |= used >> 1;
    used |= used >> 2;
    used |= used >> 4;
    used |= used >> 8;
    // The shifts copy the highest set bit into every lower place: n = 5 (binary 101) becomes 7, so
    // draws of 6 and 7 are rejected and 0 to 5 stay equally likely. For n = 0 the mask is 0 and
    // the first draw is accepted.
    used |= used >> 16;
    uint32_t value;
    do {
        value = randInt() & used;
    } while (value > n);
    return value;
}

}  // namespace gw
