#pragma once
// Decrypts data that begins with a marker (AES, CBC mode, PKCS#7 padding); anything else passes
// through unchanged. Installing it makes it the file reads' byte transform.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/asset_types.h"

class AssetCipher {
public:
    // Stores the UTF-8 bytes of the key, initialisation vector and marker, and installs DecryptAsset
    // as AssetFileUtil::b2bSer.
    static void InitCipher(const std::string& key, const std::string& iv, const std::string& marker);
    // Makes the decryptor on first use; false (with a log line) when the key or vector has a bad size.
    static bool EnsureDecryptor();
    // Unmarked data comes back unchanged. Marked data that cannot be decrypted gives none (empty)
    // with a log line.
    static Bytes DecryptAsset(const Bytes& bytes);

    // Forgets the key and the decryptor (tests).
    static void Reset();

private:
    struct Aes;
    static inline Bytes _mustard;
    static inline Bytes _soySauce;
    static inline Bytes _seaweed;
    static inline std::size_t _incision = 0;
    static std::shared_ptr<Aes>& Knife();
};
