#include "promo/json/MQDecimal.h"

#include <cstring>

namespace gw {
namespace {

constexpr int kDecimalLeastPower = -342;  // below it every 19-digit significand rounds to zero
constexpr int kDecimalMostPower = 308;    // above it, to infinity

struct DecimalU128 {
    uint64_t high, low;
};

// A whole number of `Limbs` 64-bit limbs, lowest first, for making the table of powers.
template <size_t Limbs>
struct DecimalBig {
    uint64_t limb[Limbs] = {};

    void multiplyBy(uint64_t m) {
        unsigned __int128 carry = 0;
        for (uint64_t& l : limb) {
            carry += static_cast<unsigned __int128>(l) * m;
            l = static_cast<uint64_t>(carry);
            carry >>= 64;
        }
    }
    void divideBy(uint64_t d) {
        unsigned __int128 rest = 0;
        for (size_t i = Limbs; i-- > 0;) {
            rest = rest << 64 | limb[i];
            limb[i] = static_cast<uint64_t>(rest / d);
            rest %= d;
        }
    }
    size_t bitLength() const {
        for (size_t i = Limbs; i-- > 0;)
            if (limb[i]) return 64 * i + 64 - static_cast<size_t>(__builtin_clzll(limb[i]));
        return 0;
    }
    // The number shifted down by `bits`.
    DecimalBig shiftedDown(size_t bits) const {
        DecimalBig out;
        const size_t words = bits / 64, rest = bits % 64;
        for (size_t i = 0; i + words < Limbs; ++i) {
            uint64_t v = limb[i + words] >> rest;
            if (rest && i + words + 1 < Limbs) v |= limb[i + words + 1] << (64 - rest);
            out.limb[i] = v;
        }
        return out;
    }
    void addOne() {
        for (uint64_t& l : limb)
            if (++l != 0) break;
    }
    // Its top 128 bits (the rest cut off); the number itself when it has fewer.
    DecimalU128 top128() const {
        const size_t length = bitLength();
        const DecimalBig top = length > 128 ? shiftedDown(length - 128) : *this;
        return {top.limb[1], top.limb[0]};
    }
};

// 5^q for q from kDecimalLeastPower to kDecimalMostPower as 128 bits whose top bit is set: 5^q
// itself cut to its top 128 bits where q >= 0; where q < 0, 2^b / 5^-q rounded down, plus one, cut
// to 128 bits (b makes it at least 2^127). Made once, exactly, from whole numbers.
struct DecimalPowersOfFive {
    DecimalU128 of[kDecimalMostPower - kDecimalLeastPower + 1];
};

const DecimalPowersOfFive& decimalPowersOfFive() {
    static const DecimalPowersOfFive table = [] {
        DecimalPowersOfFive t{};
        DecimalBig<13> power;  // 5^q, up to 5^342 (795 bits)
        power.limb[0] = 1;
        for (int q = 0; q <= kDecimalMostPower; ++q) {
            DecimalU128 top = power.top128();
            while (!(top.high >> 63)) {  // fewer than 128 bits: moved up
                top.high = top.high << 1 | top.low >> 63;
                top.low <<= 1;
            }
            t.of[q - kDecimalLeastPower] = top;
            power.multiplyBy(5);
        }
        // 2^2048 / 5^n rounded down, for n = 1, 2, ...: dividing by 5 n times rounds down as one
        // division by 5^n does, and 2^b / 5^n rounded down is it shifted down by 2048 - b.
        constexpr size_t kScale = 2048;
        DecimalBig<kScale / 64 + 1> scaled;
        scaled.limb[kScale / 64] = 1;
        power = DecimalBig<13>();
        power.limb[0] = 1;
        for (int n = 1; n <= -kDecimalLeastPower; ++n) {
            scaled.divideBy(5);
            power.multiplyBy(5);
            const size_t z = power.bitLength();  // 2^(z-1) < 5^n < 2^z
            const size_t b = n <= 27 ? z + 127 : 2 * z + 128;
            auto c = scaled.shiftedDown(kScale - b);
            c.addOne();
            t.of[-n - kDecimalLeastPower] = c.top128();
        }
        return t;
    }();
    return table;
}

DecimalU128 decimalMultiply(uint64_t a, uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
}

}  // namespace

bool mqDecimalToDouble(uint64_t w, int q, bool negative, double& out) noexcept {
    if (w == 0 || q < kDecimalLeastPower || q > kDecimalMostPower) return false;
    const DecimalU128& power = decimalPowersOfFive().of[q - kDecimalLeastPower];
    const int lz = __builtin_clzll(w);
    w <<= lz;
    // w times the power's top 64 bits; the next 64 are needed only when the bits below the 55 kept
    // are all ones, and a carry from them could change what is kept.
    DecimalU128 product = decimalMultiply(w, power.high);
    constexpr uint64_t kBelowKept = ~uint64_t{0} >> 55;
    if ((product.high & kBelowKept) == kBelowKept) {
        const DecimalU128 second = decimalMultiply(w, power.low);
        product.low += second.high;
        if (second.high > product.low) ++product.high;
    }
    if (product.low == ~uint64_t{0}) return false;  // a carry the bits beyond the table could make: undecided
    const int upperBit = static_cast<int>(product.high >> 63);
    const int shift = upperBit + 64 - 52 - 3;
    uint64_t mantissa = product.high >> shift;
    // The binary exponent of 10^q is about q · log2(10): 217706 / 2^16 is log2(10) to the bits needed.
    int power2 = (((152170 + 65536) * q) >> 16) + 63 + upperBit - lz + 1023;
    if (power2 <= 0) return false;  // subnormal or zero
    // Halfway between two doubles, which only whole results of small powers can be: to even.
    if (product.low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == product.high) mantissa &= ~uint64_t{1};
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if (mantissa >= uint64_t{2} << 52) {
        mantissa = uint64_t{1} << 52;
        ++power2;
    }
    mantissa &= ~(uint64_t{1} << 52);
    if (power2 >= 0x7FF) return false;  // infinite
    const uint64_t bits = mantissa | static_cast<uint64_t>(power2) << 52 | static_cast<uint64_t>(negative) << 63;
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

}  // namespace gw
