#include "collections/receipt_posting.h"

namespace velmora {

std::string KindTip(DocumentKind) {
    return "C";
}
std::string KindDocjus(DocumentKind) {
    return "";
}
std::vector<std::string> KindChoices(DocumentKind) {
    return {};
}
DocumentKind KindOfChoice(std::string_view) {
    return DocumentKind::Receipt;
}
Classification ClassifyAmounts(const std::vector<GroupLine>&, const std::vector<FeeLine>&,
                               const std::vector<DebitLine>&) {
    return {};
}
std::int64_t DocumentLine::ComponentSum() const {
    return restanta + majorest + depozit + curent + major - reducere;
}
Allocation AllocateAmounts(const std::vector<GroupLine>&, const std::vector<FeeLine>&,
                           const std::vector<DebitLine>&, DocumentKind, bool, CalendarDate) {
    return {};
}
DraftOutcome PreparePosting(const Workspace&, const Taxpayer&, const CurrentUser&, const Options&) {
    return {};
}
std::int64_t ParseDocumentNumber(std::string_view) {
    return 0;
}
std::optional<PostingRefusal> CheckConfirmation(const std::filesystem::path&, const PostingDraft&,
                                                PostingConfirmation&) {
    return std::nullopt;
}
void RefillClassificationCodes(store::Store&, PostingDraft&) {}
std::optional<Notice> CheckLineEditorOpen(store::Store&, const PostingDraft&, std::size_t) {
    return std::nullopt;
}
std::vector<std::size_t> LinesOfGroup(const PostingDraft&, std::string_view) {
    return {};
}
std::optional<Notice> CheckLineEdit(const DocumentLine&) {
    return std::nullopt;
}
std::int64_t WritePosting(store::Store&, const PostingDraft&, const PostingConfirmation&,
                          const CurrentUser&, const Options&) {
    return 0;
}

}  // namespace velmora
