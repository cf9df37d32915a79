/*
 * Runs document actions from the menus. First it asks a choice dialog for the taxpayer or notice
 * selection, then it produces the document through the documents layer, and finally ReportProduced
 * turns the result into either a file path or a message. A cancelled choice returns nothing before
 * any document is produced.
 */
#include "ui/documents/document_actions.h"

#include <QDate>

#include "documents/confirmations.h"
#include "lists/list_selection.h"
#include "ui/documents/notice_selection_dialog.h"
#include "ui/documents/taxpayer_choice_dialog.h"

namespace velmora {

std::optional<std::filesystem::path> ReportProduced(const ProducedDocument& produced,
                                                    const char* title, Messages& messages) {
    // A notice wins over any document. It is shown and no path is returned, even if a document was
    // also produced.
    if (produced.notice) {
        ShowNotice(messages, *produced.notice);
        return std::nullopt;
    }
    // With no notice and no document, no free file name was available. The clerk is warned and the
    // empty result is returned.
    if (!produced.document)
        messages.Show(title, kNoFreeDocumentName, kButtonsOk, MessageKind::Atentie);
    return produced.document;
}

std::optional<std::filesystem::path> RunCertificate(const DocumentContext& context,
                                                    TaxpayerChoiceDialog& choice,
                                                    CertificateKind kind) {
    const CertificateModel model = ModelOf(kind);
    // Certificates use the choice without the panel, titled with the certificate's caption.
    const std::optional<Choice> chosen =
        choice.Choose(QString::fromLatin1(model.caption), /*withPanel=*/false);
    if (!chosen) return std::nullopt;
    return ReportProduced(ProduceCertificate(kind, context.paths, context.constants,
                                             chosen->taxpayer, context.opener),
                          model.caption, context.messages);
}

std::optional<std::filesystem::path> RunConfirmationDocument(const DocumentContext& context,
                                                             std::int64_t idconf) {
    return ReportProduced(ProduceConfirmation(context.store, context.paths, context.constants,
                                              idconf, context.opener),
                          kPrintConfirmationTitle, context.messages);
}

std::optional<std::filesystem::path> RunNoticeDocuments(const DocumentContext& context,
                                                        NoticeSelectionDialog& dialog,
                                                        Progress& progress, NoticeKind kind) {
    const NoticeKindText text = TextOf(kind);
    // The selection dialog gets the kind's title, the localities from the store and today's date.
    const std::optional<NoticeSelection> selection = dialog.Choose(
        QString::fromLatin1(text.title), ListLocalities(context.store), QDate::currentDate());
    if (!selection) return std::nullopt;
    const NoticeRunResult result =
        RunNotices({context.store, context.paths, context.constants, progress, context.opener},
                   kind, *selection);
    // The run result is repacked as a ProducedDocument, notice first and then document, so it is
    // reported the same way as certificates and confirmations.
    return ReportProduced({result.notice, result.document}, text.title, context.messages);
}

}  // namespace velmora
