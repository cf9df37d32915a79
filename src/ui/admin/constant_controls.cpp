/*
 * Builds the input widgets of the constants screen from catalogue definitions and keeps them in a
 * map keyed by group and name. BuildConstantBlocks groups the definitions by heading into blocks
 * and estimates each block's height in lines. It then fills columns from left to right. Each block
 * is a grid that holds label rows and, for definitions that have a column, a table. Every control
 * made is registered through ConstantControls::Add; after that, Show and Read move text between
 * the controls and a Constants object. ShownConstantsOfPage moves the small-car bands of the
 * vehicle page in front of AUTO1.
 */
#include "ui/admin/constant_controls.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ui/components/application_look.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_combo.h"

namespace velmora {
namespace {

// Fixed pixel widths for number inputs and text inputs.
constexpr int kNumberWidth = 84;
constexpr int kTextWidth = 320;

// The cars by cubic capacity are shown from the smallest band up: AUTO23
// ("pana in 200") to AUTO18 ("1001 - 1200"), then AUTO1 to AUTO10.
constexpr std::array<const char*, 6> kSmallCarBands{"AUTO23", "AUTO22", "AUTO21",
                                                    "AUTO20", "AUTO19", "AUTO18"};

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* HeadingLabel(const std::string& text) {
    auto* label = new QLabel(CaptionText(text));
    SetTextRole(label, TextRole::Emphasis);
    return label;
}

// The constants under one heading, tabular ones (with a column) apart.
struct Block {
    std::string heading;
    std::vector<const ConstantDef*> rows;   // label + input
    std::vector<const ConstantDef*> cells;  // table cells
};

// Blocks keep the order of each heading's first appearance; for example, headings A, B, A give two
// blocks, with both A definitions in the first one.
std::vector<Block> BlocksOf(const std::vector<const ConstantDef*>& defs) {
    std::vector<Block> blocks;
    for (const ConstantDef* def : defs) {
        auto it = std::find_if(blocks.begin(), blocks.end(),
                               [&](const Block& b) { return b.heading == def->heading; });
        // The iterator is taken from insert's result, so it stays valid even if the vector
        // reallocates.
        if (it == blocks.end()) it = blocks.insert(blocks.end(), Block{def->heading, {}, {}});
        (def->column.empty() ? it->rows : it->cells).push_back(def);
    }
    return blocks;
}

// The caption over the row captions of the catalogue table titled TITLE.
std::string RowHeaderOf(const std::string& title) {
    // Only the two land tables are searched; any other heading gets an empty string, and AddTable
    // then falls back to the unit.
    for (const ConstantTable* table : {&LandOutsideTable(), &LandInsideTable()})
        if (table->title == title) return table->rowHeader;
    return "";
}

// Adds S to V unless V holds it already; returns its index.
int IndexIn(std::vector<std::string>& v, const std::string& s) {
    // A string's index is its place of first appearance; for example, with v = {"a"}, "b" gives 1
    // and then "a" gives 0.
    auto it = std::find(v.begin(), v.end(), s);
    if (it == v.end()) it = v.insert(v.end(), s);
    return static_cast<int>(it - v.begin());
}

void AddRows(QGridLayout* grid, const std::vector<const ConstantDef*>& rows,
             ConstantControls& controls) {
    // Rows start after whatever the grid already holds, so they sit below a table added first.
    int r = grid->rowCount();
    for (const ConstantDef* def : rows) {
        auto* label = new QLabel(CaptionText(def->caption));
        QWidget* control = MakeConstantControl(*def);
        // The buddy lets the caption's mnemonic move focus to the control.
        label->setBuddy(control);
        grid->addWidget(label, r, 0);
        grid->addWidget(control, r, 1, Qt::AlignLeft);
        // The unit goes in column 2 only when the definition has one.
        if (!def->unit.empty()) grid->addWidget(new QLabel(FromUtf8(def->unit)), r, 2);
        controls.Add(*def, control);
        ++r;
    }
}

// A table: the corner holds the caption over the rows (or the unit), the
// column captions run along the top, each row starts with its caption.
void AddTable(QGridLayout* grid, const Block& block, ConstantControls& controls) {
    std::vector<std::string> rowCaptions;
    std::vector<std::string> columnCaptions;
    // This pass only fixes row and column indexes by first appearance; the placement loop below
    // calls IndexIn again and finds each entry without adding any.
    for (const ConstantDef* def : block.cells) {
        IndexIn(rowCaptions, def->caption);
        IndexIn(columnCaptions, def->column);
    }
    const int top = grid->rowCount();
    std::string corner = RowHeaderOf(block.heading);
    // front() needs at least one cell; BuildBlock calls this function only when cells is
    // non-empty.
    if (corner.empty()) corner = block.cells.front()->unit;
    grid->addWidget(new QLabel(CaptionText(corner)), top, 0);
    for (std::size_t c = 0; c < columnCaptions.size(); ++c) {
        grid->addWidget(new QLabel(FromUtf8(columnCaptions[c])), top, static_cast<int>(c) + 1,
                        Qt::AlignHCenter | Qt::AlignBottom);
    }
    for (std::size_t r = 0; r < rowCaptions.size(); ++r)
        grid->addWidget(new QLabel(CaptionText(rowCaptions[r])), top + 1 + static_cast<int>(r), 0);
    for (const ConstantDef* def : block.cells) {
        QWidget* control = MakeConstantControl(*def);
        // For example, cells (r1,c1), (r1,c2), (r2,c1) give r1 index 0 and r2 index 1, so the
        // third cell goes to grid row top+2, column 1.
        grid->addWidget(control, top + 1 + IndexIn(rowCaptions, def->caption),
                        1 + IndexIn(columnCaptions, def->column));
        controls.Add(*def, control);
    }
}

int LineCount(const Block& block) {
    std::vector<std::string> captions;
    for (const ConstantDef* def : block.cells) IndexIn(captions, def->caption);
    // A table takes one line per row caption plus one for its column header; for example, a
    // heading, 2 plain rows and a 3-row table count 1+2+4 = 7 lines.
    const int tableLines = block.cells.empty() ? 0 : static_cast<int>(captions.size()) + 1;
    return (block.heading.empty() ? 0 : 1) + static_cast<int>(block.rows.size()) + tableLines;
}

QWidget* BuildBlock(const Block& block, ConstantControls& controls) {
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 6);
    if (!block.heading.empty()) layout->addWidget(HeadingLabel(block.heading));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // The table goes in before the plain rows, because AddRows appends from the grid's current row
    // count.
    if (!block.cells.empty()) AddTable(grid, block, controls);
    AddRows(grid, block.rows, controls);
    // A stretch in the column after the last used one keeps the inputs packed to the left.
    grid->setColumnStretch(grid->columnCount(), 1);
    layout->addLayout(grid);
    return frame;
}

}  // namespace

