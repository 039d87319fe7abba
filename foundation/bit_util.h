#pragma once
// Single bits of a 32-bit int. The position is taken modulo 32 (pos & 31), so any int is a valid
// position and no shift reaches 32 or more.

struct BitUtil {
    // Non-zero when the bit is set.
    static int GetBit(int bits, int pos) {
        return static_cast<int>(static_cast<unsigned>(bits) & (1u << (static_cast<unsigned>(pos) & 31u)));
    }
    static int SetBit(int bits, int pos, bool value) {
        unsigned mask = 1u << (static_cast<unsigned>(pos) & 31u);
        unsigned b = static_cast<unsigned>(bits);
        return static_cast<int>(value ? (b | mask) : (b & ~mask));
    }
};
