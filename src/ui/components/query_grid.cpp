/*
 * QueryGridModel holds one store result and the list of shown columns, each pointing at a result
 * column. It sorts the rows in place. QueryGrid reads rows from its source on Refresh and hands
 * its GridColumn list to the model. It then fits the column widths and makes a row current again,
 * found by identifier or by position. setData hands typed text to the GridCellEditor and stores
 * what the editor returns, or emits editRefused; the view records the refusal for PostPendingEdit.
 * Number kinds and editable fields are keyed by upper-case names, so lookups ignore the case of
 * result column names.
 */
#include "ui/components/query_grid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <numeric>

#include "core/dates.h"
#include "core/text.h"

namespace velmora {
namespace {

// A stored date ("YYYY-MM-DD") is shown as the program writes dates
// ("dd.MM.yyyy"); every other value as stored.
QString DisplayText(const store::Value& v, std::optional<NumberKind> kind) {
    if (!std::holds_alternative<std::string>(v)) return FormatStoreNumber(v, kind);
    return QString::fromStdString(ShownStoreDate(store::ToText(v)));
}

bool IsNumber(const store::Value& v) {
    return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v);
}

// NULL before numbers before text; numbers by value, text without regard to
// case (Romanian letters included).
struct SortKey {
    int rank = 0;
    double number = 0;
    QString text;
};

// NULL ranks 0, any number ranks 1 and other values rank 2 as case-folded text. An integer 2 and a
// double 2.0 get equal keys.
SortKey KeyOf(const store::Value& v) {
    if (store::IsNull(v)) return {0, 0, {}};
    if (IsNumber(v)) return {1, store::ToDouble(v), {}};
    return {2, 0, QString::fromStdString(store::ToText(v)).toCaseFolded()};
}

int Compare(const SortKey& a, const SortKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    // Two NULL keys both hold empty text, so they compare equal.
    return a.text.compare(b.text);
}

}  // namespace

// --- model ---------------------------------------------------------------------

void QueryGridModel::Load(store::ResultSet result, const std::vector<GridColumn>& columns,
                          int sortColumn, Qt::SortOrder order) {
    // The reset brackets the whole change, so views drop their indexes. Sorting inside it needs no
    // layout signals.
    beginResetModel();
    result_ = std::move(result);
    shown_.clear();
    if (columns.empty()) {
        for (std::size_t i = 0; i < result_.columns.size(); ++i)
            shown_.push_back({static_cast<int>(i), QString::fromStdString(result_.columns[i])});
    } else {
        for (const auto& c : columns) {
            // A GridColumn whose field is not in the result is skipped, not shown empty.
            const int source = result_.column(c.field);
            if (source < 0) continue;
            shown_.push_back(
                {source, c.title.isEmpty() ? QString::fromStdString(c.field) : c.title});
        }
    }
    // The sort column indexes the shown columns; -1, as Clear passes, keeps the query's order.
    SortRows(sortColumn, order);
    endResetModel();
}

void QueryGridModel::SetEditable(std::set<std::string> fields, GridCellEditor editor) {
    editable_.clear();
    // Upper-cased so that flags matches result column names of any case.
    for (const auto& f : fields) editable_.insert(ToUpperRo(f));
    editor_ = std::move(editor);
}

void QueryGridModel::SetNumberKind(const std::string& field, NumberKind kind) {
    kinds_[ToUpperRo(field)] = kind;
}

store::Value QueryGridModel::Value(int row, std::string_view field) const {
    const int column = result_.column(field);
    // An out-of-range row or an absent field gives NULL rather than failing.
    if (row < 0 || row >= rowCount() || column < 0) return store::Null{};
    return result_.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

store::Value QueryGridModel::Id(int row) const {
    // Without an identifier field every row's identifier is NULL, and RowOfId then finds nothing.
    return idField_.empty() ? store::Value{store::Null{}} : Value(row, idField_);
}

int QueryGridModel::RowOfId(const store::Value& id) const {
    if (store::IsNull(id) || idField_.empty()) return -1;
    const int column = result_.column(idField_);
    if (column < 0) return -1;
    // Matching goes through the sort keys, so an identifier 7 finds a stored 7.0 and text
    // identifiers match regardless of case. The first matching row wins.
    const SortKey wanted = KeyOf(id);
    for (int r = 0; r < rowCount(); ++r) {
        const auto& v = result_.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
        if (Compare(KeyOf(v), wanted) == 0) return r;
    }
    return -1;
}

std::string QueryGridModel::FieldOfColumn(int column) const {
    // Returns the result's column name as the query wrote it, not the shown title.
    if (column < 0 || column >= columnCount()) return {};
    return result_
        .columns[static_cast<std::size_t>(shown_[static_cast<std::size_t>(column)].source)];
}

int QueryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(result_.rows.size());
}

int QueryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& v = result_.rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(
        shown_[static_cast<std::size_t>(index.column())].source)];
    switch (role) {
        case Qt::DisplayRole: {
            // A field with no kind set passes nullopt, and FormatStoreNumber then chooses by the
            // value's type.
            const auto kind = kinds_.find(ToUpperRo(FieldOfColumn(index.column())));
            return DisplayText(
                v, kind == kinds_.end() ? std::nullopt : std::optional<NumberKind>(kind->second));
        }
        case Qt::EditRole:
            // The editor opens on the stored text, not on the formatted display.
            return QString::fromStdString(store::ToText(v));
        case Qt::TextAlignmentRole:
            return QVariant(AlignmentOf(v));
        default:
            return {};
    }
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= columnCount()) return {};
    return shown_[static_cast<std::size_t>(section)].title;
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editor_ && editable_.contains(ToUpperRo(FieldOfColumn(index.column()))))
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Checking flags again means only editable columns with an editor set reach the cell editor.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const std::string text = value.toString().toStdString();
    const std::size_t row = static_cast<std::size_t>(index.row());
    const std::size_t source =
        static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.column())].source);
    // Compared with the same text EditRole gave, so an editor closed without a change does not
    // call the cell editor.
    if (text == store::ToText(result_.rows[row][source])) return true;  // nothing changed
    try {
        // The cell takes the editor's returned value, not the typed text, so it shows what was
        // stored.
        result_.rows[row][source] = editor_(Id(index.row()), FieldOfColumn(index.column()), text);
    } catch (const std::exception& e) {
        // The row keeps its old value, and the view sets lastEditRefused_ from this signal.
        emit editRefused(QString::fromStdString(e.what()));
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

std::vector<std::size_t> QueryGridModel::SortRows(int column, Qt::SortOrder order) {
    // Starts as the identity order, returned as is for a column out of range so the rows stay put.
    std::vector<std::size_t> from(result_.rows.size());
    std::iota(from.begin(), from.end(), std::size_t{0});
    if (column < 0 || column >= columnCount()) return from;
    const auto source = static_cast<std::size_t>(shown_[static_cast<std::size_t>(column)].source);
    std::vector<SortKey> keys;
    keys.reserve(from.size());
    for (const auto& row : result_.rows) keys.push_back(KeyOf(row[source]));
    // The keys are built once per row before sorting. stable_sort keeps rows with equal keys in
    // their prior order, and flipping the comparison keeps that in descending order too.
    std::stable_sort(from.begin(), from.end(), [&](std::size_t a, std::size_t b) {
        const int c = Compare(keys[a], keys[b]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<std::vector<store::Value>> sorted;
    sorted.reserve(from.size());
    // Rows are moved, not copied; from[i] is the old index of the row now at i.
    for (std::size_t old : from) sorted.push_back(std::move(result_.rows[old]));
    result_.rows = std::move(sorted);
    return from;
}

void QueryGridModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    // Layout signals instead of a reset let the current index and selection survive, remapped
    // through the persistent indexes below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<std::size_t> from = SortRows(column, order);
    std::vector<int> newRow(from.size(), 0);
    // Inverts the order: from = {2,0,1} gives newRow = {1,2,0}, so old row 0 is now at row 1.
    for (std::size_t i = 0; i < from.size(); ++i) newRow[from[i]] = static_cast<int>(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& idx : before)
        after.append(index(newRow[static_cast<std::size_t>(idx.row())], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- view ----------------------------------------------------------------------

QueryGrid::QueryGrid(QWidget* parent) : QTableView(parent), model_(new QueryGridModel(this)) {
    // The model's parent is the view, so the view deletes it.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only until SetEditable sets edit triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Section -1: no sort column at first, so rows first appear in query order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setSortingEnabled(true);
    // Keeps the current row in view after a sort moves it.
    connect(model_, &QueryGridModel::layoutChanged, this, [this] {
        if (currentIndex().isValid()) scrollTo(currentIndex());
    });
    connect(model_, &QueryGridModel::editRefused, this, [this](const QString& message) {
        // The model reports a refusal only by signal, so this flag is how PostPendingEdit learns
        // of it.
        lastEditRefused_ = true;
        emit editRefused(message);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on an editable cell opens its editor instead, so only read-only cells
        // activate the row.
        if (index.isValid() && !(model_->flags(index) & Qt::ItemIsEditable)) emit rowActivated();
    });
}

// An editor closed while the grid is destroyed is not posted.
QueryGrid::~QueryGrid() {
    // With no editor, flags marks no cell editable, so setData refuses what a closing editor
    // commits.
    model_->SetEditable({}, nullptr);
}

void QueryGrid::SetQuery(store::Store& store, std::string sql, store::Params params) {
    // The store is captured by reference and the SQL and parameters by value. The query runs again
    // on each Refresh.
    source_ = [&store, sql = std::move(sql), params = std::move(params)] {
        return store.query(sql, params);
    };
}

void QueryGrid::SetIdField(std::string field) {
    idField_ = field;
    model_->SetIdField(std::move(field));
}

void QueryGrid::SetEditable(std::set<std::string> fields, GridCellEditor editor) {
    const bool any = !fields.empty();
    model_->SetEditable(std::move(fields), std::move(editor));
    // Any key starts an edit in an editable grid; an empty set returns it to read-only.
    setEditTriggers(any ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    // Single cells are selected when editable so one cell can be edited; whole rows when
    // read-only.
    setSelectionBehavior(any ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void QueryGrid::Refresh() {
    // Identifier, row and column are taken before Load, whose reset clears the current index.
    const store::Value id = CurrentId();
    const int row = currentIndex().row();
    const int column = std::max(currentIndex().column(), 0);
    // A grid without a source loads an empty result.
    model_->Load(source_ ? source_() : store::ResultSet{}, columns_,
                 horizontalHeader()->sortIndicatorSection(),
                 horizontalHeader()->sortIndicatorOrder());
    FitColumns();
    int target = model_->RowOfId(id);
    // If the identifier is gone, the same position is kept, clamped to the new last row: row 5 of
    // a now 3-row result becomes row 2. In an empty result this gives -1 and no row is made
    // current.
    if (target < 0 && row >= 0) target = std::min(row, model_->rowCount() - 1);
    if (target < 0 && model_->rowCount() > 0) target = 0;
    if (target >= 0) {
        // The column is kept, clamped to the last shown column.
        setCurrentIndex(model_->index(target, std::min(column, model_->columnCount() - 1)));
        scrollTo(currentIndex());
    }
}

void QueryGrid::Clear() {
    // The sort column -1 leaves the rows unsorted; the source and columns stay for the next
    // Refresh.
    model_->Load({}, columns_, -1, Qt::AscendingOrder);
}

store::Value QueryGrid::CurrentId() const {
    return currentIndex().isValid() ? model_->Id(currentIndex().row())
                                    : store::Value{store::Null{}};
}

store::Value QueryGrid::CurrentValue(std::string_view field) const {
    return currentIndex().isValid() ? model_->Value(currentIndex().row(), field)
                                    : store::Value{store::Null{}};
}

bool QueryGrid::SelectId(const store::Value& id) {
    const int row = model_->RowOfId(id);
    if (row < 0) return false;
    SelectRow(row);
    return true;
}

void QueryGrid::SelectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // Keeps the current column, or column 0 when there is none.
    setCurrentIndex(model_->index(row, std::max(currentIndex().column(), 0)));
    scrollTo(currentIndex());
}

bool QueryGrid::PostPendingEdit() {
    // With no open editor there is nothing to post, which counts as success.
    if (state() != QAbstractItemView::EditingState) return true;
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr) {
        // The delegate's editor is a child of the viewport holding the focus.
        QWidget* focused = QApplication::focusWidget();
        if (focused != nullptr && viewport()->isAncestorOf(focused)) editor = focused;
    }
    if (editor == nullptr) return true;
    lastEditRefused_ = false;
    // commitData reaches the model's setData. A refusal sets lastEditRefused_ through the directly
    // connected editRefused before this returns.
    commitData(editor);
    // NoHint closes the editor without moving to another cell. After a refusal the cell shows its
    // stored value again.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !lastEditRefused_;
}

void QueryGrid::keyPressEvent(QKeyEvent* event) {
    // Only keys without modifiers, and only outside an edit, are taken here; the rest go to
    // QTableView.
    if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Delete) {
            emit deletePressed();
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter activates the row only in a read-only grid; in an editable one it goes to
        // QTableView.
        if (enter && editTriggers() == QAbstractItemView::NoEditTriggers) {
            emit rowActivated();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void QueryGrid::FitColumns() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        const std::string field = model_->FieldOfColumn(c);
        // Columns are matched by field name regardless of case. A missing entry or width 0 fits
        // the column to its contents.
        const auto it = std::find_if(columns_.begin(), columns_.end(), [&](const GridColumn& g) {
            return EqualsNoCase(g.field, field);
        });
        if (it != columns_.end() && it->width > 0)
            setColumnWidth(c, it->width);
        else
            resizeColumnToContents(c);
    }
}

}  // namespace velmora
