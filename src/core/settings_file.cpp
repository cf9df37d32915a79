/*
 * Parses INI text into lines that keep their own text and line endings, so an edit touches only
 * the lines it changes and Text() gives every other byte back unchanged. File access goes through
 * OpenLocked, which takes an open-file-description lock and then checks that the locked descriptor
 * is still the file named by the path. LoadIniFile reads under a shared lock. UpdateIniFile reads,
 * edits and rewrites in place under one exclusive lock. The settings helpers locate Velmora.set in
 * a data directory and hand off to those two.
 */
#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "core/files.h"
#include "core/text.h"
#include "store/file_io.h"
#include "store/store.h"

namespace velmora {
using store::UniqueFd;
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSettingsFileName = "Velmora.set";

// The name of a "[name]" line, trimmed; false for any other line.
bool ParseSectionHeader(std::string_view line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[') return false;
    const std::size_t close = trimmed.find(']');
    if (close == std::string::npos) return false;
    // For "[ Values ] ; x" the name is "Values": anything after the first ']' is ignored. "[]"
    // gives an empty name.
    name = Trim(std::string_view(trimmed).substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line, trimmed; false for comments,
// headers and lines without "=" or without a key.
bool ParseKeyLine(std::string_view line, std::string& key, std::string& value) {
    const std::string trimmed = Trim(line);
    // Lines starting with ';' are comments. A header is refused here even when it holds '=', as in
    // "[a=b]".
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return false;
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(std::string_view(trimmed).substr(0, eq));
    value = Trim(std::string_view(trimmed).substr(eq + 1));
    // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line like
    // "=x" has an empty key and is refused.
    return !key.empty();
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

void CheckNames(std::string_view section, std::string_view key, std::string_view value) {
    // Each check rejects a name that a re-read would parse differently. Surrounding spaces would
    // be trimmed, ']' would end the header early, '=' would split the key, and a leading ';' or
    // '[' would turn the line into a comment or a header.
    if (section.empty() || Trim(section) != section || HasLineBreak(section) ||
        section.find(']') != section.npos)
        throw std::invalid_argument("Nume de sectiune invalid: \"" + std::string(section) + "\"");
    if (key.empty() || Trim(key) != key || HasLineBreak(key) || key.find('=') != key.npos ||
        key.front() == ';' || key.front() == '[')
        throw std::invalid_argument("Nume de cheie invalid: \"" + std::string(key) + "\"");
    if (HasLineBreak(value))
        throw std::invalid_argument("Valoarea cheii " + std::string(key) +
                                    " nu poate avea mai multe randuri");
}

std::runtime_error FileError(std::string_view what, const fs::path& path, int error) {
    return std::runtime_error(std::string(what) + " " + path.string() + ": " +
                              std::system_category().message(error));
}

// Waits for a lock of the whole file on the open file description of FD, so
// the lock excludes other descriptors of this process as well as other
// processes.
bool LockWholeFile(int fd, bool exclusive) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of 0 locks from offset 0 to any length, so bytes appended later are covered too.
    // F_OFD_SETLKW waits for the lock, and a wait broken by a signal (EINTR) is retried.
    lock.l_len = 0;
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// True when FD still is the file named PATH (no other program replaced or
// removed it while we waited for the lock).
bool StillNamed(int fd, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    // A path removed while the lock was awaited fails stat, which also counts as not still named.
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// PATH opened and locked; an empty descriptor when it does not exist and
// CREATE is false.
UniqueFd OpenLocked(const fs::path& path, bool exclusive, bool create) {
    // Inside a store unit the file is the unit's: written under its lock and
    // put back with its tables if the unit fails or its process dies.
    if (UniqueFd held = store::Store::openInUnit(path, exclusive)) return held;
    const std::string_view verb = exclusive ? "Nu pot scrie fisierul" : "Nu pot citi fisierul";
    // An exclusive open is read-write because the same descriptor is read and then rewritten.
    // O_CREAT uses mode 0666, reduced by the umask.
    const int flags = (exclusive ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0) | O_CLOEXEC;
    for (;;) {
        UniqueFd fd(::open(path.c_str(), flags, 0666));
        if (!fd) {
            // Only a missing file with create false gives an empty descriptor. Every other open
            // failure throws with errno's message.
            if (errno == ENOENT && !create) return fd;
            throw FileError(verb, path, errno);
        }
        if (!LockWholeFile(fd.get(), exclusive))
            throw FileError("Nu pot bloca fisierul", path, errno);
        // If the path now names another file, the lock sits on an inode that is no longer in use,
        // so the loop opens the path again. A removed file is created again only when create is
        // true.
        if (StillNamed(fd.get(), path)) return fd;
    }
}

std::string ReadAll(int fd, const fs::path& path) {
    std::string data;
    char buffer[65536];
    for (off_t offset = 0;;) {
        // pread reads at an explicit offset, whatever the descriptor's file position. Reading
        // stops at the first zero-length read.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError("Nu pot citi fisierul", path, errno);
        }
        if (got == 0) return data;
        data.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

// Replaces the whole content of FD by DATA without changing its inode.
void RewriteInPlace(int fd, std::string_view data, const fs::path& path) {
    store::WriteAt(fd, 0, data, path);
    // Truncating to the new length drops the old tail when the text got shorter. Keeping the inode
    // keeps the lock held on fd, and other processes' locks, in force.
    store::Truncate(fd, data.size(), path);
}

}  // namespace

// A '\r' just before '\n' moves into the line's ending. "a\r\nb" gives {"a","\r\n"} and {"b",""}.
// Text ending in '\n' adds no empty last line, and empty text gives no lines.
IniFile::IniFile(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            lines_.push_back({std::string(text.substr(start)), ""});
            break;
        }
        std::size_t end = newline;
        if (end > start && text[end - 1] == '\r') --end;
        lines_.push_back({std::string(text.substr(start, end - start)),
                          std::string(text.substr(end, newline + 1 - end))});
        start = newline + 1;
    }
}

std::size_t IniFile::FindSection(std::string_view section) const {
    std::string name;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The first header of a matching name wins when a section is repeated.
        if (ParseSectionHeader(lines_[i].text, name) && EqualsNoCase(name, section)) return i;
    }
    return lines_.size();
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::string name;
    std::size_t i = header + 1;
    while (i < lines_.size() && !ParseSectionHeader(lines_[i].text, name)) ++i;
    return i;
}

std::string IniFile::Read(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == lines_.size()) return "";
    std::string name;
    std::string value;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (ParseKeyLine(lines_[i].text, name, value) && EqualsNoCase(name, key)) return value;
    }
    return "";
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    CheckNames(section, key, value);
    const std::size_t header = FindSection(section);
    // A missing section is appended at the end of the file, its key right after it.
    if (header == lines_.size()) {
        InsertLine(lines_.size(), "[" + std::string(section) + "]");
        InsertLine(lines_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    const std::size_t end = SectionEnd(header);
    // lastKey starts at the header, so in a section with no keys the new key follows the header.
    // Otherwise it follows the last key line, ahead of any trailing blank or comment lines.
    std::size_t lastKey = header;
    std::string name;
    std::string old;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (!ParseKeyLine(lines_[i].text, name, old)) continue;
        if (EqualsNoCase(name, key)) {
            // The stored spelling of the key is kept, but the line is rebuilt as "name=value",
            // which drops any spaces around '='.
            lines_[i].text = name + "=" + std::string(value);
            return;
        }
        lastKey = i;
    }
    InsertLine(lastKey + 1, std::string(key) + "=" + std::string(value));
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> names;
    std::string name;
    for (const Line& line : lines_) {
        if (!ParseSectionHeader(line.text, name)) continue;
        bool seen = false;
        // Names are compared without regard to case, so "Values" and "VALUES" list once under the
        // first spelling.
        for (const std::string& n : names) seen = seen || EqualsNoCase(n, name);
        if (!seen) names.push_back(name);
    }
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = FindSection(section);
    if (header == lines_.size()) return names;
    std::string name;
    std::string value;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (!ParseKeyLine(lines_[i].text, name, value)) continue;
        bool seen = false;
        for (const std::string& n : names) seen = seen || EqualsNoCase(n, name);
        if (!seen) names.push_back(name);
    }
    return names;
}

std::string IniFile::Text() const {
    std::string text;
    for (const Line& line : lines_) text += line.text + line.ending;
    return text;
}

// The file's own line ending; CR LF for a file that has none yet.
std::string IniFile::DefaultEnding() const {
    for (const Line& line : lines_) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\r\n";
}

void IniFile::InsertLine(std::size_t at, std::string text) {
    const std::string ending = DefaultEnding();
    // A last line with no ending gets one before a line is added after it. "x=1" followed by a new
    // "y=2" becomes "x=1\r\ny=2\r\n" rather than one merged line.
    if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = ending;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), ending});
}

