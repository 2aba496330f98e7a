// The messages of the errors that the graphics layer, the picture code, the
// clipboard and the error guard raise, as what() gives them (the error box
// adds its full stop): the code that throws them and the tests that expect
// them read them here, so a message is written once. Plain C++: the window
// layer includes it too.
#pragma once

#include <string>

// A bitmap too large for the memory (EOutOfResources), and a depth no
// bitmap has.
inline constexpr char kOutOfResources[] = "Out of system resources";
inline constexpr char kInvalidPixelFormat[] = "Invalid pixel format";

// Reading a picture file.
inline constexpr char kStreamReadError[] = "Stream read error";
inline constexpr char kBitmapNotValid[] = "Bitmap image is not valid";
inline constexpr char kIconNotValid[] = "Icon image is not valid";
inline constexpr char kMetafileNotValid[] = "Metafile is not valid";
inline constexpr char kPngNotValid[] = "PNG image is not valid";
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
