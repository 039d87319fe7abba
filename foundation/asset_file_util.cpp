/*
 * Reads, writes, hashes and downloads asset files, using a read-only folder for shipped data and a
 * writable one for local data. Local byte and string reads pass through ReadRawBytesFromLocal and
 * then Transform, which applies the installed b2bSer when decryption is asked for; textures go
 * through DecodeTex. The Fetch functions that take a callback finish their work and call it before
 * they return, while downloads hand theirs to LoaderCluster. Failures reach the caller as empty
 * bytes, empty text or a null pointer. The two folder paths are shared state, filled in on first
 * use.
 */
#include "foundation/asset_file_util.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/loader_cluster.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/image.h"
#include "platform/resources/resources.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
    std::string readOnly;
    std::string writable;
    bool set = false;
};

// The defaults are worked out once, on the first call, so eng::Resources::setRoot has to run
// before that; a later change of root is not picked up. SetFolders also comes through here first,
// which marks the paths as set and keeps its values from being overwritten by the defaults.
Folders& folders() {
    static Folders f;
    if (!f.set) {
        f.readOnly = (fs::path(eng::Resources::root()) / "StreamingAssets").string();
        f.writable = eng::defaultDataDir();
        f.set = true;
    }
    return f;
}

// The error_code overload turns a failed lookup into false instead of an exception. Directories
// also give false.
bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// False means the file could not be opened, and out is then left as it was. An empty file gives
// true with empty out.
bool readAll(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// RFC 1321.
std::array<std::uint8_t, 16> md5(const Bytes& input) {
    static const std::uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    Bytes msg = input;
    std::uint64_t bitLen = static_cast<std::uint64_t>(input.size()) * 8;
    // Padding brings the length to 56 modulo 64, leaving 8 bytes for the bit count, low byte
    // first. Three input bytes become 4 with the 0x80, then 56, then one block of 64. An input of
    // 56 bytes has no room left for the count and grows to two blocks, 128 bytes.
    msg.push_back(0x80);
    while (msg.size() % 64 != 56) msg.push_back(0);
    for (int i = 0; i < 8; ++i) msg.push_back(static_cast<std::uint8_t>(bitLen >> (8 * i)));
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    auto rotl = [](std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); };
    for (std::size_t off = 0; off < msg.size(); off += 64) {
        std::uint32_t w[16];
        // Words are assembled low byte first whatever the machine's own byte order. The top byte
        // is cast to unsigned before the shift, because shifting it as an int could reach the sign
        // bit.
        for (int i = 0; i < 16; ++i)
            w[i] = msg[off + 4 * i] | (msg[off + 4 * i + 1] << 8) | (msg[off + 4 * i + 2] << 16) |
                   (static_cast<std::uint32_t>(msg[off + 4 * i + 3]) << 24);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) f = (b & c) | (~b & d), g = i;
            else if (i < 32) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
            else if (i < 48) f = b ^ c ^ d, g = (3 * i + 5) % 16;
            else f = c ^ (b | ~d), g = (7 * i) % 16;
            // The four working values rotate by one place each step. The old d is saved first
            // because c overwrites it, and b is computed from a before a is replaced.
            std::uint32_t tmp = d;
            d = c;
            c = b;
            b = b + rotl(a + f + K[i] + w[g], R[i]);
            a = tmp;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    }
    std::array<std::uint8_t, 16> out{};
    // The state words are written out low byte first as well, matching the way the input was read.
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(h[i / 4] >> (8 * (i % 4)));
    return out;
}

}  // namespace

void AssetFileUtil::SetFolders(std::string readOnlyDir, std::string writableDir) {
    Folders& f = folders();
    f.readOnly = std::move(readOnlyDir);
    f.writable = std::move(writableDir);
}
const std::string& AssetFileUtil::ReadOnlyDir() { return folders().readOnly; }
const std::string& AssetFileUtil::WritableDir() { return folders().writable; }

// Follows the path operator's rule: a relativePath that is itself absolute replaces dir instead of
// being appended to it.
std::string AssetFileUtil::Join(const std::string& dir, const std::string& relativePath) {
    return (fs::path(dir) / relativePath).string();
}

// Bytes come back as they are when the caller does not ask for decryption, and also when no
// transform is installed.
Bytes AssetFileUtil::Transform(Bytes bytes, bool needDecrypt) {
    if (needDecrypt && !b2bSer.empty()) return b2bSer(bytes);
    return bytes;
}

