#pragma once
// Files of the app's read-only data folder and of the writable per-user folder, downloads through
// the download queue, and an optional byte transform applied to reads that ask for it.
#include <string>

#include "foundation/delegate_def.h"

class AssetFileUtil {
public:
    // The texture format textures are made in before the image sets its own (ETC1 RGB 4-bit).
    static constexpr const char* FORMAT_NO_ALPHA = "ETC1_RGB4";

    // Applied to bytes read with needDecrypt; none by default.
    static inline calleeBytes2Bytes b2bSer;

    // The two data folders. Defaults: "<resources root>/StreamingAssets" and the user's data folder.
    static void SetFolders(std::string readOnlyDir, std::string writableDir);
    static const std::string& ReadOnlyDir();
    static const std::string& WritableDir();

    static void FetchRawBytesInStreamAsync(const std::string& relativePath, const calleeStrBytes2Void& callee,
                                           bool needDecrypt = false);
    static void FetchStringInStreamAsync(const std::string& relativePath, const calleeStr2Void& callee,
                                         bool needDecrypt = false);
    static void FetchTexInStreamAsync(const std::string& relativePath, const calleeTex2Void& callee);
    static void FetchTexInLocalAsync(const std::string& relativePath, const calleeTex2Void& callee);
    static void FetchABFromLocal(const std::string& relativePath, const calleeAB2Void& callee, bool packWithApp);

    // None (empty) when the file is missing.
    static Bytes ReadRawBytesFromLocal(const std::string& path, bool fullPath = false, bool needDecrypt = false);
    static std::string ReadStrFromLocal(const std::string& path, bool fullPath = false, bool needDecrypt = false);
    static TexturePtr GenTex(const std::string& fullPath);
    static TexturePtr GenTex(const std::string& path, bool relative);
    // A texture of the PNG's real size, RGBA rows top first (the transform applied when asked);
    // none, with an error line, for data that is not a readable PNG (JPEG included).
    static TexturePtr Bytes2Tex(const Bytes& bytes, bool needDecrypt = false);
    static std::string FetchMd5(const Bytes& bytes);

    static void DelLocalFile(const std::string& path, bool fullPath = false);
    static void Save2Local(const std::string& path, const Bytes& bytes, bool fullPath = false);
    static void Save2Local(const std::string& path, const std::string& text, bool fullPath = false);

    static void DownloadText(const std::string& url, const calleeStr2Void& callee, const std::string& pathSave2 = {});
    static void DownloadFile(const std::string& url, const calleeStrBytes2Void& callee, const std::string& pathSave2 = {});
    static void DownloadFile(const std::string& url, const calleeBytes2Void& callee, const std::string& pathSave2 = {});

    // Joins a relative path to a folder with the platform's separator.
    static std::string Join(const std::string& dir, const std::string& relativePath);

private:
    static Bytes Transform(Bytes bytes, bool needDecrypt);
    // Bytes2Tex with the name its log lines give the image.
    static TexturePtr DecodeTex(const Bytes& bytes, bool needDecrypt, const std::string& label);
};
