/*
 * Both menu actions first pick a free output name, then write the workbook from the store using
 * the PrimariaLab constant, hand the written file to the opener and return its path. When no name
 * is free, they show a message and return nothing, and nothing is written.
 */
#include "ui/documents/bordereau_actions.h"

namespace velmora {

namespace {

std::optional<std::filesystem::path> OutputName(const DocumentContext& context) {
    std::filesystem::path out = BordereauOutputName(context.paths);
    // An empty path from BordereauOutputName means no free name was found. The clerk is warned and
    // the caller gets nothing back.
    if (out.empty()) {
        context.messages.Show("Borderou", kNoFreeBordereauName, kButtonsOk, MessageKind::Atentie);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> ShowDetailedBordereau(const DocumentContext& context,
                                                           const BordereauKey& key) {
    const std::optional<std::filesystem::path> out = OutputName(context);
    if (!out) return std::nullopt;
    const std::filesystem::path saved =
        WriteDetailedBordereau(context.store, context.constants.Text("PrimariaLab"), key, *out);
    // The path returned by the writer is the one opened and returned, not the name chosen
    // beforehand.
    context.opener.Open(saved);
    return saved;
}

std::optional<std::filesystem::path> ShowBordereauxSummary(const DocumentContext& context,
                                                           CalendarDate from, CalendarDate to,
                                                           Progress& progress) {
    const std::optional<std::filesystem::path> out = OutputName(context);
    if (!out) return std::nullopt;
    const std::filesystem::path saved = WriteBordereauxSummary(
        context.store, context.constants.Text("PrimariaLab"), from, to, *out, progress);
    context.opener.Open(saved);
    return saved;
}

}  // namespace velmora
