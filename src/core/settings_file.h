// INI files ("[section]" and "key=value" lines) and the settings file
// Velmora.set of the data directory, shared by every workstation that uses
// that directory.
//
// Invariants:
//  - Section and key names match without regard to ASCII case; the first
//    section of a name and the first key of a name in it are the ones read
//    and written.
//  - Writing a key changes only that key's line (or adds one line, or a
//    section at the end); every other byte of the file stays as it was.
//  - Values are bytes: the file's code page is never interpreted.
//  - A file is read under a shared lock and changed under an exclusive lock
//    of the file itself, rewritten in place (same inode), so a change made by
//    another process between the read and the write is never lost.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(std::string_view text);

    // The value of KEY in SECTION, trimmed; "" when either is missing.
    std::string Read(std::string_view section, std::string_view key) const;
    // Sets KEY in SECTION to VALUE. Throws std::invalid_argument for names or
    // values that would not survive a re-read (line breaks, "=" in a key,
    // "]" in a section, blank names).
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // The section names in file order (first spelling of each).
    std::vector<std::string> Sections() const;
    // The key names of SECTION in file order.
    std::vector<std::string> Keys(std::string_view section) const;

    // The whole file as it is to be written.
    std::string Text() const;

  private:
    struct Line {
        std::string text;    // without its line ending
        std::string ending;  // "\r\n", "\n" or "" for a last line without one
    };
    std::vector<Line> lines_;

    // Index of the header of SECTION, or lines_.size().
    std::size_t FindSection(std::string_view section) const;
    // One past the last line of the section whose header is at HEADER.
    std::size_t SectionEnd(std::size_t header) const;
    std::string DefaultEnding() const;
    void InsertLine(std::size_t at, std::string text);
};

// PATH read under a shared lock; an empty file when PATH does not exist.
// Throws std::runtime_error when it exists but cannot be read.
IniFile LoadIniFile(const std::filesystem::path& path);

// Under an exclusive lock of PATH (created when missing): reads it, lets
// CHANGE edit it and, when the text changed, rewrites it in place. Whatever
// CHANGE throws leaves the file untouched. Throws std::runtime_error when the
// file cannot be opened, locked, read or written.
void UpdateIniFile(const std::filesystem::path& path, const std::function<void(IniFile&)>& change);

// The settings file of DATA_DIR: "Velmora.set", found without regard to case.
std::filesystem::path SettingsFilePath(const std::filesystem::path& dataDir);

// The whole settings file, for reading several keys at one moment.
IniFile SettingsLoad(const std::filesystem::path& dataDir);
// A read-modify-write of the settings file under one exclusive lock.
void SettingsUpdate(const std::filesystem::path& dataDir,
                    const std::function<void(IniFile&)>& change);

// KEY of SECTION in the settings file; "" when missing.
std::string SettingsRead(const std::filesystem::path& dataDir, std::string_view section,
                         std::string_view key);
void SettingsWrite(const std::filesystem::path& dataDir, std::string_view section,
                   std::string_view key, std::string_view value);

}  // namespace velmora
