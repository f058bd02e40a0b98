#include "promo/template/MQKeyValueCoding.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gw {
namespace {

// Nothing comes of a key asked where it cannot be: the whole path then has no value.
struct KeyValueMiss {};

std::optional<Value> valueForKeyPathOrMiss(const Value& v, std::string_view path);

// The value for one key (not a collection operator, which takes the rest of the path); nullopt for a
// dictionary's missing member, which a null member is not.
std::optional<Value> valueForKey(const Value& v, std::string_view key) {
    if (v.isDictionary()) {
        if (key == "@count") return Value::decimal(v.size(), 0);
        const auto& d = v.dictRef();
        auto it = d.find(key);
        if (it == d.end()) return std::nullopt;
        return it->second;
    }
    if (v.isArray()) {
        if (key == "@count") return Value::decimal(v.size(), 0);
        if (key.starts_with('@')) throw KeyValueMiss{};
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos) {
            // An index: its element, or none past the end.
            if (key.size() > 18 || std::stoull(std::string(key)) >= v.size()) return std::nullopt;
            return v.arrayRef()[std::stoull(std::string(key))];
        }
        Value::Array each;
        each.reserve(v.size());
        for (const Value& element : v.arrayRef()) each.push_back(valueForKey(element, key).value_or(Value()));
        return Value(std::move(each));
    }
    throw KeyValueMiss{};
}

// A number as an exact decimal of at most 38 significant digits: significand × 10^exponent.
struct KeyValueDecimal {
    __int128 significand = 0;
    int exponent = 0;
};

constexpr __int128 kKeyValueMostSignificand = static_cast<__int128>(10'000'000'000'000'000'000ull) * 10'000'000'000'000'000'000ull;  // 10^38

bool keyValueDecimalOf(const Value& v, KeyValueDecimal& out) {
    if (v.isBool()) {
        out = {v.asBool() ? 1 : 0, 0};
        return true;
    }
    const Value decimal = v.isDecimal() ? v : v.isInteger() ? Value::decimal(static_cast<uint64_t>(v.asInt() < 0 ? 0 - static_cast<uint64_t>(v.asInt()) : static_cast<uint64_t>(v.asInt())), 0, v.asInt() < 0)
                          : v.isDouble() && std::isfinite(v.asDouble()) ? Value::decimal(v.asDouble())
                                                                        : Value();
    if (!decimal.isDecimal()) return false;
    // Its text: an optional sign, digits, and an optional point before the last of them.
    const std::string text = decimal.decimalString();
    size_t at = text[0] == '-';
    const bool negative = at == 1;
    __int128 significand = 0;
    int exponent = 0;
    bool afterPoint = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '.') {
            afterPoint = true;
            continue;
        }
        if (significand >= kKeyValueMostSignificand / 10) {
            // Past 38 digits: the rest only scales a whole part, or is cut from a fraction.
            if (!afterPoint) ++exponent;
            continue;
        }
        significand = significand * 10 + (text[at] - '0');
        if (afterPoint) --exponent;
    }
    out = {negative ? -significand : significand, exponent};
    return true;
}

Value keyValueDecimalValue(KeyValueDecimal d) {
    const bool negative = d.significand < 0;
    unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(d.significand) : static_cast<unsigned __int128>(d.significand);
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    return Value::decimal(digits, d.exponent, negative);
}

// Brings `d` to `exponent` (below its own), dropping its least digits when it would outgrow 38.
void keyValueAlign(KeyValueDecimal& d, int exponent) {
    while (d.exponent > exponent) {
        if (d.significand >= kKeyValueMostSignificand / 10 || d.significand <= -kKeyValueMostSignificand / 10) return;
        d.significand *= 10;
        --d.exponent;
    }
}

// Drops least digits of `d` while it has more than 38, or more than `keep` room.
void keyValueFit(KeyValueDecimal& d, __int128 most) {
    while (d.significand >= most || d.significand <= -most) {
        d.significand /= 10;
        ++d.exponent;
    }
}

KeyValueDecimal keyValueAdd(KeyValueDecimal a, KeyValueDecimal b) {
    if (a.significand == 0) return b;
    if (b.significand == 0) return a;
    // Room for one carry: both kept below 10^37, then brought to the lower exponent as far as that
    // room allows; the one still above it loses its least digits.
    keyValueFit(a, kKeyValueMostSignificand / 10);
    keyValueFit(b, kKeyValueMostSignificand / 10);
    const int low = std::min(a.exponent, b.exponent);
    keyValueAlign(a, low);
    keyValueAlign(b, low);
    while (a.exponent < b.exponent) {
        a.significand /= 10;
        ++a.exponent;
    }
    while (b.exponent < a.exponent) {
        b.significand /= 10;
        ++b.exponent;
    }
    return {a.significand + b.significand, a.exponent};
}

