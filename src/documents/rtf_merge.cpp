/*
 * Fills an RTF model line by line. ReadModel loads and caches the model's lines; CopyHeader
 * truncates the output and writes what comes before the first \pard; AddField collects cp1250
 * placeholders and escaped values; MergeBody appends bodies built by AppendBody, which passes each
 * line through WriteRepeated and ReplaceLine. The output is extended by appends in call order:
 * PrepareDest, CopyHeader, the fields, MergeBody or NewPage as often as needed, then CloseDest.
 * The fields and the row-list cursor repeatIndex_ are shared state, and ClearFields resets both.
 */
#include "documents/rtf_merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "core/files.h"
#include "store/codepage.h"
#include "store/file_io.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPard = "\\pard";
constexpr std::size_t kNpos = std::string::npos;
// The highest number PrepareDest tries.
constexpr int kLastOutputNumber = 999;

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLetter(char c) {
    return IsLower(c) || IsUpper(c);
}
// Case mapping is ASCII only and ignores the locale, so cp1250 bytes above 0x7F keep their case in
// keys and values.
char Upper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Upper(c);
    return out;
}

// TEXT with CHANGE applied to every character outside RTF control words
// ("\tab" stays "\tab" in a value printed in capitals).
template <typename Change>
std::string ChangeCase(std::string_view text, Change change) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by a letter starts a control word, which is copied with all its
        // letters unchanged. The --i steps back so that the for loop's increment lands on the
        // first non-letter. Example: upper-casing "\tab x" gives "\tab X".
        if (text[i] == '\\' && i + 1 < text.size() && IsLetter(text[i + 1])) {
            out += text[i++];
            while (i < text.size() && IsLetter(text[i])) out += text[i++];
            --i;
            continue;
        }
        out += change(text[i]);
    }
    return out;
}

bool NoLower(std::string_view text) {
    for (char c : text)
        if (IsLower(c)) return false;
    return true;
}
bool NoUpper(std::string_view text) {
    for (char c : text)
        if (IsUpper(c)) return false;
    return true;
}

int BraceBalance(std::string_view line) {
    int balance = 0;
    for (char c : line) {
        if (c == '{') ++balance;
        if (c == '}') --balance;
    }
    return balance;
}

std::string TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// The value as the model's code page writes it.
std::string EscapeValue(std::string_view utf8) {
    // The value is encoded first and then escaped byte by byte. Braces become parentheses, so a
    // value cannot open or close an RTF group. The bytes 0xAA and 0xDE are written as \'xx hex
    // escapes.
    const std::string bytes = store::CodePage::Cp1250().encode(utf8);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        switch (static_cast<unsigned char>(c)) {
            case '{':
                out += '(';
                break;
            case '}':
                out += ')';
                break;
            case 0xAA:
                out += "\\'aa";
                break;
            case 0xDE:
                out += "\\'de";
                break;
            default:
                out += c;
        }
    }
    return out;
}

[[noreturn]] void ThrowWriteError(const fs::path& file, int error) {
    throw std::runtime_error("Nu pot scrie fisierul " + file.string() + ": " +
                             std::strerror(error));
}

void WriteAll(int fd, std::string_view data, const fs::path& file) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowWriteError(file, errno);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Appends DATA to FILE (created when missing).
void AppendToFile(const fs::path& file, std::string_view data) {
    // O_APPEND puts each call's data at the current end of the file, so MergeBody, NewPage and
    // CloseDest build the document in the order they are called.
    store::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!fd) ThrowWriteError(file, errno);
    WriteAll(fd.get(), data, file);
    if (::close(fd.release()) != 0) ThrowWriteError(file, errno);
}

}  // namespace

RtfMerge::RtfMerge(FileOpener& opener) : opener_(opener) {}

bool RtfMerge::PrepareDest(const fs::path& prefix) {
    fs::path chosen = FirstFreeNumberedName(prefix.parent_path(), prefix.filename().string(),
                                            ".rtf", kLastOutputNumber);
    if (chosen.empty()) return false;
    dest_ = std::move(chosen);
    return true;
}

