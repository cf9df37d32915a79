/*
 * Runs the merge steps in their needed order: free output name, header, fields, one body, closing
 * brace, open. A missing free name gives nullopt, and an unusable model throws.
 */
#include "documents/single_document.h"

#include <stdexcept>

#include "documents/rtf_merge.h"

namespace velmora {

std::optional<std::filesystem::path> MergeSingleDocument(const std::filesystem::path& model,
                                                         const std::filesystem::path& prefix,
                                                         const MergeFields& fields,
                                                         FileOpener& opener) {
    RtfMerge merge(opener);
    if (!merge.PrepareDest(prefix)) return std::nullopt;
    merge.setSource(model);
    if (!merge.CopyHeader())
        throw std::runtime_error("Modelul " + model.string() +
                                 " nu poate fi folosit: este gol sau nu are nici un paragraf.");
    // Fields are added after CopyHeader because CopyHeader clears the field list.
    for (const auto& [placeholder, value] : fields) merge.AddField(placeholder, value);
    merge.MergeBody(1);
    merge.CloseDest();
    merge.OpenDest();
    return merge.dest();
}

}  // namespace velmora