QString CaptionText(const std::string& caption) {
    return FromUtf8(caption);
}

void ConstantControls::Add(const ConstantDef& def, QWidget* control) {
    // Adding a second control with the same group and name replaces the earlier one in the map.
    controls_[{def.group, def.name}] = control;
}

QWidget* ConstantControls::Find(const std::string& group, const std::string& name) const {
    auto it = controls_.find({group, name});
    return it == controls_.end() ? nullptr : it->second;
}

// The map key is (group, name), while Constants::Text and Set take the name first and the group
// second.
void ConstantControls::Show(const Constants& constants) const {
    for (const auto& [key, control] : controls_)
        SetText(control, constants.Text(key.second, key.first));
}

void ConstantControls::Read(Constants& constants) const {
    for (const auto& [key, control] : controls_)
        constants.Set(key.second, TextOf(control), key.first);
}

std::string ConstantControls::TextOf(const QWidget* control) {
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().toStdString();
    // Any other kind of widget reads as an empty string.
    return "";
}

void ConstantControls::SetText(QWidget* control, const std::string& text) {
    if (auto* combo = qobject_cast<QueryCombo*>(control)) {
        combo->SelectEntry(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(FromUtf8(text));
        // Moving the cursor to 0 shows a long value from its start.
        edit->setCursorPosition(0);
    }
}

QWidget* MakeConstantControl(const ConstantDef& def) {
    QWidget* control = nullptr;
    switch (def.kind) {
        case ConstantKind::Text: {
            auto* edit = new QLineEdit;
            edit->setMaxLength(kConstantValueWidth);
            edit->setFixedWidth(kTextWidth);
            control = edit;
            break;
        }
        case ConstantKind::Number: {
            auto* edit = new NumberEdit(def.decimals);
            edit->LimitToFieldWidth(kConstantValueWidth);
            edit->setFixedWidth(kNumberWidth);
            control = edit;
            break;
        }
        case ConstantKind::List: {
            auto* combo = new QueryCombo;
            combo->Fill(def.entries);
            control = combo;
            break;
        }
    }
    // The objectName is the constant's name, which lets callers and tests find the input by that
    // name.
    control->setObjectName(FromUtf8(def.name));
    return control;
}

QWidget* BuildConstantBlocks(const std::vector<const ConstantDef*>& defs,
                             ConstantControls& controls, int columns) {
    const std::vector<Block> blocks = BlocksOf(defs);
    int total = 0;
    for (const Block& b : blocks) total += LineCount(b);
    // This is a rounded-up share of the lines; for example, 25 lines over 2 columns gives 13 per
    // column.
    const int perColumn = (total + columns - 1) / std::max(columns, 1);

    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setSpacing(24);
    QVBoxLayout* column = nullptr;
    int used = 0;
    for (const Block& block : blocks) {
        // A new column starts when there is none yet, or when the block would overflow and fewer
        // than COLUMNS exist. used > 0 keeps an oversized block from leaving an empty column
        // behind. Once the limit is reached, the remaining blocks all go into the last column.
        if (column == nullptr ||
            (used > 0 && used + LineCount(block) > perColumn && row->count() < columns)) {
            column = new QVBoxLayout;
            row->addLayout(column);
            used = 0;
        }
        column->addWidget(BuildBlock(block, controls));
        used += LineCount(block);
    }
    for (int i = 0; i < row->count(); ++i)
        if (auto* c = qobject_cast<QVBoxLayout*>(row->itemAt(i)->layout())) c->addStretch(1);
    row->addStretch(1);
    return page;
}

std::vector<const ConstantDef*> ShownConstantsOfPage(ConstantPage page) {
    std::vector<const ConstantDef*> defs = ConstantsOfPage(page);
    // Only the vehicle page is reordered; every other page keeps the catalogue's order.
    if (page != ConstantPage::Vehicles) return defs;
    std::vector<const ConstantDef*> smallCars;
    for (const char* name : kSmallCarBands) {
        auto it = std::find_if(defs.begin(), defs.end(),
                               [&](const ConstantDef* d) { return d->name == name; });
        // A band missing from the page is skipped and leaves no gap.
        if (it == defs.end()) continue;
        smallCars.push_back(*it);
        defs.erase(it);
    }
    auto first = std::find_if(defs.begin(), defs.end(),
                              [](const ConstantDef* d) { return d->name == "AUTO1"; });
    // If AUTO1 is absent, first is end(), and the small bands are placed last.
    defs.insert(first, smallCars.begin(), smallCars.end());
    return defs;
}

}  // namespace velmora