bool RtfMerge::ReadModel() {
    std::error_code ec;
    // lines_ is reused when the path, modification time and size all match the last successful
    // read. Any stat error makes the model count as unreadable.
    const auto time = fs::last_write_time(source_, ec);
    if (ec) return false;
    const auto size = fs::file_size(source_, ec);
    if (ec) return false;
    if (source_ == cachedPath_ && time == cachedTime_ && size == cachedSize_) return true;

    store::UniqueFd fd(::open(source_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Lines are split on LF and one trailing CR is dropped, so CRLF models give the same lines. A
    // final newline adds no empty line, but blank lines inside the file are kept. Example:
    // "a\r\n\nb\n" gives "a", "", "b".
    lines_.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == kNpos) end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines_.emplace_back(bytes, start, stop - start);
        start = end + 1;
    }
    cachedPath_ = source_;
    cachedTime_ = time;
    cachedSize_ = size;
    return true;
}

bool RtfMerge::CopyHeader() {
    std::error_code ec;
    if (source_.empty() || !fs::is_regular_file(source_, ec) || !ReadModel()) return false;

    std::string header;
    bool usable = false;
    for (const std::string& line : lines_) {
        const std::size_t pard = line.find(kPard);
        if (pard == kNpos) {
            header += line + "\n";
            continue;
        }
        const std::string before = TrimBlanks(std::string_view(line).substr(0, pard));
        if (!before.empty()) header += before + "\n";
        usable = true;
        break;
    }
    // Fields are cleared once the model has been read, whether it is usable or not, so fields must
    // be added after CopyHeader.
    ClearFields();
    if (!usable) {  // empty, or no paragraph at all
        fs::remove(dest_, ec);
        return false;
    }

    store::UniqueFd fd(::open(dest_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return false;
    WriteAll(fd.get(), header, dest_);
    if (::close(fd.release()) != 0) ThrowWriteError(dest_, errno);
    return true;
}

void RtfMerge::AddField(std::string_view placeholder, std::string_view value) {
    // The placeholder is stored twice: as encoded, for finding runs of equal keys, and
    // upper-cased, for the case-blind search.
    std::string key = store::CodePage::Cp1250().encode(placeholder);
    upperKeys_.push_back(AsciiUpper(key));
    keys_.push_back(std::move(key));
    values_.push_back(EscapeValue(value));
}

void RtfMerge::ClearFields() {
    keys_.clear();
    upperKeys_.clear();
    values_.clear();
    repeatIndex_ = -1;
}

// Works on two parallel strings: line is edited, and upper, its ASCII upper-case copy, is
// searched. Both are replaced at the same offset with text of equal length, so their positions
// stay aligned. A run of equal keys is a row list. Example: "[TAXE]" is added with the values A, B
// and C at indexes 0 to 2. The first call prints A and leaves repeatIndex_ at 1. The second jumps
// k to 1, prints B and leaves 2. The third prints C, finds a run of 1 and resets repeatIndex_ to
// -1.
std::string RtfMerge::ReplaceLine(std::string_view text) {
    std::string line(text);
    std::string upper = AsciiUpper(line);
    bool found = false;
    // The row list this line expands; another row list on the same line
    // gets its first value only, so the line ends.
    const std::string* expanding = nullptr;
    const std::size_t count = keys_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::string& key = upperKeys_[k];
        if (key.empty()) continue;
        std::size_t pos = upper.find(key);
        while (pos != kNpos) {
            found = true;
            if (repeatIndex_ >= 0 && keys_[static_cast<std::size_t>(repeatIndex_)] == keys_[k])
                k = static_cast<std::size_t>(repeatIndex_);

            std::string value = values_[k];
            const std::string_view written(line.data() + pos, key.size());
            // The case is adapted only for matches longer than 3 bytes. A match written "[ROL]"
            // prints the value upper-cased, "[rol]" prints it lower-cased, and "[Rol]" prints it
            // as given. A 3-byte match such as "[A]" never changes the value.
            if (written.size() > 3 && NoLower(written)) value = ChangeCase(value, Upper);
            if (written.size() > 3 && NoUpper(written)) value = ChangeCase(value, Lower);
            if (value.empty()) value = "..........";
            line.replace(pos, key.size(), value);
            upper.replace(pos, key.size(), AsciiUpper(value));
            // Searching on after the value: a value holding its own
            // placeholder is not replaced again.
            pos = upper.find(key, pos + value.size());

            std::size_t run = 1;
            while (k + run < count && keys_[k + run] == keys_[k]) ++run;
            if (run > 1) {
                // The first row list met on the line takes over the cursor. A different row list
                // on the same line keeps its first value.
                if (expanding == nullptr || *expanding == keys_[k]) {
                    repeatIndex_ = static_cast<int>(k + 1);
                    expanding = &keys_[k];
                }
                k += run - 1;
            } else if (repeatIndex_ >= 0 &&
                       keys_[static_cast<std::size_t>(repeatIndex_)] == keys_[k]) {
                repeatIndex_ = -1;
                expanding = &keys_[k];
            }
        }
    }
    // A line with no placeholder ends any row list left in progress.
    if (!found) repeatIndex_ = -1;
    return line;
}

void RtfMerge::WriteRepeated(std::string& out, const std::string& line) {
    int previous = -1;
    do {
        out += ReplaceLine(line);
        out += '\n';
        // A row list moves forward at every copy of the line; anything else
        // ends it.
        if (repeatIndex_ >= 0 && repeatIndex_ <= previous) repeatIndex_ = -1;
        previous = repeatIndex_;
    } while (repeatIndex_ >= 0);
}

void RtfMerge::AppendBody(std::string& out, bool pageBefore) {
    std::size_t i = 0;
    std::string line;
    for (; i < lines_.size(); ++i) {
        const std::size_t pard = lines_[i].find(kPard);
        if (pard != kNpos) {
            line = lines_[i].substr(pard);
            break;
        }
    }
    if (pageBefore) out += "\\page\n";
    // The 1 counts the document's opening brace, which the header holds. Example: with the body
    // lines "\pard [ROL]\par" and "\par }", depth is 1 after the first line and 0 after the
    // second. So the first line is merged inside the loop and the second is handled as the last
    // line.
    int depth = 1 + BraceBalance(line);
    while (i + 1 < lines_.size() && depth != 0) {
        if (!line.empty()) WriteRepeated(out, line);
        line = lines_[++i];
        depth += BraceBalance(line);
    }
    // The line that closes the document loses its closing brace.
    std::string last = TrimBlanks(line);
    // pop_back removes the last character of the trimmed line, which is the brace closing the
    // document. This line is replaced once, with no row-list repetition, and model lines after it
    // are not copied.
    if (!last.empty()) last.pop_back();
    if (!last.empty()) {
        out += ReplaceLine(last);
        out += '\n';
    }
}

void RtfMerge::MergeBody(int copies) {
    if (!ReadModel()) throw std::runtime_error("Nu pot citi modelul " + source_.string() + ".");
    std::string out;
    // All copies are built in memory and appended in one call. The fields apply to every copy and
    // are cleared only afterwards.
    for (int i = 1; i <= copies; ++i) AppendBody(out, i > 1);
    ClearFields();
    AppendToFile(dest_, out);
}

void RtfMerge::NewPage() {
    ClearFields();
    AppendToFile(dest_, "\\par \\page\n");
}

void RtfMerge::CloseDest() {
    ClearFields();
    AppendToFile(dest_, "}\n");
}

void RtfMerge::OpenDest() {
    if (dest_.empty() || dest_.parent_path().empty()) return;
    opener_.Open(dest_);
}

}  // namespace velmora
