// One document merged from a model with one set of placeholders and shown:
// the steps every single-taxpayer document takes (output name, header, one
// body, closing brace, open).
#pragma once

#include <filesystem>
#include <optional>

#include "core/file_opener.h"
#include "core/refusal.h"
#include "documents/merge_fields.h"

namespace velmora {

// What producing a document came to: a notice shown instead of it (a model
// missing), or the document written and shown; neither when no output name
// was free.
struct ProducedDocument {
    std::optional<Notice> notice;
    std::optional<std::filesystem::path> document;
};

// MODEL merged with FIELDS into the first free PREFIX + n + ".rtf" and shown
// through OPENER; nothing when no output name is free. Throws
// std::runtime_error when the model cannot be used (empty, no paragraph) or
// the output cannot be written.
std::optional<std::filesystem::path> MergeSingleDocument(const std::filesystem::path& model,
                                                         const std::filesystem::path& prefix,
                                                         const MergeFields& fields,
                                                         FileOpener& opener);

}  // namespace velmora