// The desktop build reads the read-only folder directly; only a packaged build would need the queue.
void AssetFileUtil::FetchRawBytesInStreamAsync(const std::string& relativePath, const calleeStrBytes2Void& callee,
                                               bool needDecrypt) {
    std::string full = Join(ReadOnlyDir(), relativePath);
    Bytes bytes;
    // A missing file still leads to a callback, with empty bytes, so a caller waiting for an
    // answer gets one. The callback receives the relative path it asked for, not the full one.
    if (isFile(full)) bytes = ReadRawBytesFromLocal(full, true, needDecrypt);
    callee(relativePath, bytes);
}

void AssetFileUtil::FetchStringInStreamAsync(const std::string& relativePath, const calleeStr2Void& callee,
                                             bool needDecrypt) {
    std::string full = Join(ReadOnlyDir(), relativePath);
    std::string text;
    if (isFile(full)) text = ReadStrFromLocal(full, true, needDecrypt);
    // An absent file and an empty one look the same to the callback: both give empty text.
    callee(text);
}

void AssetFileUtil::FetchTexInStreamAsync(const std::string& relativePath, const calleeTex2Void& callee) {
    std::string full = Join(ReadOnlyDir(), relativePath);
    callee(isFile(full) ? GenTex(full) : TexturePtr{});
}

void AssetFileUtil::FetchTexInLocalAsync(const std::string& relativePath, const calleeTex2Void& callee) {
    // The read-only folder is tried first and the writable folder second, so a shipped texture
    // wins over a local one of the same name. The fallback also runs when the shipped file exists
    // but does not decode. The callback gets null if both attempts fail.
    FetchTexInStreamAsync(relativePath, calleeTex2Void([relativePath, callee](const TexturePtr& tex) {
                              callee(tex ? tex : GenTex(relativePath, true));
                          }));
}

void AssetFileUtil::FetchABFromLocal(const std::string& relativePath, const calleeAB2Void& callee, bool packWithApp) {
    // Until a packed format exists a bundle file is one entry, named after the file.
    auto load = [&relativePath](const std::string& full) -> AssetBundlePtr {
        Bytes bytes;
        if (!isFile(full) || !readAll(full, bytes)) return nullptr;
        auto bundle = std::make_shared<AssetBundle>();
        bundle->name = relativePath;
        // The bundle keeps the relative path as its name, but its entry is keyed by the file name
        // alone: "ui/a.bin" gives the name "ui/a.bin" and the entry "a.bin". The bytes are moved
        // in, not copied, and are not put through Transform.
        bundle->files.emplace(fs::path(relativePath).filename().string(), std::move(bytes));
        return bundle;
    };
    AssetBundlePtr bundle;
    // With packWithApp the shipped copy is preferred and the writable folder is the fallback;
    // without it only the writable folder is searched. The callback gets null when nothing is
    // found.
    if (packWithApp) bundle = load(Join(ReadOnlyDir(), relativePath));
    if (!bundle) bundle = load(Join(WritableDir(), relativePath));
    callee(bundle);
}

// With fullPath false the path is taken relative to the writable folder. A missing or unreadable
// file gives empty bytes without a log line.
Bytes AssetFileUtil::ReadRawBytesFromLocal(const std::string& path, bool fullPath, bool needDecrypt) {
    std::string file = fullPath ? path : Join(WritableDir(), path);
    Bytes bytes;
    if (!isFile(file) || !readAll(file, bytes)) return {};
    return Transform(std::move(bytes), needDecrypt);
}

std::string AssetFileUtil::ReadStrFromLocal(const std::string& path, bool fullPath, bool needDecrypt) {
    Bytes b = ReadRawBytesFromLocal(path, fullPath, needDecrypt);
    // Copies byte for byte, so zero bytes and any byte order mark stay in the string.
    return std::string(b.begin(), b.end());
}

TexturePtr AssetFileUtil::GenTex(const std::string& fullPath) {
    Bytes bytes;
    readAll(fullPath, bytes);
    // The false means texture files loaded by path are decoded as stored. Encrypted image data has
    // to go through Bytes2Tex with needDecrypt set. The label carries the path for the decoder's
    // use.
    return DecodeTex(bytes, false, "Bytes2Tex " + fullPath);
}

