/*
 * Loads an OLE2 compound file held in memory into a tree of CompoundEntry values through libgsf,
 * and writes such a tree back out as bytes. Reading walks every storage recursively, copying each
 * stream's whole content and the root's class id. Writing recreates the same entries in the same
 * order under that class id. Each libgsf object is held in a GsfPtr, so its reference is dropped
 * on every exit, including the errors raised through FailFile. Both entry points initialise libgsf
 * first.
 */
#include "xls/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

#include "core/text.h"
#include "xls/xls_error.h"

namespace velmora::xls {

namespace {

// Deleter for GsfPtr that drops one GObject reference. It skips null, so an empty pointer from a
// failed libgsf call needs no separate check.
struct GObjectUnref {
    void operator()(void* object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <typename T>
using GsfPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const {
        if (error != nullptr) g_error_free(error);
    }
};

// Runs gsf_init once per process, even when several threads read or write at the same time. Both
// public entry points call this before creating any libgsf object.
void EnsureGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Reads every entry of INFILE into OUT.
void ReadEntries(GsfInfile* infile, std::vector<CompoundEntry>& out,
                 const std::filesystem::path& file, int depth) {
    // Storages nested more than 32 levels below the root are rejected, which bounds the recursion
    // below.
    if (depth > 32) FailFile(file, "este deteriorat (structura de directoare prea adanca).");
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i) {
        GsfPtr<GsfInput> child(gsf_infile_child_by_index(infile, i));
        const char* name = gsf_infile_name_by_index(infile, i);
        if (!child || name == nullptr)
            FailFile(file, "este deteriorat (o intrare a fisierului compus nu poate fi citita).");
        CompoundEntry entry;
        entry.name = name;
        // A child counts as a storage only when it is itself an infile that reports a child count.
        // Anything else is read as a stream of bytes.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            entry.storage = true;
            ReadEntries(GSF_INFILE(child.get()), entry.children, file, depth + 1);
        } else {
            const gsf_off_t size = gsf_input_size(child.get());
            // A zero-size stream skips the read and stays an empty string.
            entry.bytes.resize(static_cast<std::size_t>(size));
            if (size > 0 &&
                gsf_input_read(child.get(), static_cast<std::size_t>(size),
                               reinterpret_cast<guint8*>(entry.bytes.data())) == nullptr)
                FailFile(file, "este deteriorat (fluxul \"" + entry.name +
                                   "\" nu poate fi citit complet).");
        }
        // Entries keep the file's order, and WriteEntries reproduces that order.
        out.push_back(std::move(entry));
    }
}

void WriteEntries(GsfOutfile* outfile, const std::vector<CompoundEntry>& entries) {
    for (const CompoundEntry& entry : entries) {
        // The third argument makes the child a storage or a stream according to the entry's flag,
        // so a tree read in is rebuilt with the same kinds. An empty stream is still created.
        GsfPtr<GsfOutput> child(gsf_outfile_new_child(outfile, entry.name.c_str(), entry.storage));
        if (!child) throw XlsError("Nu pot crea intrarea \"" + entry.name + "\" a fisierului.");
        if (entry.storage) {
            WriteEntries(GSF_OUTFILE(child.get()), entry.children);
        } else if (!entry.bytes.empty()) {
            gsf_output_write(child.get(), entry.bytes.size(),
                             reinterpret_cast<const guint8*>(entry.bytes.data()));
        }
        // Each child is closed once its content is written, before the GsfPtr drops its reference.
        gsf_output_close(child.get());
    }
}

}  // namespace

// Only the root's streams are searched, and the first case-insensitive match wins; a storage with
// that name is passed over. The returned pointer aims into entries and stops being valid when that
// vector grows or is reassigned.
CompoundEntry* CompoundFile::Stream(std::string_view name) {
    for (CompoundEntry& e : entries)
        if (!e.storage && EqualsNoCase(e.name, name)) return &e;
    return nullptr;
}

const CompoundEntry* CompoundFile::Stream(std::string_view name) const {
    return const_cast<CompoundFile*>(this)->Stream(name);
}

CompoundFile ReadCompoundFile(std::string_view bytes, const std::filesystem::path& file) {
    EnsureGsf();
    // FALSE leaves BYTES owned by the caller. Every stream is copied into entries before
    // returning, so BYTES need only live for this call.
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                                static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input) FailFile(file, "nu poate fi citit.");
    GError* rawError = nullptr;
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &rawError));
    // Owning the error frees it on every path, including the throw just below. Its message is not
    // used.
    std::unique_ptr<GError, GErrorFree> error(rawError);
    if (!ole) FailFile(file, "nu este un registru Excel 97 (nu este un fisier compus OLE2 valid).");
    CompoundFile result;
    gsf_infile_msole_get_class_id(reinterpret_cast<GsfInfileMSOle*>(ole.get()),
                                  result.classId.data());
    ReadEntries(ole.get(), result.entries, file, 0);
    return result;
}

std::string WriteCompoundFile(const CompoundFile& file) {
    EnsureGsf();
    GsfPtr<GsfOutput> sink(gsf_output_memory_new());
    {
        GsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
        if (!ole) throw XlsError("Nu pot crea fisierul compus.");
        gsf_outfile_msole_set_class_id(reinterpret_cast<GsfOutfileMSOle*>(ole.get()),
                                       file.classId.data());
        WriteEntries(ole.get(), file.entries);
        gsf_output_close(GSF_OUTPUT(ole.get()));
    }
    // Closing the compound file closed its sink as well.
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    const gsf_off_t size = gsf_output_size(sink.get());
    // The bytes are copied into the string, so the result outlives the sink released on return.
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace velmora::xls