Value keyValueSum(const std::vector<Value>& values, bool average) {
    KeyValueDecimal sum;
    for (const Value& v : values) {
        if (v.isNull()) continue;
        KeyValueDecimal d;
        if (!keyValueDecimalOf(v, d)) throw KeyValueMiss{};
        sum = keyValueAdd(sum, d);
    }
    if (average && !values.empty()) {
        // The quotient to 38 significant digits.
        const auto count = static_cast<__int128>(values.size());
        while (sum.significand % count != 0 && sum.significand < kKeyValueMostSignificand / 10 &&
               sum.significand > -kKeyValueMostSignificand / 10) {
            sum.significand *= 10;
            --sum.exponent;
        }
        sum.significand /= count;
    }
    return keyValueDecimalValue(sum);
}

// The order of two values of one kind: numbers by value, strings by their bytes. Other values, or
// values of different kinds, have none.
int keyValueCompare(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        KeyValueDecimal x, y;
        if (!keyValueDecimalOf(a, x) || !keyValueDecimalOf(b, y)) throw KeyValueMiss{};
        y.significand = -y.significand;
        const __int128 difference = keyValueAdd(x, y).significand;
        return difference < 0 ? -1 : difference > 0;
    }
    if (a.isString() && b.isString()) {
        const int c = a.stringView().compare(b.stringView());
        return c < 0 ? -1 : c > 0;
    }
    throw KeyValueMiss{};
}

Value keyValueExtreme(const std::vector<Value>& values, int sign) {
    const Value* best = nullptr;
    for (const Value& v : values) {
        if (v.isNull()) continue;
        if (!best || keyValueCompare(v, *best) * sign > 0) best = &v;
    }
    return best ? *best : Value();
}

Value keyValueUnion(std::vector<Value> values, bool arrays, bool distinct) {
    Value::Array out;
    auto add = [&](const Value& v) {
        if (v.isNull()) return;
        if (distinct && std::find(out.begin(), out.end(), v) != out.end()) return;
        out.push_back(v);
    };
    for (const Value& v : values) {
        if (!arrays) {
            add(v);
        } else if (v.isArray()) {
            for (const Value& inner : v.arrayRef()) add(inner);
        } else if (!v.isNull()) {
            throw KeyValueMiss{};
        }
    }
    return Value(std::move(out));
}

// A collection operator on the array `v`, with the rest of the path taken on each element.
std::optional<Value> collectionOperator(const Value& v, std::string_view op, std::string_view rest) {
    if (op == "@count") return Value::decimal(v.size(), 0);
    std::vector<Value> values;
    values.reserve(v.size());
    for (const Value& element : v.arrayRef())
        values.push_back(rest.empty() ? element : valueForKeyPathOrMiss(element, rest).value_or(Value()));
    if (op == "@sum") return keyValueSum(values, false);
    if (op == "@avg") return keyValueSum(values, true);
    if (op == "@max" || op == "@min") {
        // Of no values, none.
        Value extreme = keyValueExtreme(values, op == "@max" ? 1 : -1);
        if (extreme.isNull()) return std::nullopt;
        return extreme;
    }
    if (op == "@unionOfObjects") return keyValueUnion(std::move(values), false, false);
    if (op == "@distinctUnionOfObjects") return keyValueUnion(std::move(values), false, true);
    if (op == "@unionOfArrays") return keyValueUnion(std::move(values), true, false);
    if (op == "@distinctUnionOfArrays") return keyValueUnion(std::move(values), true, true);
    throw KeyValueMiss{};
}

std::optional<Value> valueForKeyPathOrMiss(const Value& v, std::string_view path) {
    const size_t dot = path.find('.');
    const std::string_view key = path.substr(0, dot);
    const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (v.isArray() && key.starts_with('@')) return collectionOperator(v, key, rest);
    std::optional<Value> next = valueForKey(v, key);
    // A missing member ends the path without a value; a null one goes on, and answers no key.
    if (dot == std::string_view::npos || !next) return next;
    return valueForKeyPathOrMiss(*next, rest);
}

}  // namespace

std::optional<Value> mqValueForKeyPath(const Value& container, std::string_view path) {
    try {
        return valueForKeyPathOrMiss(container, path);
    } catch (const KeyValueMiss&) {
        return std::nullopt;
    }
}

}  // namespace gw
