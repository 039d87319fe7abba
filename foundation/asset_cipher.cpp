/*
 * Recognises marked data by its leading bytes, strips the marker and decrypts the rest with an AES
 * implementation written out in full below. InitCipher stores the key material and hooks
 * DecryptAsset into AssetFileUtil, but the key schedule is built by EnsureDecryptor when the first
 * marked data arrives. The decryptor is then kept in the slot returned by Knife until InitCipher
 * or Reset empties it. All of this state is static, so one key, vector and marker serve the whole
 * process.
 */
#include "foundation/asset_cipher.h"

#include <algorithm>

#include "foundation/asset_file_util.h"
#include "platform/log/log.h"

namespace {

// Multiplies by 2 in the AES field. A bit shifted out of the top is folded back with 0x1b, so 0x80
// becomes 0x1b instead of 0.
std::uint8_t xtime(std::uint8_t x) { return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication where adding is XOR: a doubles on each turn and joins the sum where
// b has a set bit. For a = 2 and b = 3 it gives 2 ^ 4 = 6.
std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t p = 0;
    while (b) {
        if (b & 1) p ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return p;
}

// The substitution tables, derived from the field inverse and the affine map.
struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inv{};
    Tables() {
        for (int i = 0; i < 256; ++i) {
            std::uint8_t x = 0;
            // Zero has no inverse, so x stays 0 and sbox[0] becomes 0x63. For the other values the
            // search finds the one j whose product with i is 1.
            if (i != 0)
                for (int j = 1; j < 256; ++j)
                    if (gmul(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j)) == 1) {
                        x = static_cast<std::uint8_t>(j);
                        break;
                    }
            std::uint8_t s = x;
            // XORs in x rotated left by 1 to 4 bits. For i = 1 the inverse is 1, the rotations
            // give 0x1f, and the final XOR with 0x63 makes sbox[1] = 0x7c.
            for (int r = 1; r <= 4; ++r) s ^= static_cast<std::uint8_t>((x << r) | (x >> (8 - r)));
            s ^= 0x63;
            sbox[i] = s;
            inv[s] = static_cast<std::uint8_t>(i);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

struct AssetCipher::Aes {
    int rounds = 0;
    std::vector<std::uint8_t> roundKeys;  // 16 * (rounds + 1)
    Bytes iv;

    // Expands the key into one 16-byte round key per round plus one. A 16-byte key gives nk = 4,
    // 10 rounds and 44 words (176 bytes); a 32-byte key gives 14 rounds and 240 bytes. Sizes are
    // not checked here, so EnsureDecryptor must do that first: an empty key would make nk zero and
    // i % nk undefined.
    Aes(const Bytes& key, Bytes ivBytes) : iv(std::move(ivBytes)) {
        const auto& t = tables();
        const int nk = static_cast<int>(key.size()) / 4;
        rounds = nk + 6;
        const int words = 4 * (rounds + 1);
        roundKeys.assign(key.begin(), key.end());
        roundKeys.resize(static_cast<std::size_t>(words) * 4);
        std::uint8_t rcon = 1;
        for (int i = nk; i < words; ++i) {
            std::uint8_t w[4];
            for (int k = 0; k < 4; ++k) w[k] = roundKeys[(i - 1) * 4 + k];
            if (i % nk == 0) {
                std::uint8_t first = w[0];
                w[0] = static_cast<std::uint8_t>(t.sbox[w[1]] ^ rcon);
                w[1] = t.sbox[w[2]];
                w[2] = t.sbox[w[3]];
                w[3] = t.sbox[first];
                rcon = xtime(rcon);
            } else if (nk > 6 && i % nk == 4) {
                // Only 32-byte keys (nk = 8) get this extra substitution, halfway through each
                // group of eight words.
                for (auto& b : w) b = t.sbox[b];
            }
            for (int k = 0; k < 4; ++k) roundKeys[i * 4 + k] = roundKeys[(i - nk) * 4 + k] ^ w[k];
        }
    }

    void decryptBlock(std::uint8_t* s) const {
        const auto& t = tables();
        auto addKey = [&](int round) {
            for (int k = 0; k < 16; ++k) s[k] ^= roundKeys[round * 16 + k];
        };
        // Bytes are stored column by column. Row r moves r columns to the right, wrapping around,
        // so the byte at index 13 (column 3, row 1) lands at index 1. The scratch copy is needed
        // because source and target overlap.
        auto invShiftSub = [&] {
            std::uint8_t c[16];
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) c[((col + row) % 4) * 4 + row] = s[col * 4 + row];
            for (int k = 0; k < 16; ++k) s[k] = t.inv[c[k]];
        };
        addKey(rounds);
        // Round keys are used from last to first, undoing encryption. The round with key 0 leaves
        // before the column step, because encryption's matching end has no column mixing.
        for (int round = rounds - 1; round >= 0; --round) {
            invShiftSub();
            addKey(round);
            if (round == 0) break;
            for (int col = 0; col < 4; ++col) {
                std::uint8_t* a = s + col * 4;
                std::uint8_t b0 = a[0], b1 = a[1], b2 = a[2], b3 = a[3];
                a[0] = gmul(b0, 14) ^ gmul(b1, 11) ^ gmul(b2, 13) ^ gmul(b3, 9);
                a[1] = gmul(b0, 9) ^ gmul(b1, 14) ^ gmul(b2, 11) ^ gmul(b3, 13);
                a[2] = gmul(b0, 13) ^ gmul(b1, 9) ^ gmul(b2, 14) ^ gmul(b3, 11);
                a[3] = gmul(b0, 11) ^ gmul(b1, 13) ^ gmul(b2, 9) ^ gmul(b3, 14);
            }
        }
    }

    // CBC with PKCS#7 padding; false on a bad length or padding.
    bool decrypt(const std::uint8_t* data, std::size_t size, Bytes& out) const {
        if (size == 0 || size % 16 != 0) return false;
        out.resize(size);
        std::uint8_t prev[16];
        std::copy(iv.begin(), iv.end(), prev);
        for (std::size_t off = 0; off < size; off += 16) {
            std::uint8_t block[16];
            std::copy(data + off, data + off + 16, block);
            decryptBlock(block);
            for (int k = 0; k < 16; ++k) out[off + k] = block[k] ^ prev[k];
            // The next block is XORed with this block's ciphertext, so it is copied from data, not
            // from the decrypted block.
            std::copy(data + off, data + off + 16, prev);
        }
        // The last byte tells how many padding bytes there are, from 1 to 16. With 32 bytes ending
        // in five 5s, 27 remain; a lone block of sixteen 16s succeeds with an empty result.
        std::uint8_t pad = out.back();
        if (pad == 0 || pad > 16) return false;
        for (std::size_t k = size - pad; k < size; ++k)
            if (out[k] != pad) return false;
        out.resize(size - pad);
        return true;
    }
};

std::shared_ptr<AssetCipher::Aes>& AssetCipher::Knife() {
    static std::shared_ptr<Aes> knife;
    return knife;
}

void AssetCipher::InitCipher(const std::string& key, const std::string& iv, const std::string& marker) {
    _mustard.assign(key.begin(), key.end());
    _soySauce.assign(iv.begin(), iv.end());
    _seaweed.assign(marker.begin(), marker.end());
    _incision = _seaweed.size();
    // Drops a decryptor built from an earlier key, since EnsureDecryptor would otherwise keep
    // returning it. Key sizes are not examined until marked data needs decrypting.
    Knife().reset();
    AssetFileUtil::b2bSer = calleeBytes2Bytes(&AssetCipher::DecryptAsset);
}

bool AssetCipher::EnsureDecryptor() {
    if (Knife()) return true;
    std::size_t k = _mustard.size();
    if ((k != 16 && k != 24 && k != 32) || _soySauce.size() != 16) {
        eng::Log::error("AssetCipher: the key must be 16, 24 or 32 bytes and the vector 16");
        return false;
    }
    Knife() = std::make_shared<Aes>(_mustard, _soySauce);
    return true;
}

Bytes AssetCipher::DecryptAsset(const Bytes& bytes) {
    // An empty marker turns decryption off, because without this test it would match the start of
    // any data.
    if (_incision == 0 || bytes.size() < _incision || !std::equal(_seaweed.begin(), _seaweed.end(), bytes.begin()))
        return bytes;
    // Only the decrypted bytes come back, without the padding's room at the end.
    Bytes out;
    if (!EnsureDecryptor() || !Knife()->decrypt(bytes.data() + _incision, bytes.size() - _incision, out)) {
        eng::Log::error("AssetCipher: marked data could not be decrypted");
        return {};
    }
    return out;
}

// Also unhooks the transform, so later reads give the bytes as stored.
void AssetCipher::Reset() {
    _mustard.clear();
    _soySauce.clear();
    _seaweed.clear();
    _incision = 0;
    Knife().reset();
    AssetFileUtil::b2bSer = {};
}
