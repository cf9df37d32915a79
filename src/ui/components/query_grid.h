// A grid over the rows of a store query. The rows are read when the grid is
// refreshed; the current row stays current through a refresh (found again by
// its identifier, else by its position) and through sorting by a click on a
// column title. Cells are read-only except in the columns made editable, and
// an edit is handed to the cell editor (a service), never written by the grid.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/store.h"
#include "ui/components/number_format.h"

namespace velmora {

// One shown column: the result column FIELD under TITLE (the field's name
// when empty), WIDTH pixels wide (fitted to the contents when 0).
struct GridColumn {
    std::string field;
    QString title;
    int width = 0;
};

// Reads the rows to show.
using GridSource = std::function<store::ResultSet()>;
// Stores TEXT typed into FIELD of the row whose identifier is ID and returns
// the value as stored; throws (with the text to show) to refuse the edit.
using GridCellEditor = std::function<store::Value(const store::Value& id, const std::string& field,
                                                  const std::string& text)>;

class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows; COLUMNS empty shows every result column.
    void Load(store::ResultSet result, const std::vector<GridColumn>& columns, int sortColumn,
              Qt::SortOrder order);
    void SetEditable(std::set<std::string> fields, GridCellEditor editor);
    void SetIdField(std::string field) { idField_ = std::move(field); }
    // Shows the numbers of FIELD as KIND (see number_format.h).
    void SetNumberKind(const std::string& field, NumberKind kind);

    const store::ResultSet& result() const { return result_; }
    // The row's value of a result column (NULL when the column is absent).
    store::Value Value(int row, std::string_view field) const;
    store::Value Id(int row) const;
    int RowOfId(const store::Value& id) const;
    std::string FieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

  signals:
    void editRefused(const QString& message);

  private:
    struct Shown {
        int source;  // index in result_.columns
        QString title;
    };
    // Sorts the rows; returns the old index of each row in its new place.
    std::vector<std::size_t> SortRows(int column, Qt::SortOrder order);

    store::ResultSet result_;
    std::vector<Shown> shown_;
    std::set<std::string> editable_;
    std::map<std::string, NumberKind> kinds_;  // by upper-case field name
    GridCellEditor editor_;
    std::string idField_;
};

class QueryGrid : public QTableView {
    Q_OBJECT
  public:
    explicit QueryGrid(QWidget* parent = nullptr);
    ~QueryGrid() override;

    void SetSource(GridSource source) { source_ = std::move(source); }
    // The source that runs SQL with PARAMS on STORE (which must outlive the grid's use).
    void SetQuery(store::Store& store, std::string sql, store::Params params = {});
    void SetColumns(std::vector<GridColumn> columns) { columns_ = std::move(columns); }
    // The result column that identifies a row (kept current through refreshes).
    void SetIdField(std::string field);
    // Makes FIELDS editable in place; edits go to EDITOR.
    void SetEditable(std::set<std::string> fields, GridCellEditor editor);
    // Shows the numbers of FIELD as KIND: whole lei, m2 with two decimals, ...
    void SetNumberKind(std::initializer_list<const char*> fields, NumberKind kind) {
        for (const char* field : fields) model_->SetNumberKind(field, kind);
    }

    // Reads the rows again, keeping the sort order and the current row.
    void Refresh();
    // Shows no rows until the next refresh (the source stays).
    void Clear();

    int RowCount() const { return model_->rowCount(); }
    const store::ResultSet& Result() const { return model_->result(); }
    // The identifier of the current row; NULL when there is none.
    store::Value CurrentId() const;
    // A value of the current row; NULL when there is none.
    store::Value CurrentValue(std::string_view field) const;
    // Makes the row with ID current; false when no row has it.
    bool SelectId(const store::Value& id);
    void SelectRow(int row);

    // Posts an edit still open in a cell. Returns false when the edit was
    // refused; the cell then keeps its stored value (the edit is cancelled).
    bool PostPendingEdit();
    // True while a cell editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    QueryGridModel* gridModel() const { return model_; }

  signals:
    // Enter on a row, or a double click.
    void rowActivated();
    // The Del key outside an edit.
    void deletePressed();
    // An edit refused by the cell editor, with its text.
    void editRefused(const QString& message);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FitColumns();

    QueryGridModel* model_ = nullptr;
    GridSource source_;
    std::vector<GridColumn> columns_;
    std::string idField_;
    bool lastEditRefused_ = false;
};

}  // namespace velmora
