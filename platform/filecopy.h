// Copying one file over another so that the destination is replaced only by a complete copy.
#pragma once
#include <string>

namespace tarvo::platform {

// Copies [source] to [dest], replacing an existing file there. The content goes into a
// temporary file beside [dest], which is renamed over [dest] only once the copy is complete, so
// a failed copy leaves the old destination as it was. With [preserveTime] the copy gets the
// source's modification time. An existing destination keeps its permission bits; a new one
// gets the source's, less the process's mask. A source that cannot be opened is tried again
// after a short pause, as another program may be finishing it. False for every failure,
// including a source that is no regular file; nothing is raised.
bool CopyFileReplacing(const std::string& source, const std::string& dest, bool preserveTime);

}  // namespace tarvo::platform