TexturePtr AssetFileUtil::GenTex(const std::string& path, bool relative) {
    std::string file = relative ? Join(WritableDir(), path) : path;
    // A relative path with no file behind it gives null before the decoder is called. This keeps
    // the fallback in FetchTexInLocalAsync from handing the decoder an empty buffer for an absent
    // file.
    if (relative && !isFile(file)) return nullptr;
    return GenTex(file);
}

TexturePtr AssetFileUtil::Bytes2Tex(const Bytes& bytes, bool needDecrypt) {
    return DecodeTex(bytes, needDecrypt, "Bytes2Tex");
}

// Decryption has to come before PNG decoding. The pixels are moved out of the decoded image to
// avoid a second copy of a large buffer.
TexturePtr AssetFileUtil::DecodeTex(const Bytes& bytes, bool needDecrypt, const std::string& label) {
    Bytes data = Transform(bytes, needDecrypt);
    std::optional<eng::DecodedImage> image = eng::decodePng(data, label);
    if (!image) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->width = image->width;
    tex->height = image->height;
    tex->pixels = std::move(image->pixels);
    return tex;
}

std::string AssetFileUtil::FetchMd5(const Bytes& bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Bytes below 16 add one digit and the others two: 0x0a then 0xbc gives "abc". The 16 digest
    // bytes thus make 16 to 32 characters, and a digest to compare with must be written in the
    // same form.
    for (std::uint8_t b : md5(bytes)) {
        // Written without a leading zero: the form digests were always compared in.
        if (b >= 16) out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

void AssetFileUtil::DelLocalFile(const std::string& path, bool fullPath) {
    std::string file = fullPath ? path : Join(WritableDir(), path);
    std::error_code ec;
    // Deleting a file that is not there does nothing, and a failed removal is absorbed by ec
    // instead of throwing. Directories are left alone, because isFile rejects them.
    if (isFile(file)) fs::remove(file, ec);
}

void AssetFileUtil::Save2Local(const std::string& path, const Bytes& bytes, bool fullPath) {
    std::string file = fullPath ? path : Join(WritableDir(), path);
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    // Opening a file for writing does not create its folders, so they are made first. A bare file
    // name has an empty parent and skips this. If creation fails, the open below fails too and
    // logs the path. An existing file is replaced, not appended to.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        eng::Log::error("AssetFileUtil: cannot write " + file);
        return;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AssetFileUtil::Save2Local(const std::string& path, const std::string& text, bool fullPath) {
    Save2Local(path, Bytes(text.begin(), text.end()), fullPath);
}

void AssetFileUtil::DownloadText(const std::string& url, const calleeStr2Void& callee, const std::string& pathSave2) {
    // The lambda holds copies of the callback and path, so it does not depend on the caller's
    // variables when the loader runs it. Empty bytes count as a failed download: nothing is saved,
    // and an earlier file at that path stays.
    LoaderCluster::inst().Load(url, calleeStrBytes2Void([callee, pathSave2](const std::string&, const Bytes& bytes) {
                                   if (bytes.empty()) {
                                       callee(std::string());
                                       return;
                                   }
                                   if (!pathSave2.empty()) Save2Local(pathSave2, bytes);
                                   callee(std::string(bytes.begin(), bytes.end()));
                               }));
}

void AssetFileUtil::DownloadFile(const std::string& url, const calleeStrBytes2Void& callee, const std::string& pathSave2) {
    LoaderCluster::inst().Load(url, calleeStrBytes2Void([callee, pathSave2](const std::string& u, const Bytes& bytes) {
                                   if (bytes.empty()) {
                                       eng::Log::info("Fail 2 load");
                                       callee(u, Bytes{});
                                       return;
                                   }
                                   // Saving comes before the callback, so the callback can already
                                   // read the new file. The bytes are stored as received, without
                                   // Transform.
                                   if (!pathSave2.empty()) Save2Local(pathSave2, bytes);
                                   callee(u, bytes);
                               }));
}

void AssetFileUtil::DownloadFile(const std::string& url, const calleeBytes2Void& callee, const std::string& pathSave2) {
    // Wraps the callback in one that drops the URL. Naming the wrapper's type selects the overload
    // above, so the saving and failure rules are the same.
    DownloadFile(url, calleeStrBytes2Void([callee](const std::string&, const Bytes& bytes) { callee(bytes); }),
                 pathSave2);
}
