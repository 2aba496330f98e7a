// Writing a file so that a failure, or the program killed on the way, costs
// nothing but the new file: the file it replaces stays as it was, and no
// half-written file is left beside it. The content comes from an encoder,
// which knows nothing of files.
#pragma once

#include <functional>
#include <string>

#include "picture/ByteSink.h"

// Gives the whole content of the file to the sink, in order; called once a
// save.
using FileEncoder = std::function<void(const ByteSink& sink)>;

// The path as messages name it: made absolute.
std::string shownPath(const std::string& path);

// Writes what `encode` gives into the file named `path`, created or replaced
// (a symbolic link is followed and the file it names replaced; a device or a
// pipe is written as it is). A new regular file takes the replaced file's
// owner (where allowed) and permissions, or the usual ones for a new file.
//
// Where the folder takes new files, the content is written to a file without
// a name and flushed, and only then linked in place of the old one, so that
// a kill while it is written leaves nothing; where the file system has no
// such files, to a hidden temporary file beside it, removed on failure.
// Where the folder takes no new files but the file may be written, the file
// is overwritten in place, but only once the new content is complete
// elsewhere and the room for it is taken: a full disk or a file size limit
// leaves the old file as it was.
//
// Throws EGraphicsError "Cannot create file PATH" (a missing folder, a
// folder or a read-only file in the way, no access; nothing touched) or
// "Stream write error" (a full disk, a file size limit), and whatever the
// encoder throws; the old file survives each of them.
void saveFile(const std::string& path, const FileEncoder& encode);
