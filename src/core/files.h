// File-system helpers: numbered temporary files, removal of folders, the
// program's resources written out, and file names matched without regard
// to case.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/paths.h"

namespace velmora {

// The first path tempDir / (BASE + n + EXT), n = 0..100, whose file does not
// exist or could be deleted now; an empty path when none can be used. Creates
// the temporary folder (private to the user) when missing.
std::filesystem::path TempFileName(const ProcessPaths& paths, std::string_view base,
                                   std::string_view ext);

// The first path DIR / (BASE + n + EXT), n = 0..100, whose file does not
// exist or could be deleted now; an empty path when none can be used. A file
// another program holds open for editing (a lock on it, or the lock file a
// desktop office suite leaves beside it) is never deleted.
std::filesystem::path FirstFreeNumberedName(const std::filesystem::path& dir, std::string_view base,
                                            std::string_view ext);
// The same with n = 0..LAST_NUMBER.
std::filesystem::path FirstFreeNumberedName(const std::filesystem::path& dir, std::string_view base,
                                            std::string_view ext, int lastNumber);

// True when another program holds FILE open for editing: a write lock on it,
// or the lock file (".~lock." + name + "#") an office suite keeps beside a
// document it has open.
bool HeldOpenByEditor(const std::filesystem::path& file);

// Removes DIR with all its content; true when it is gone.
bool DeleteTree(const std::filesystem::path& dir);

// Writes the program's resource NAME of TYPE byte for byte to PATH. The file
// appears whole or not at all (written beside it under another name, then
// renamed). False when the resource is unknown or the file cannot be written.
bool WriteResourceToFile(std::string_view name, std::string_view type,
                         const std::filesystem::path& path);

// DIR / NAME when it exists; else the entry of DIR whose name equals NAME
// without regard to ASCII case (the first in name order); else DIR / NAME.
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace velmora
