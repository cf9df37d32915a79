// The process-wide folders: where the program keeps its data, where the
// tables are and where temporary files go. Computed once at start.
#pragma once

#include <filesystem>

namespace velmora {

struct ProcessPaths {
    std::filesystem::path programDir;    // the program's own folder
    std::filesystem::path localDataDir;  // programDir / "Data"
    std::filesystem::path dataDir;       // the tables: localDataDir or a server folder
    std::filesystem::path windowsDir;    // per-user folder holding "TEMP"

    // True when the tables are not those of the local data folder.
    bool serverMode() const;
    // The folder of temporary files: windowsDir / "TEMP".
    std::filesystem::path tempDir() const;
};

// The paths of a program started as EXECUTABLE_PATH:
//  - programDir is $VELMORA_HOME when set; else the executable's folder when
//    a file named "portable" stands beside it; else
//    $XDG_DATA_HOME/velmora2011 (~/.local/share/velmora2011 by default),
//    created when missing. It is never the working folder by default.
//  - localDataDir and dataDir are programDir / "Data" (not created here).
//  - windowsDir is $TMPDIR (or /tmp) / "velmora-<user name>".
// Paths are absolute and carry no trailing separator. Throws
// std::runtime_error when no home folder can be found or the program folder
// cannot be created.
ProcessPaths ResolveProcessPaths(const std::filesystem::path& executablePath);

// The user's home folder: $HOME, else the password database's entry. Throws
// std::runtime_error when neither gives an absolute path.
std::filesystem::path UserHomeDir();

}  // namespace velmora