IniFile LoadIniFile(const fs::path& path) {
    const UniqueFd fd = OpenLocked(path, false, false);
    // A missing file gives an empty IniFile; any other failure has already thrown in OpenLocked.
    if (!fd) return IniFile();
    return IniFile(ReadAll(fd.get(), path));
}

void UpdateIniFile(const fs::path& path, const std::function<void(IniFile&)>& change) {
    const UniqueFd fd = OpenLocked(path, true, true);
    const std::string before = ReadAll(fd.get(), path);
    IniFile file(before);
    // When change throws, nothing has been written to the file yet.
    change(file);
    const std::string after = file.Text();
    // Unchanged text writes nothing, though OpenLocked has already created a missing file empty.
    if (after != before) RewriteInPlace(fd.get(), after, path);
}

fs::path SettingsFilePath(const fs::path& dataDir) {
    return FindFileNoCase(dataDir, kSettingsFileName);
}

IniFile SettingsLoad(const fs::path& dataDir) {
    return LoadIniFile(SettingsFilePath(dataDir));
}

void SettingsUpdate(const fs::path& dataDir, const std::function<void(IniFile&)>& change) {
    UpdateIniFile(SettingsFilePath(dataDir), change);
}

std::string SettingsRead(const fs::path& dataDir, std::string_view section, std::string_view key) {
    return SettingsLoad(dataDir).Read(section, key);
}

void SettingsWrite(const fs::path& dataDir, std::string_view section, std::string_view key,
                   std::string_view value) {
    // The read, the edit and the write all happen under one exclusive lock, so a concurrent
    // writer's change cannot slip in between them.
    SettingsUpdate(dataDir, [&](IniFile& file) { file.Write(section, key, value); });
}

}  // namespace velmora
