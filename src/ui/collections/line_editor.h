// The line editor "Detalii / Modificari" (LineEditor) of the "Operare"
// dialog: the document lines of one tax group with their components
// editable ("Ramasita", "Majorari", "Sold", "Curente", "Majorari",
// "Reducere"). "&Memoreaza" is enabled after an edit and keeps the edit only
// when the components of every line still add up to its TOTAL. It changes
// only what the document will say, never a balance.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <cstddef>
#include <string>
#include <vector>

#include "collections/receipt_posting.h"
#include "core/interaction.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/query_grid.h"

namespace velmora {

// Form name: TFModificare
class LineEditor : public DialogBase {
    Q_OBJECT
  public:
    explicit LineEditor(Messages& messages, QWidget* parent = nullptr);

    // Shows the lines of GROUP in DRAFT modally; true when edited lines were
    // stored back into DRAFT.
    bool Run(PostingDraft& draft, const std::string& group);
    // What Run does before showing the editor.
    void Prepare(PostingDraft& draft, const std::string& group);
    // "&Memoreaza": stores the lines back and closes, or refuses with the
    // message.
    void Memoreaza();

    QueryGrid* grid() const { return grid_; }
    QLabel* heading() const { return heading_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The lines as edited so far.
    const std::vector<DocumentLine>& lines() const { return lines_; }

  private:
    store::ResultSet Rows() const;
    store::Value Edit(const store::Value& id, const std::string& field, const std::string& text);

    Messages& messages_;
    PostingDraft* draft_ = nullptr;
    std::vector<std::size_t> indexes_;  // the draft's lines shown
    std::vector<DocumentLine> lines_;   // their edited copies
    QLabel* heading_ = nullptr;
    QueryGrid* grid_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora
