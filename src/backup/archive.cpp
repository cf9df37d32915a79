/*
 * Writes and reads the folder archive laid out in the header. WriteArchive sends each file through
 * AppendCompressed into a partial file beside the target, then renames that file over the archive
 * once it is flushed and synced. UnpackArchive walks the archive through a single ArchiveReader
 * buffer: it takes each entry's name and size itself, then hands the same reader to InflateEntry,
 * which consumes exactly that entry's zlib stream. The reader's shared position links the two read
 * steps, because InflateEntry leaves it right after the stream, where the next entry's name length
 * begins. Deflater and Inflater each own the zlib state of one stream and free it on every exit,
 * exceptions included.
 */
#include "backup/archive.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "store/codepage.h"
#include "store/file_io.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// One size serves four buffers: file reads, deflate output, the archive reader and inflate output.
// At 256 KiB, a 1 MiB file takes four reads.
constexpr std::size_t kBufferSize = 256 * 1024;
// The longest entry name accepted: a file name of the data folder.
constexpr std::int32_t kMaxNameLength = 255;
// The fewest bytes an entry can take: name length, a one-byte name, the
// size and the shortest zlib stream (2-byte header, 2-byte empty block,
// 4-byte trailer).
constexpr std::int64_t kMinEntryBytes = 4 + 1 + 4 + 8;

// Lets a File close its stream on every exit path. unique_ptr never calls the deleter for a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads errno, so it has to run right after the failing call, before any other call can change
// errno.
std::string SystemReason() {
    return std::strerror(errno);
}

// Throws with the system's reason instead of returning, so a File from here is never null.
File OpenFile(const fs::path& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f) throw std::runtime_error("Fisierul " + path.string() + ": " + SystemReason());
    return f;
}

// Writes all N bytes or throws. A zero count skips fwrite, so an empty name or an empty deflate
// chunk is not an error.
void PutBytes(std::FILE* out, const void* bytes, std::size_t n, const fs::path& path) {
    if (n > 0 && std::fwrite(bytes, 1, n, out) != n)
        throw std::runtime_error("Nu pot scrie " + path.string() + ": " + SystemReason());
}

// Writes four bytes, low byte first, whatever the host's byte order: 258 (0x102) becomes 02 01 00
// 00. A negative value goes out as its two's-complement bits.
void PutInt32(std::FILE* out, std::int32_t v, const fs::path& path) {
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    PutBytes(out, b, 4, path);
}

