/*
 * Edits copies of the document lines of one group from a posting draft. Prepare remembers the
 * draft, takes the indexes of the group's lines from LinesOfGroup and copies those lines into
 * lines_. The grid reads the copies through Rows and writes typed amounts into them through Edit,
 * which enables saving. Memoreaza posts any cell still being edited, checks every copy with
 * CheckLineEdit and only then writes all copies back to their indexes in the draft, so a refusal
 * leaves the draft untouched. Run forgets the draft once the modal loop ends.
 */
#include "ui/collections/line_editor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <charconv>
#include <stdexcept>

#include "core/text.h"
#include "ui/components/application_look.h"
#include "ui/components/dialog_buttons.h"
#include "ui/components/guarded.h"

namespace velmora {
namespace {

inline constexpr const char* kWrongAmount = "Suma incorecta!";

// Maps an editable column name, in any letter case, to the matching component of LINE. Any other
// column gives nullptr, including TOTAL, and Edit turns that into the "Suma incorecta!" refusal.
std::int64_t* Component(DocumentLine& line, const std::string& field) {
    if (EqualsNoCase(field, "RESTANTA")) return &line.restanta;
    if (EqualsNoCase(field, "MAJOREST")) return &line.majorest;
    if (EqualsNoCase(field, "DEPOZIT")) return &line.depozit;
    if (EqualsNoCase(field, "CURENT")) return &line.curent;
    if (EqualsNoCase(field, "MAJOR")) return &line.major;
    if (EqualsNoCase(field, "REDUCERE")) return &line.reducere;
    return nullptr;
}

}  // namespace

LineEditor::LineEditor(Messages& messages, QWidget* parent)
    : DialogBase(parent), messages_(messages) {
    setObjectName(QStringLiteral("TFModificare"));
    setWindowTitle(QString::fromLatin1(kLineEditorTitle));
    setModal(true);

    heading_ = new QLabel;
    SetTextRole(heading_, TextRole::Emphasis);

    grid_ = new QueryGrid;
    grid_->setObjectName(QStringLiteral("LiniiGrid"));
    grid_->SetIdField("LINIE");
    grid_->SetColumns({{"GRUPA", QStringLiteral("Denumirea creantei"), 0},
                       {"DENUM", QStringLiteral("Explicatii"), 0},
                       {"RESTANTA", QStringLiteral("Ramasita"), 0},
                       {"MAJOREST", QStringLiteral("Majorari"), 0},
                       {"DEPOZIT", QStringLiteral("Sold"), 0},
                       {"CURENT", QStringLiteral("Curente"), 0},
                       {"MAJOR", QStringLiteral("Majorari"), 0},
                       {"REDUCERE", QStringLiteral("Reducere"), 0},
                       {"TOTAL", QStringLiteral("TOTAL"), 0}});
    // Rows is rebuilt from lines_ on every refresh, so the grid always shows the copies as edited
    // so far.
    grid_->SetSource([this] { return Rows(); });
    // TOTAL is left out of this list, so only the six components can be typed over. Each accepted
    // text becomes the cell's new value through Edit.
    grid_->SetEditable({"RESTANTA", "MAJOREST", "DEPOZIT", "CURENT", "MAJOR", "REDUCERE"},
                       [this](const store::Value& id, const std::string& field,
                              const std::string& text) { return Edit(id, field, text); });
    // Sorting would only move the lines about.
    grid_->setSortingEnabled(false);

    const SaveCancelButtons buttons = MakeSaveCancelButtons();
    save_ = buttons.save;
    cancel_ = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons.row);
    resize(820, 300);

    connect(save_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { Memoreaza(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // A refusal reported by the grid while typing is shown as a warning titled with the editor's
    // title.
    connect(grid_, &QueryGrid::editRefused, this, [this](const QString& message) {
        Guarded(messages_, [&] {
            messages_.Show(kLineEditorTitle, message.toStdString(), kButtonsOk,
                           MessageKind::Atentie);
        });
    });
}

store::ResultSet LineEditor::Rows() const {
    store::ResultSet rows;
    rows.columns = {"LINIE",   "GRUPA",  "DENUM", "RESTANTA", "MAJOREST",
                    "DEPOZIT", "CURENT", "MAJOR", "REDUCERE", "TOTAL"};
    // The LINIE id is the position in lines_, not the line's index in the draft. Edit uses it to
    // find the copy again.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const DocumentLine& l = lines_[i];
        rows.rows.push_back({static_cast<std::int64_t>(i), l.grupa, l.denum, l.restanta, l.majorest,
                             l.depozit, l.curent, l.major, l.reducere, l.total});
    }
    return rows;
}

store::Value LineEditor::Edit(const store::Value& id, const std::string& field,
                              const std::string& text) {
    // The id comes from Rows. Any id outside 0..size-1 throws instead of touching a line.
    const std::int64_t row = store::ToInt(id);
    if (row < 0 || static_cast<std::size_t>(row) >= lines_.size())
        throw std::out_of_range("no such line");
    std::int64_t* component = Component(lines_[static_cast<std::size_t>(row)], field);
    if (component == nullptr) throw std::invalid_argument(kWrongAmount);
    // An unreadable amount gives the same message as an unknown column. A readable one changes
    // only the copy; the draft changes only in Memoreaza.
    const std::optional<std::int64_t> value = ParseTypedAmount(text);
    if (!value) throw std::invalid_argument(kWrongAmount);
    *component = *value;
    // An enabled save button is the mark that something was edited, and Memoreaza does nothing
    // while it is disabled.
    save_->setEnabled(true);
    return *value;
}

void LineEditor::Prepare(PostingDraft& draft, const std::string& group) {
    draft_ = &draft;
    // indexes_ and lines_ are kept in step: lines_[i] is a copy of draft.lines[indexes_[i]]. The
    // write-back in Memoreaza depends on this pairing.
    indexes_ = LinesOfGroup(draft, group);
    lines_.clear();
    for (std::size_t i : indexes_) lines_.push_back(draft.lines[i]);
    heading_->setText(QString::fromStdString(group));
    // Saving stays disabled until the first accepted edit, so opening and pressing "&Memoreaza"
    // without a change stores nothing.
    save_->setEnabled(false);
    grid_->Refresh();
    grid_->SelectRow(0);
    grid_->setFocus();
}

bool LineEditor::Run(PostingDraft& draft, const std::string& group) {
    Prepare(draft, group);
    // Only Memoreaza accepts, so true means the copies were written back; Cancel or Esc gives
    // false.
    const bool stored = exec() == QDialog::Accepted;
    // Clearing the pointer makes any later Memoreaza return at once, without writing into a draft
    // that may be gone.
    draft_ = nullptr;
    return stored;
}

void LineEditor::Memoreaza() {
    if (draft_ == nullptr || !save_->isEnabled()) return;
    // A cell still being typed is posted first. If the grid refuses it, nothing is stored and the
    // editor stays open.
    if (!grid_->PostPendingEdit()) return;
    for (const DocumentLine& line : lines_) {
        // Every line is checked before any is copied, so one refused line stops the whole store
        // and shows that line's notice.
        if (const std::optional<Notice> refusal = CheckLineEdit(line)) {
            ShowNotice(messages_, *refusal);
            return;
        }
    }
    for (std::size_t i = 0; i < indexes_.size(); ++i) draft_->lines[indexes_[i]] = lines_[i];
    accept();
}

}  // namespace velmora
