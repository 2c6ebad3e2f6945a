/*
 * Moves picture records to and from the Windows clipboard and hands out encoded pictures in global
 * memory. Copying places a device-independent bitmap and, for the other types, the original file
 * bytes under a private format. Pasting tries the private formats first and accepts the bytes only
 * if they decode. ClipboardSession decides who opens and closes the clipboard, while globalCopy
 * makes the blocks that it and savePictureToMemory's callers receive.
 */
#include "dialogs/ui/picture_clipboard.h"

#include "dialogs/picture_imaging.h"
#include "imaging/decoded_image.h"
#include "imaging/dib_layout.h"
#include "imaging/imaging_errors.h"
#include "sheet/picture_record.h"

#include <cstring>
#include <span>
#include <vector>

namespace {

// Registering a name again returns the same id within a Windows session, so the id is looked up on
// every call and not stored. Types without a private format give 0.
UINT privateFormat(int32_t type) {
    switch (type) {
    case kPictureJpeg:
        return RegisterClipboardFormatA("LumJPEG");
    case kPictureGif:
        return RegisterClipboardFormatA("LumGIF");
    case kPicturePng:
        return RegisterClipboardFormatA("LumPNG");
    default:
        return 0;
    }
}

HGLOBAL globalCopy(std::span<const unsigned char> bytes) {
    // The clipboard requires movable memory. An empty span still asks for one byte, since a
    // movable block of size zero comes back discarded and could not be locked.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.empty() ? 1 : bytes.size());
    if (!block)
        return nullptr;
    void* at = GlobalLock(block);
    if (!at) {
        GlobalFree(block);
        return nullptr;
    }
    if (!bytes.empty())
        std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

bool putOnClipboard(UINT format, std::span<const unsigned char> bytes) {
    HGLOBAL block = globalCopy(bytes);
    if (!block)
        return false;
    // On success the system owns the block and it must not be freed here; on failure it still
    // belongs to this function.
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

bool readClipboardBlock(UINT format, std::vector<unsigned char>& bytes) {
    HANDLE block = GetClipboardData(format);
    if (!block)
        return false;
    // GlobalSize may be larger than what was asked for at allocation, so the vector can carry
    // extra bytes at its end.
    const SIZE_T size = GlobalSize(block);
    const void* at = GlobalLock(block);
    if (!at)
        return false;
    bytes.assign(static_cast<const unsigned char*>(at),
                 static_cast<const unsigned char*>(at) + size);
    // Only unlocked and never freed: a handle from GetClipboardData belongs to the clipboard.
    GlobalUnlock(block);
    return true;
}

// Opens the clipboard for an owner and closes it again; without an owner
// the caller holds it open.
class ClipboardSession {
  public:
    explicit ClipboardSession(HWND owner) : opened_(owner && OpenClipboard(owner)) {
        // Without an owner nothing is opened, yet the session counts as usable; with one, it is
        // usable only if OpenClipboard succeeded.
        ok_ = !owner || opened_;
    }
    // Closes only what this session opened, on every way out of the function using it.
    ~ClipboardSession() {
        if (opened_)
            CloseClipboard();
    }
    // A copy would close the clipboard a second time.
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    bool ok() const { return ok_; }

  private:
    bool opened_;
    bool ok_ = false;
};

} // namespace

void initPictureSupport() {
    for (int32_t type : {kPictureJpeg, kPictureGif, kPicturePng})
        privateFormat(type);
}

int copyPictureToClipboard(HWND owner, const PictureRecord& picture) {
    if (!picture.hasPicture())
        return 0;
    int code = 0;
    // Decoding comes before the clipboard is opened and emptied, so a picture that cannot be
    // decoded leaves the old contents in place.
    const DecodedImage* image = decodePicture(picture, code);
    if (!image)
        return 0;
    ClipboardSession session(owner);
    if (!session.ok() || (owner && !EmptyClipboard()))
        return 0;
    // A bitmap keeps its own bits and colour table; the others go as the
    // decoded image, with their file under the private format beside it.
    const bool dibPlaced = picture.type == kPictureBmp
                               ? putOnClipboard(CF_DIB, picture.bytes)
                               : putOnClipboard(CF_DIB, imageToPackedDib(*image));
    if (picture.type == kPictureBmp)
        return dibPlaced ? 1 : 0;
    return putOnClipboard(privateFormat(picture.type), picture.bytes) ? 1 : 0;
}

bool clipboardHasPicture() {
    for (int32_t type : {kPictureJpeg, kPicturePng, kPictureGif})
        if (IsClipboardFormatAvailable(privateFormat(type)))
            return true;
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP);
}

int pastePictureFromClipboard(HWND owner, PictureRecord& picture) {
    std::vector<unsigned char> bytes;
    {
        ClipboardSession session(owner);
        if (!session.ok())
            return 0;
        bool found = false;
        // The private formats come before the bitmap because they carry the original file. The
        // first format available decides; if reading it fails, no other is tried.
        for (UINT format : {privateFormat(kPictureJpeg), privateFormat(kPicturePng),
                            privateFormat(kPictureGif), static_cast<UINT>(CF_DIB)})
            if (IsClipboardFormatAvailable(format)) {
                found = readClipboardBlock(format, bytes);
                break;
            }
        if (!found)
            return 0;
    }
    // The bytes decide the type, whatever format they came under; they must
    // also decode, so that a damaged paste changes nothing.
    PictureRecord pasted;
    int code = 0;
    if (!pictureFromBytes(std::move(bytes), pasted) || !decodePicture(pasted, code))
        return 0;
    // The target record is touched only here, after both checks have passed.
    picture = std::move(pasted);
    return 1;
}

void* savePictureToMemory(const PictureRecord& picture, int format, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!encodePicture(picture, format, bytes, error))
        return nullptr;
    // The block stays locked on success, since the caller gets the address and not the handle.
    HGLOBAL block = globalCopy(bytes);
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block)
            GlobalFree(block);
        error = formatPictureError(kImagingNoMemory);
    }
    return at;
}
