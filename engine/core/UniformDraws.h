#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

// The algorithms libstdc++'s uniform distributions use with a 64-bit source, written out: other
// standard libraries (the browser build's) draw other numbers from the same bits, and every
// recorded replay depends on these.
namespace bb::uniform {

template <class Bits> constexpr bool drawsAllSixtyFourBits() {
    return Bits::min() == 0 && Bits::max() == std::numeric_limits<std::uint64_t>::max();
}

template <class Bits>
concept SixtyFourBitSource = std::uniform_random_bit_generator<Bits> &&
    drawsAllSixtyFourBits<Bits>();

struct WideProduct {
    std::uint64_t high;
    std::uint64_t low;
};

/// x * y in two 64-bit halves; ISO C++ has no 128-bit type, and y < 2^32 keeps each partial
/// product within 64 bits.
constexpr WideProduct multiply(std::uint64_t x, std::uint32_t y) {
    const std::uint64_t upper = (x >> 32) * y;
    const std::uint64_t lower = (x & 0xffffffffu) * y;
    const std::uint64_t middle = (upper & 0xffffffffu) + (lower >> 32);
    return {(upper >> 32) + (middle >> 32), (middle << 32) | (lower & 0xffffffffu)};
}

/// Integer in [0, span), span > 0: the high half of bits * span, drawn again while the low half
/// falls in the few values that would bias it (Lemire's method).
template <SixtyFourBitSource Bits> std::uint32_t below(Bits& bits, std::uint32_t span) {
    const std::uint64_t biased = -std::uint64_t{span} % span;
    WideProduct product = multiply(bits(), span);
    while (product.low < biased) {
        product = multiply(bits(), span);
    }
    return static_cast<std::uint32_t>(product.high);
}

/// Float in [0, 1): 64 bits rounded to a float, then scaled; one that rounds up to 1 becomes the
/// float just below it.
template <SixtyFourBitSource Bits> float unit(Bits& bits) {
    const float scaled = static_cast<float>(bits()) / 0x1p64f;
    return scaled < 1.0f ? scaled : std::nextafter(1.0f, 0.0f);
}

} // namespace bb::uniform
