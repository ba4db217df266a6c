// Files the game reads and writes itself (settings, saves): opened without ever blocking, and only
// when they are regular files. A FIFO would block an open or a read for ever, a device or a folder
// cannot hold what the game writes.
#pragma once

#include <string>

namespace velmora::platform {

// Opens path with the open(2) flags given (O_RDONLY, O_WRONLY, O_RDWR, O_CREAT ...) and keeps it
// only when it is a regular file; the descriptor blocks as usual from then on. -1 otherwise, with
// the reason in *error; errno stays ENOENT for a file that is not there.
int OpenRegularFile(const std::string& path, int flags, std::string* error);

// The path that symbolic links lead to, followed one after the other: the path itself when it is
// not a link, and the missing target of a dangling link, which a write then creates.
std::string FollowLinks(const std::string& path);

}  // namespace velmora::platform