// Owns one deflate stream at the best compression level. The destructor's deflateEnd frees zlib's
// state even when compression throws. Copying is deleted because two owners would end the same
// stream twice.
class Deflater {
  public:
    Deflater() {
        if (deflateInit(&z_, Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("Compresia nu poate porni.");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream& stream() { return z_; }

  private:
    z_stream z_{};
};

// Appends one complete zlib stream of FILE's bytes to OUT; returns the number
// of bytes read.
std::int64_t AppendCompressed(const fs::path& file, std::FILE* out, const fs::path& outPath) {
    File in = OpenFile(file, "rb");
    Deflater deflater;
    z_stream& z = deflater.stream();
    std::vector<unsigned char> inBuf(kBufferSize), outBuf(kBufferSize);
    std::int64_t total = 0;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t n = std::fread(inBuf.data(), 1, inBuf.size(), in.get());
        if (std::ferror(in.get()))
            throw std::runtime_error("Nu pot citi " + file.string() + ": " + SystemReason());
        total += static_cast<std::int64_t>(n);
        // Z_FINISH goes only with the read that reaches end of file, so the loop emits exactly one
        // complete stream. An empty file gives a single 0-byte read with Z_FINISH, which is the
        // shortest stream.
        flush = std::feof(in.get()) ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = inBuf.data();
        z.avail_in = static_cast<uInt>(n);
        // A completely filled output buffer means deflate may still hold output. So the chunk is
        // written and deflate is called again with the same input and flush until it leaves room.
        do {
            z.next_out = outBuf.data();
            z.avail_out = static_cast<uInt>(outBuf.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR)
                throw std::runtime_error("Eroare de compresie la " + file.string());
            // Only the part deflate filled is written: the buffer size minus what it left free.
            PutBytes(out, outBuf.data(), outBuf.size() - z.avail_out, outPath);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    // These are the bytes actually read. WriteArchive compares them with the size it wrote before
    // compressing.
    return total;
}

// Hidden by a leading dot and made distinct per process by the pid: for /b/x.v11 and pid 42 the
// name is /b/.x.v11.partial-42. Keeping it in the archive's folder keeps the final rename within
// one filesystem.
fs::path PartialName(const fs::path& archive) {
    return archive.parent_path() /
           ("." + archive.filename().string() + ".partial-" + std::to_string(::getpid()));
}

// The archive's bytes read through one buffer, with the position known.
class ArchiveReader {
  public:
    // The file size is taken once here, so remaining() can tell how many bytes are left without
    // reading them.
    explicit ArchiveReader(const fs::path& path) : path_(path), file_(OpenFile(path, "rb")) {
        std::error_code ec;
        size_ = static_cast<std::int64_t>(fs::file_size(path, ec));
        if (ec) throw std::runtime_error("Fisierul " + path.string() + ": " + ec.message());
        buf_.resize(kBufferSize);
    }

    // Bytes of the file not yet consumed. What sits in the buffer unconsumed still counts as
    // remaining.
    std::int64_t remaining() const { return size_ - consumed_; }

    // The bytes buffered and not yet used; refills when empty. Empty at the
    // end of the file.
    std::pair<unsigned char*, std::size_t> Available() {
        // The buffer is refilled only after every buffered byte has been consumed. A pointer
        // handed out earlier therefore stays valid until Consume reaches its end.
        if (pos_ == len_) {
            len_ = std::fread(buf_.data(), 1, buf_.size(), file_.get());
            if (std::ferror(file_.get()))
                throw std::runtime_error("Nu pot citi " + path_.string() + ": " + SystemReason());
            pos_ = 0;
        }
        return {buf_.data() + pos_, len_ - pos_};
    }
    // N must not exceed what Available last returned. consumed_ stands for the file position that
    // remaining() relies on.
    void Consume(std::size_t n) {
        pos_ += n;
        consumed_ += static_cast<std::int64_t>(n);
    }

    // Collects exactly N bytes across refills. If the file ends first, it throws ArchiveError
    // naming WHAT.
    std::string Take(std::size_t n, const char* what) {
        std::string out;
        while (out.size() < n) {
            auto [p, avail] = Available();
            if (avail == 0) throw ArchiveError(Truncated(what));
            const std::size_t k = std::min(avail, n - out.size());
            out.append(reinterpret_cast<const char*>(p), k);
            Consume(k);
        }
        return out;
    }
    std::int32_t TakeInt32(const char* what) {
        const std::string b = Take(4, what);
        std::uint32_t u = 0;
        // Rebuilds the little-endian value from the highest byte down: bytes 02 01 00 00 give
        // 0x102, which is 258.
        for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[i]);
        return static_cast<std::int32_t>(u);
    }

    std::string Truncated(const char* what) const {
        return "Arhiva " + path_.string() + " este incompleta (" + what + ").";
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    File file_;
    std::int64_t size_ = 0;
    std::int64_t consumed_ = 0;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
};

// Owns one inflate stream for one entry. Its destructor frees zlib's state on every path out of
// InflateEntry.
class Inflater {
  public:
    Inflater() {
        if (inflateInit(&z_) != Z_OK) throw std::runtime_error("Decompresia nu poate porni.");
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream& stream() { return z_; }

  private:
    z_stream z_{};
};

// Inflates the zlib stream at the reader's position into OUT; it must give
// exactly SIZE bytes. The reader is left just after the stream.
void InflateEntry(ArchiveReader& in, std::int64_t size, std::FILE* out, const fs::path& outPath,
                  const std::string& entry) {
    Inflater inflater;
    z_stream& z = inflater.stream();
    std::vector<unsigned char> outBuf(kBufferSize);
    std::int64_t total = 0;
    for (;;) {
        // Everything buffered is offered to inflate. No compressed length is stored, so inflate
        // may stop partway through the buffer, and the bytes after the stream belong to the next
        // entry.
        auto [p, avail] = in.Available();
        if (avail == 0) throw ArchiveError(in.Truncated(entry.c_str()));
        z.next_in = p;
        z.avail_in = static_cast<uInt>(avail);
        int rc = Z_OK;
        do {
            z.next_out = outBuf.data();
            z.avail_out = static_cast<uInt>(outBuf.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means inflate could make no progress, for example when the buffered
            // input ends inside the stream. The loop treats it as a need for more input, not as
            // damage.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw ArchiveError("Arhiva " + in.path().string() + ": datele lui " + entry +
                                   " sunt deteriorate.");
            const std::size_t got = outBuf.size() - z.avail_out;
            total += static_cast<std::int64_t>(got);
            // Checked on each chunk before it is written, so output past the stated size never
            // reaches the file.
            if (total > size)
                throw ArchiveError("Arhiva " + in.path().string() + ": " + entry +
                                   " are mai mult decat marimea trecuta.");
            PutBytes(out, outBuf.data(), got, outPath);
        } while (rc != Z_STREAM_END && z.avail_out == 0);
        // Only the input inflate took is consumed. With 1000 bytes available and 300 still in
        // avail_in at stream end, 700 are consumed and the 300 begin the next entry.
        in.Consume(avail - z.avail_in);
        if (rc == Z_STREAM_END) break;
    }
    // A stream that ends short of the stated size is refused just like one that runs long.
    if (total != size)
        throw ArchiveError("Arhiva " + in.path().string() + ": " + entry +
                           " are mai putin decat marimea trecuta.");
}

}  // namespace

// An entry is skipped when it is not a regular file, is empty, or its status cannot be read.
// Sorting by path makes the entry order independent of the order directory iteration yields.
std::vector<fs::path> ArchivedFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::error_code ec;
        if (!e.is_regular_file(ec) || e.file_size(ec) == 0 || ec) continue;
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every byte goes to the partial file, and ARCHIVE changes only at the rename. Any exception
// removes the partial file and is rethrown, so ARCHIVE keeps what it had.
int WriteArchive(const std::vector<fs::path>& files, const fs::path& archive, Progress& progress,
                 EntryPrefix prefix) {
    const std::string entryPrefix(prefix == EntryPrefix::Data ? kDataEntryPrefix : "");
    const fs::path partial = PartialName(archive);
    try {
        File out = OpenFile(partial, "wb");
        // The count comes first and is taken from FILES, so each file must yield one entry or the
        // whole write must fail.
        PutInt32(out.get(), static_cast<std::int32_t>(files.size()), partial);
        for (const fs::path& file : files) {
            // The stored name includes the prefix, so with EntryPrefix::Data a file a.db is stored
            // as kDataEntryPrefix followed by a.db, in cp1250.
            const std::string name =
                store::CodePage::Cp1250().encode(entryPrefix + file.filename().string());
            PutInt32(out.get(), static_cast<std::int32_t>(name.size()), partial);
            PutBytes(out.get(), name.data(), name.size(), partial);
            std::error_code ec;
            const auto size = fs::file_size(file, ec);
            if (ec) throw std::runtime_error("Fisierul " + file.string() + ": " + ec.message());
            // Sizes are stored as signed 32-bit values, so a larger file is refused before
            // anything of it is compressed.
            if (size > static_cast<std::uintmax_t>(INT32_MAX))
                throw std::runtime_error("Fisierul " + file.string() +
                                         " este prea mare pentru arhiva.");
            // Remembers where the size field goes, so it can be rewritten if the file's length
            // changes while it is compressed.
            const long sizeAt = std::ftell(out.get());
            PutInt32(out.get(), static_cast<std::int32_t>(size), partial);
            const std::int64_t read = AppendCompressed(file, out.get(), partial);
            if (read != static_cast<std::int64_t>(size)) {
                // The file changed while it was read: the size written first
                // must be the one the stream holds.
                if (read > INT32_MAX)
                    throw std::runtime_error("Fisierul " + file.string() +
                                             " este prea mare pentru arhiva.");
                // Seeks back to patch the size, then returns to the end so the next entry follows
                // right after the stream.
                const long end = std::ftell(out.get());
                std::fseek(out.get(), sizeAt, SEEK_SET);
                PutInt32(out.get(), static_cast<std::int32_t>(read), partial);
                std::fseek(out.get(), end, SEEK_SET);
            }
            progress.Step();
        }
        if (std::fflush(out.get()) != 0)
            throw std::runtime_error("Nu pot scrie " + partial.string() + ": " + SystemReason());
        // The still-open descriptor is synced before the rename and the folder after it, so the
        // final name is given only to a complete, synced file.
        store::SyncFile(::fileno(out.get()), partial);
        out.reset();
        fs::rename(partial, archive);
        // An archive path with no folder part means the current folder.
        store::SyncDirectory(archive.parent_path().empty() ? fs::path(".") : archive.parent_path());
    } catch (...) {
        std::error_code ec;
        fs::remove(partial, ec);
        throw;
    }
    return static_cast<int>(files.size());
}

// The Data prefix is compared without regard to case, so data\a.db passes as well as Data\a.db,
// and both give a.db. The rest must be non-empty, must contain no "..", backslash, slash, colon or
// NUL, and must not be ".". So Data\..\x gives empty.
std::string EntryFileName(std::string_view entryName, EntryPrefix prefix) {
    std::string_view name = entryName;
    if (prefix == EntryPrefix::Data) {
        if (name.size() < kDataEntryPrefix.size()) return {};
        for (std::size_t i = 0; i < kDataEntryPrefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) !=
                std::tolower(static_cast<unsigned char>(kDataEntryPrefix[i])))
                return {};
        name.remove_prefix(kDataEntryPrefix.size());
    }
    if (name.empty() || name.find("..") != std::string_view::npos) return {};
    for (char c : name)
        if (c == '\\' || c == '/' || c == ':' || c == '\0') return {};
    if (name == ".") return {};
    return std::string(name);
}

std::vector<std::string> UnpackArchive(const fs::path& archive, const fs::path& target,
                                       EntryPrefix prefix, Progress& progress,
                                       const std::string& caption) {
    ArchiveReader in(archive);
    const std::int32_t count = in.TakeInt32("numarul de fisiere");
    // Refuses a negative count, or one whose smallest possible entries could not fit in what is
    // left. A count of 1000 needs at least 17000 more bytes, so a damaged count fails before any
    // file is written.
    if (count < 0 || static_cast<std::int64_t>(count) * kMinEntryBytes > in.remaining())
        throw ArchiveError("Arhiva " + archive.string() + " nu este valida (numarul de fisiere " +
                           std::to_string(count) + ").");
    ProgressShown shown(progress, caption, count);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string where = "intrarea " + std::to_string(i + 1);
        const std::int32_t nameLength = in.TakeInt32(where.c_str());
        // The name length must be 1 to 255 before that many bytes are taken.
        if (nameLength <= 0 || nameLength > kMaxNameLength)
            throw ArchiveError("Arhiva " + archive.string() + ": " + where +
                               " are un nume nevalid.");
        std::string stored = in.Take(static_cast<std::size_t>(nameLength), where.c_str());
        std::string entryName;
        store::CodePage::Cp1250().decode(stored, entryName);
        // Each name is checked before its file is opened, so every output file lands directly in
        // TARGET under a plain name.
        const std::string fileName = EntryFileName(entryName, prefix);
        if (fileName.empty())
            throw ArchiveError("Arhiva " + archive.string() + ": numele \"" + entryName +
                               "\" nu este al unui fisier de date.");
        const std::int32_t size = in.TakeInt32(entryName.c_str());
        if (size < 0)
            throw ArchiveError("Arhiva " + archive.string() + ": " + entryName +
                               " are o marime nevalida.");
        const fs::path outPath = target / fileName;
        File out = OpenFile(outPath, "wb");
        InflateEntry(in, size, out.get(), outPath, entryName);
        // fclose is called explicitly so an error flushing the last bytes is caught. release hands
        // the stream over so the File does not close it a second time.
        if (std::fclose(out.release()) != 0)
            throw std::runtime_error("Nu pot scrie " + outPath.string() + ": " + SystemReason());
        names.push_back(fileName);
        progress.Step();
    }
    // Even when every entry unpacked, leftover bytes after the last one make the archive invalid.
    if (in.remaining() != 0)
        throw ArchiveError("Arhiva " + archive.string() + " are date dupa ultimul fisier (" +
                           std::to_string(in.remaining()) + " octeti).");
    return names;
}

}  // namespace velmora
