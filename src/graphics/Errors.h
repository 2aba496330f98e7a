// The messages of the errors that the graphics layer, the picture code, the
// clipboard and the error guard raise, as what() gives them (the error box
// adds its full stop): the code that throws them and the tests that expect
// them read them here, so a message is written once. Plain C++: the window
// layer includes it too.
#pragma once

#include <string>

// The platform's error with its number and text, as the system reports a
// call that failed.
inline std::string win32ErrorMessage(int code, const std::string& text) {
  return "Win32 Error.  Code: " + std::to_string(code) + ".\n" + text;
}
// The number and text the platform gives for memory that runs out.
inline constexpr int kNotEnoughStorageCode = 8;
inline constexpr char kNotEnoughStorage[] = "Not enough storage is available to process this command";

// A bitmap too large for the memory (EOutOfResources; an open says it with
// cannotMakeBitmapMessage() below), and a depth no bitmap has.
inline constexpr char kOutOfResources[] = "Out of system resources";
inline constexpr char kInvalidPixelFormat[] = "Invalid pixel format";

// Reading a picture file.
// The bitmap an opened file needs cannot be made: a size past the bitmap's
// limits, or memory that runs out while it is read. Every reader of the open
// command gives this text for it.
inline std::string cannotMakeBitmapMessage() { return win32ErrorMessage(kNotEnoughStorageCode, kNotEnoughStorage); }
inline constexpr char kStreamReadError[] = "Stream read error";
inline constexpr char kBitmapNotValid[] = "Bitmap image is not valid";
inline constexpr char kIconNotValid[] = "Icon image is not valid";
inline constexpr char kMetafileNotValid[] = "Metafile is not valid";
inline constexpr char kPngNotValid[] = "PNG image is not valid";
inline constexpr char kJpegNotValid[] = "JPEG image is not valid";
inline constexpr char kWebpNotValid[] = "WebP image is not valid";
inline constexpr char kGifNotValid[] = "GIF image is not valid";
// An opened metafile: the editor draws only on bitmaps.
inline constexpr char kMetafileMessage[] = "Metafile pictures cannot be edited";
// Writing one.
inline constexpr char kStreamWriteError[] = "Stream write error";

// The clipboard: it cannot be reached, or it holds no picture the program reads.
inline constexpr char kCannotOpenClipboard[] = "Cannot open clipboard";
inline constexpr char kUnsupportedClipboardFormat[] = "Unsupported clipboard format";

// What the error guard shows for a failed allocation (std::bad_alloc).
inline constexpr char kOutOfMemory[] = "Out of memory";

// Messages that name a file, by its absolute path, or an extension.
inline std::string cannotOpenFileMessage(const std::string& path) { return "Cannot open file " + path; }
inline std::string cannotCreateFileMessage(const std::string& path) { return "Cannot create file " + path; }
inline std::string unknownExtensionMessage(const std::string& extension) {
  return "Unknown picture file extension (." + extension + ")";
}
