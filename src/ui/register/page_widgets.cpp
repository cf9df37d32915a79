/*
 * Builds the input widgets of declaration pages 1 to 11. MakePageWidget picks one widget class per
 * page number, and each constructor lays out labels and inputs made by the DeclarationPageWidget
 * helpers under store column names. Most pages take those names, in order, from PageColumns of
 * their page. Pages 2 and 3 share PanelPageWidget, which stacks a surface panel and a value panel
 * and shows one of them according to the person type at load. It also keeps refresher closures
 * that recompute a read-only taxable value from the surface inputs and the current rates. Pages 8
 * and 9 lay out their classes with MassClasses and PairGrid. Page 5 adds a vehicle details panel
 * that is loaded with idgos().
 */
#include "ui/register/page_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

#include "register/assessment.h"
#include "ui/components/application_look.h"
#include "ui/components/number_edit.h"
#include "ui/components/number_format.h"
#include "ui/register/vehicle_details_panel.h"

namespace velmora {
namespace {

// The shapes of the inputs; every input is further bounded by its page-table
// field (AddNumber), so a shape wider than its field, or with decimals the
// field does not hold (the whole numbers of Pag7, V<k> and VA<k>), takes only
// what the field holds.
constexpr NumberShape kHectares{3, 4, NumberKind::Hectares};      // 999.9999
constexpr NumberShape kIntravilanHa{4, 4, NumberKind::Hectares};  // 9999.9999, 1000.000 in N(8,4)
constexpr NumberShape kSquareMetres{7, 2, NumberKind::SquareMetres};  // built areas, yards
constexpr NumberShape kYear{4, 0, NumberKind::Count};                 // year in use
constexpr NumberShape kInventoryLei{8, 0, NumberKind::Lei};           // 99999999
constexpr NumberShape kCount{5, 0, NumberKind::Count};                // vehicles, heads
constexpr NumberShape kCubicCm{6, 0, NumberKind::Count};              // cylinder capacity
constexpr NumberShape kOtherTaxes{3, 0, NumberKind::Quantity};  // 999, whole quantities in Pag7
constexpr NumberShape kArrearsLei{5, 0, NumberKind::Lei};       // 99999
constexpr NumberShape kWaterCount{6, 0, NumberKind::Count};     // counts and tonnage

// There are five zone titles, matching the five columns that pages 1 and 4 take for each row
// through Slice.
const QStringList kZoneTitles = {"Zona A", "Zona B", "Zona C", "Zona D", "Zona E"};
// ShowTaxableValue passes this box's index rather than its text, so the order of the two items is
// the construction class value: "3,4 SAU 5" gives 1.
const QStringList kClassItems = {"1 SAU 2", "3,4 SAU 5"};
// Zone and rank reach the taxable value as the chosen text, not as an index.
const QStringList kZoneItems = {"A", "B", "C", "D"};
const QStringList kRankItems = {"0", "I", "II", "III", "IV", "V"};
const QStringList kDwellingItems = {"MOSTENITA", "1", "2", "3", "4"};

// COLUMNS from FIRST, SIZE of them.
std::vector<std::string> Slice(const std::vector<std::string>& columns, std::size_t first,
                               std::size_t size) {
    // The caller keeps first + size within columns. For example, page 1 row "Vie pe rod" (n = 2)
    // takes Slice(columns, 10, 5), which is columns 10 to 14.
    return {columns.begin() + static_cast<std::ptrdiff_t>(first),
            columns.begin() + static_cast<std::ptrdiff_t>(first + size)};
}

// Rows of inputs stand this far apart, and blocks of columns side by side
// this far; a pair grid of more rows than kPairRowsPerBlock is split in two.
constexpr int kPageRowSpacing = 4;
constexpr int kBlockSpacing = 24;
constexpr std::size_t kPairRowsPerBlock = 10;

QLabel* SectionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    SetTextRole(label, TextRole::Emphasis);
    return label;
}

// The mass classes of one axle group: "peste a t, pana la b t" for each pair
// of neighbouring bounds, then "peste <last> t".
QStringList MassClasses(const QString& axles, const std::vector<int>& bounds) {
    // Bounds must not be empty, because back() is read. For example, "2 axe" with {12, 13, 14, 15}
    // gives three "peste a t, pana la b t" classes (12-13, 13-14, 14-15) and then "peste 15 t",
    // four classes in all.
    QStringList out;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        out << QStringLiteral("%1, peste %2 t, pana la %3 t")
                   .arg(axles)
                   .arg(bounds[i])
                   .arg(bounds[i + 1]);
    out << QStringLiteral("%1, peste %2 t").arg(axles).arg(bounds.back());
    return out;
}

// A row per class with the columns <i>A and <i>B of the page's map (all A
// columns first, then all B columns), under TITLES. More classes than fit a
// 768-pixel-high screen go on in a second block to the right.
QLayout* PairGrid(DeclarationPageWidget& page, const QStringList& classes,
                  const QStringList& titles, const std::vector<std::string>& columns,
                  const std::function<void(QGridLayout*, int, const QString&,
                                           const std::vector<std::string>&)>& addRow) {
    // The columns vector must hold at least 2n names: class i takes columns[i] and columns[n + i].
    const std::size_t n = static_cast<std::size_t>(classes.size());
    // Above ten classes, each block takes half, rounded up. Page 8 has 15 classes, so the first
    // block holds 8 rows and the second 7. Page 9 has 24, so each block holds 12. With no classes
    // the loop never runs, so a zero perBlock is never used.
    const std::size_t perBlock = n > kPairRowsPerBlock ? (n + 1) / 2 : n;
    auto* blocks = new QHBoxLayout;
    QGridLayout* grid = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        // Each new block gets a header row 0, with an empty corner label in column 0 and one
        // centred, wrapped title per pair column from column 1.
        if (i % perBlock == 0) {
            grid = new QGridLayout;
            grid->setVerticalSpacing(kPageRowSpacing);
            grid->addWidget(new QLabel(QString(), &page), 0, 0);
            int column = 1;
            for (const QString& title : titles) {
                auto* label = new QLabel(title, &page);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                grid->addWidget(label, 0, column++);
            }
            auto* block = new QVBoxLayout;
            block->addLayout(grid);
            block->addStretch(1);
            blocks->addLayout(block);
            // The spacing is inserted just before the block that was added last, so it falls
            // between blocks and never before the first one.
            if (i > 0) blocks->insertSpacing(blocks->count() - 1, kBlockSpacing);
        }
        // Rows are numbered within their block from 1, below the header.
        addRow(grid, static_cast<int>(i % perBlock) + 1, classes[static_cast<qsizetype>(i)],
               {columns[i], columns[n + i]});
    }
    // The trailing stretch keeps the blocks packed to the left.
    blocks->addStretch(1);
    return blocks;
}

}  // namespace

// Only numbers 1 to 11 make a page; any other number gives nullptr, which the caller must handle.
DeclarationPageWidget* MakePageWidget(int n, const PageServices& services, QWidget* parent) {
    switch (n) {
        case 1:
            return new Page1Widget(services, parent);
        case 2:
            return new Page2Widget(services, parent);
        case 3:
            return new Page3Widget(services, parent);
        case 4:
            return new Page4Widget(services, parent);
        case 5:
            return new Page5Widget(services, parent);
        case 6:
            return new Page6Widget(services, parent);
        case 7:
            return new Page7Widget(services, parent);
        case 8:
            return new Page8Widget(services, parent);
        case 9:
            return new Page9Widget(services, parent);
        case 10:
            return new Page10Widget(services, parent);
        case 11:
            return new Page11Widget(services, parent);
        default:
            return nullptr;
    }
}

// --- page 1 -------------------------------------------------------------------------

Page1Widget::Page1Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(1, QStringLiteral("Teren Extravilan"), services, parent) {
    // There are eleven categories at five zone columns each, so PageColumns(1) must hold at least
    // 55 names.
    static const QStringList kCategories = {"Teren arabil",
                                            "Pasuni - fanete",
                                            "Vie pe rod",
                                            "Vie pana la intrarea pe rod",
                                            "Livada pe rod",
                                            "Livada pana la intrarea pe rod",
                                            "Fond forestier sau alt teren\ncu vegetatie forestiera",
                                            "Teren de constructii",
                                            "Teren neproductiv",
                                            "Teren cu apa, fara amenajari piscicole",
                                            "Teren cu amenajari piscicole"};
    body()->addWidget(SectionLabel(QStringLiteral("Suprafata detinuta - ha"), this));
    auto* grid = new QGridLayout;
    AddTitles(grid, 0, kZoneTitles);
    const std::vector<std::string> columns = PageColumns(1);
    for (qsizetype n = 0; n < kCategories.size(); ++n) {
        AddNumberRow(grid, static_cast<int>(n) + 1, kCategories[n],
                     Slice(columns, static_cast<std::size_t>(n) * 5, 5), kHectares);
        // The label in column 0 of each row is named C1L1Lab to C1L11Lab; the qobject_cast skips
        // the naming when that widget is not a QLabel.
        if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(int(n) + 1, 0)->widget()))
            label->setObjectName(QStringLiteral("C1L%1Lab").arg(n + 1));
    }
    // Column 6 lies after the label column and the five zone columns, so it takes all the spare
    // width and the inputs keep theirs.
    grid->setColumnStretch(6, 1);
    body()->addLayout(grid);
    body()->addStretch(1);
}

// --- pages 2 and 3 ----------------------------------------------------------------------

bool PanelPageWidget::showsValuePanel() const {
    // This is false before AddPanels has run and whenever the surface panel is shown.
    return panels_ != nullptr && panels_->currentWidget() == value_;
}

// The surface panel is added first and the value panel second, and both are remembered for
// OnLoaded to switch between.
void PanelPageWidget::AddPanels(QWidget* surface, QWidget* value) {
    surface->setObjectName(QStringLiteral("SurfacePanel"));
    value->setObjectName(QStringLiteral("ValuePanel"));
    panels_ = new QStackedWidget(this);
    panels_->addWidget(surface);
    panels_->addWidget(value);
    surface_ = surface;
    value_ = value;
    // Both panels keep their rows at the top whatever the other one's height.
    for (QWidget* panel : {surface, value})
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
            grid->setRowStretch(grid->rowCount(), 1);
    body()->addWidget(panels_);
    body()->addStretch(1);
}

// A legal person sees the value panel; anyone else sees the surface panel.
void PanelPageWidget::OnLoaded(bool legalPerson) {
    panels_->setCurrentWidget(legalPerson ? value_ : surface_);
    // The rates may have changed since the inputs last did.
    RefreshTaxableValues();
}

template <class Item>
void PanelPageWidget::ShowTaxableValue(QLineEdit* display, const SurfaceInputs& inputs,
                                       Quantity (*value)(const Item&, const Constants&)) {
    // The closure copies the input pointers and the value function, and does nothing while no
    // rates are set. It builds an Item from the area text, the class index and the zone and rank
    // text, then shows the computed quantity as plain text.
    const auto refresh = [this, display, inputs, value] {
        const Constants* rates = services().constants;
        if (rates == nullptr) return;
        Item item;
        item.area = Quantity::Parse(inputs.area->text().toStdString());
        item.constructionClass = inputs.constructionClass->currentIndex();
        item.zone = inputs.zone->currentText().toStdString();
        item.rank = inputs.rank->currentText().toStdString();
        display->setText(FormatPlain(value(item, *rates).ToDouble()));
    };
    // The display is the connection context, so these connections end when the display is
    // destroyed.
    connect(inputs.area, &QLineEdit::textChanged, display, refresh);
    for (QComboBox* box : {inputs.constructionClass, inputs.zone, inputs.rank})
        connect(box, &QComboBox::currentIndexChanged, display, refresh);
    // The closure is kept for RefreshTaxableValues and run once now, so the display is filled from
    // the start whenever rates exist.
    taxableValueRefreshers_.push_back(refresh);
    refresh();
}

void PanelPageWidget::RefreshTaxableValues() {
    for (const auto& refresh : taxableValueRefreshers_) refresh();
}

// The display is read-only and never takes focus, so tabbing skips it.
QLineEdit* PanelPageWidget::AddDisplay(const QString& name, QWidget* parent) {
    auto* display = new QLineEdit(parent);
    display->setObjectName(name);
    display->setReadOnly(true);
    display->setFocusPolicy(Qt::NoFocus);
    display->setAlignment(Qt::AlignRight);
    return display;
}

// The surface rows are labelled from surfaceRows, while the value panel always has the same three
// rows. Place is then called once per title, with columns numbered from 1.
void PanelPageWidget::BuildPanels(const QStringList& titles, const QStringList& surfaceRows,
                                  const std::function<void(const PanelColumn&)>& place) {
    auto* surface = new QWidget(this);
    auto* sg = new QGridLayout(surface);
    AddTitles(sg, 0, titles);
    for (qsizetype r = 0; r < surfaceRows.size(); ++r)
        sg->addWidget(new QLabel(surfaceRows[r], surface), static_cast<int>(r) + 1, 0);
    auto* value = new QWidget(this);
    auto* vg = new QGridLayout(value);
    AddTitles(vg, 0, titles);
    const QStringList valueRows = {"Valoare inventar", "Amortizata", "Neevaluata"};
    for (qsizetype r = 0; r < valueRows.size(); ++r)
        vg->addWidget(new QLabel(valueRows[r], value), static_cast<int>(r) + 1, 0);
    const int columns = static_cast<int>(titles.size());
    // Each call gets its column number, both grids and the surface widget that parents the
    // displays.
    for (int k = 1; k <= columns; ++k) place({k, sg, vg, surface});
    // Stretch goes to the column after the last input column, so the inputs keep their width.
    sg->setColumnStretch(columns + 1, 1);
    vg->setColumnStretch(columns + 1, 1);
    AddPanels(surface, value);
}

Page2Widget::Page2Widget(const PageServices& services, QWidget* parent)
    : PanelPageWidget(2, QStringLiteral("Impozit pe cladiri"), services, parent) {
    BuildPanels({"Cladirea 1", "Cladirea 2", "Cladirea 3", "Cladirea 4"},
                {"Suprafata construita (mp)", "Anul darii in folosinta", "Cod material constructie",
                 "Zona", "Rangul", "A cata casa este", "Val. impozab."},
                [this](const PanelColumn& c) {
                    // For building 1 the columns are C1S, C1A, C1C, C1Z, C1R, NR1, V1, AM1 and
                    // INV1.
                    const std::string n = std::to_string(c.column);
                    const int k = c.column;
                    // Made in the order the person tabs through them.
                    QLineEdit* area = AddNumber("C" + n + "S", kSquareMetres);
                    c.surface->addWidget(area, 1, k);
                    c.surface->addWidget(AddNumber("C" + n + "A", kYear), 2, k);
                    // Braced initialisation evaluates its elements left to right, so the class,
                    // zone and rank choices are made in that order, which is the tab order.
                    const SurfaceInputs inputs{area, AddChoice("C" + n + "C", kClassItems),
                                               AddChoice("C" + n + "Z", kZoneItems),
                                               AddChoice("C" + n + "R", kRankItems)};
                    c.surface->addWidget(inputs.constructionClass, 3, k);
                    c.surface->addWidget(inputs.zone, 4, k);
                    c.surface->addWidget(inputs.rank, 5, k);
                    c.surface->addWidget(AddChoice("NR" + n, kDwellingItems), 6, k);
                    QLineEdit* display =
                        AddDisplay(QStringLiteral("ValImp%1").arg(k), c.surfaceWidget);
                    c.surface->addWidget(display, 7, k);
                    // The taxable value follows the area, class, zone and rank inputs through
                    // BuildingTaxableValue.
                    ShowTaxableValue(display, inputs, &BuildingTaxableValue);
                    // The value panel holds the inventory value and two yes/no answers per
                    // building.
                    c.value->addWidget(AddNumber("V" + n, kInventoryLei), 1, k);
                    c.value->addWidget(AddYesNo("AM" + n, QString()), 2, k);
                    c.value->addWidget(AddYesNo("INV" + n, QString()), 3, k);
                });
}

Page3Widget::Page3Widget(const PageServices& services, QWidget* parent)
    : PanelPageWidget(3, QStringLiteral("Impozit pe cladiri anexe"), services, parent) {
    BuildPanels({"Anexa 1", "Anexa 2"},
                {"Suprafata construita (mp)", "Anul darii in folosinta", "Cod material constructie",
                 "Zona", "Rangul", "Val. impozab."},
                [this](const PanelColumn& c) {
                    const int k = c.column;
                    // The surface columns of the first annex have no suffix and those of the
                    // second end in "2" (CAS, CAS2). The value columns end in the column number
                    // instead (VA1, VA2).
                    const std::string s = k == 1 ? "" : "2";
                    const std::string n = std::to_string(k);
                    QLineEdit* area = AddNumber("CAS" + s, kSquareMetres);
                    c.surface->addWidget(area, 1, k);
                    c.surface->addWidget(AddNumber("CAA" + s, kYear), 2, k);
                    const SurfaceInputs inputs{area, AddChoice("CAC" + s, kClassItems),
                                               AddChoice("CAZ" + s, kZoneItems),
                                               AddChoice("CAR" + s, kRankItems)};
                    c.surface->addWidget(inputs.constructionClass, 3, k);
                    c.surface->addWidget(inputs.zone, 4, k);
                    c.surface->addWidget(inputs.rank, 5, k);
                    QLineEdit* display =
                        AddDisplay(QStringLiteral("ValImpA%1").arg(k), c.surfaceWidget);
                    c.surface->addWidget(display, 6, k);
                    // Annexes use AnnexTaxableValue in place of the building formula.
                    ShowTaxableValue(display, inputs, &AnnexTaxableValue);
                    c.value->addWidget(AddNumber("VA" + n, kInventoryLei), 1, k);
                    c.value->addWidget(AddYesNo("AMA" + n, QString()), 2, k);
                    c.value->addWidget(AddYesNo("INVA" + n, QString()), 3, k);
                });
}

// --- page 4 -------------------------------------------------------------------------------

Page4Widget::Page4Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(4, QStringLiteral("Teren intravilan"), services, parent) {
    static const QStringList kRows = {"Teren arabil", "Pasune",      "Faneata", "Vie",
                                      "Livada",       "Neproductiv", "Padure",  "Teren cu ape"};
    // Five yard columns come first, then five per category: 5 + 8 × 5 = 45 columns. For example,
    // "Padure" (r = 6) takes columns 35 to 39.
    const std::vector<std::string> columns = PageColumns(4);
    auto* grid = new QGridLayout;
    AddTitles(grid, 0, kZoneTitles);
    // The yard row is in square metres; the rows below are in hectares with the wider intravilan
    // shape.
    AddNumberRow(grid, 1, QStringLiteral("Curti - constructii  - suprafata in mp"),
                 Slice(columns, 0, 5), kSquareMetres);
    // The section heading fills grid row 2 across the label column and the five zone columns, so
    // the category rows start at row 3.
    grid->addWidget(
        SectionLabel(QStringLiteral("Alte categorii de folosinta - suprafata in ha"), this), 2, 0,
        1, 6);
    for (qsizetype r = 0; r < kRows.size(); ++r)
        AddNumberRow(grid, static_cast<int>(r) + 3, kRows[r],
                     Slice(columns, 5 + static_cast<std::size_t>(r) * 5, 5), kIntravilanHa);
    grid->setColumnStretch(6, 1);
    body()->addLayout(grid);
    body()->addStretch(1);
}

// --- page 5 -------------------------------------------------------------------------------

Page5Widget::Page5Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(5, QStringLiteral("Mijloace de transport"), services, parent) {
    struct Line {
        QString caption;
        std::string column;
    };
    // The column names are fixed here, not taken from PageColumns, and they do not follow size
    // order. The six smallest classes are AUTO16 to AUTO11.
    std::vector<Line> cars = {{"pana in  200 cmc", "AUTO16"}, {"201 - 400 cmc", "AUTO15"},
                              {"401 - 600 cmc", "AUTO14"},    {"601 - 800 cmc", "AUTO13"},
                              {"801 - 1000 cmc", "AUTO12"},   {"1001 - 1200 cmc", "AUTO11"}};
    // These are nine 200 cmc classes: i = 1 gives "1201 - 1400 cmc" under AUTO1, and i = 9 gives
    // "2801 - 3000 cmc" under AUTO9.
    for (int i = 1; i <= 9; ++i)
        cars.push_back({QStringLiteral("%1 - %2 cmc").arg(1001 + 200 * i).arg(1200 + 200 * i),
                        "AUTO" + std::to_string(i)});
    cars.push_back({"peste 3000 cmc", "AUTO10"});
    const std::vector<Line> trailers = {{"pana la 1 tona inclusiv", "REM1"},
                                        {"peste 1 tona - pana la 3 tone", "REM2"},
                                        {"peste 3 tone - pana la 5 tone", "REM3"},
                                        {"peste 5 tone", "REM4"}};

    // Four blocks side by side, so the page fits a 768-pixel-high screen:
    // the cars in two halves, the other vehicles and trailers, the tractors
    // and buses.
    auto* blocks = new QHBoxLayout;
    QGridLayout* grid = nullptr;
    int row = 0;
    // Both lambdas capture by reference and share grid and row. Block starts a new column of the
    // layout and resets row to 0, and each section takes a full-width row of three columns.
    const auto block = [&] {
        grid = new QGridLayout;
        grid->setVerticalSpacing(kPageRowSpacing);
        auto* column = new QVBoxLayout;
        column->addLayout(grid);
        column->addStretch(1);
        blocks->addLayout(column);
        row = 0;
    };
    const auto section = [&](const QString& text) {
        QLabel* label = SectionLabel(text, this);
        label->setWordWrap(true);
        grid->addWidget(label, row++, 0, 1, 3);
    };
    // There are 16 classes, so half is 8. The first block runs from "pana in 200 cmc" to "1401 -
    // 1600 cmc", and the second from "1601 - 1800 cmc" to "peste 3000 cmc".
    const std::size_t half = cars.size() / 2;
    block();
    section(QStringLiteral("Autoturisme si motociclete"));
    AddTitles(grid, row++, {"Bucati"});
    for (std::size_t i = 0; i < half; ++i)
        AddNumberRow(grid, row++, cars[i].caption, {cars[i].column}, kCount);
    block();
    // An empty section takes row 0, so the second half's titles and rows line up with the first
    // half's.
    section(QString());
    AddTitles(grid, row++, {"Bucati"});
    for (std::size_t i = half; i < cars.size(); ++i)
        AddNumberRow(grid, row++, cars[i].caption, {cars[i].column}, kCount);
    block();
    section(QStringLiteral(
        "Alte autovehicule cu masa totala maxima autorizata de pana la 12 tone inclusiv "
        "si autoturisme de teren din productie interna"));
    AddNumberRow(grid, row++, QStringLiteral("Capacitate cilindrica totala (cmc)"), {"ALTE"},
                 kCubicCm);
    section(QStringLiteral("Remorci, semiremorci si rulote"));
    AddTitles(grid, row++, {"Bucati"});
    for (const Line& line : trailers)
        AddNumberRow(grid, row++, line.caption, {line.column}, kCount);
    block();
    section(QStringLiteral("Tractoare inmatriculate"));
    AddTitles(grid, row++, {"Capacitate (cmc)", "Bucati"});
    // Each of the four tractor lines has a capacity input (TRAC<n>) and a count input (TBUC<n>).
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        grid->addWidget(new QLabel(QStringLiteral("Tractor, linia %1").arg(i), this), row, 0);
        grid->addWidget(AddNumber("TRAC" + n, kCubicCm), row, 1);
        grid->addWidget(AddNumber("TBUC" + n, kCount), row++, 2);
    }
    section(QStringLiteral("Autobuze, autocare, microbuze"));
    AddTitles(grid, row++, {"Capacitate (cmc)", "Bucati"});
    for (int i = 1; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        grid->addWidget(new QLabel(QStringLiteral("Autobuz, linia %1").arg(i), this), row, 0);
        grid->addWidget(AddNumber("ATB" + n, kCubicCm), row, 1);
        grid->addWidget(AddNumber("ATBNR" + n, kCount), row++, 2);
    }
    blocks->addStretch(1);
    body()->addLayout(blocks);
    // The details panel sits below the four blocks and is filled only when the page loads.
    details_ = new VehicleDetailsPanel(services.store, services.messages, this);
    body()->addWidget(details_);
    body()->addStretch(1);
}

// The person type is ignored; the details panel is simply reloaded for idgos().
void Page5Widget::OnLoaded(bool) {
    details_->Load(idgos());
}

// --- pages 6 and 7 --------------------------------------------------------------------------

Page6Widget::Page6Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(6, QStringLiteral("Taxa de pasune"), services, parent) {
    const QStringList captions = {"Bovine si cabaline adulte", "Bovine si cabaline tineret",
                                  "Ovine si caprine adulte", "Ovine si caprine tineret"};
    // The first four page columns are used, in caption order.
    const std::vector<std::string> columns = PageColumns(6);
    auto* grid = new QGridLayout;
    AddTitles(grid, 0, {"Capete"});
    for (qsizetype i = 0; i < captions.size(); ++i)
        AddNumberRow(grid, static_cast<int>(i) + 1, captions[i],
                     {columns[static_cast<std::size_t>(i)]}, kCount);
    grid->setColumnStretch(2, 1);
    body()->addLayout(grid);
    body()->addStretch(1);
}

Page7Widget::Page7Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(7, QStringLiteral("Alte taxe"), services, parent) {
    const QStringList captions = {"Concesionari", "Iluminat", "Apa potabila",
                                  "PSI",          "Paza",     "Vehicule lente"};
    const std::vector<std::string> columns = PageColumns(7);
    auto* grid = new QGridLayout;
    // There is no title row, so the rows start at 0. The labels are named AlteLab1 to AlteLab6.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        AddNumberRow(grid, static_cast<int>(i), captions[i], {columns[static_cast<std::size_t>(i)]},
                     kOtherTaxes);
        grid->itemAtPosition(static_cast<int>(i), 0)
            ->widget()
            ->setObjectName(QStringLiteral("AlteLab%1").arg(i + 1));
    }
    grid->setColumnStretch(2, 1);
    body()->addLayout(grid);
    body()->addStretch(1);
}

// --- pages 8 and 9 ---------------------------------------------------------------------------

Page8Widget::Page8Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(8,
                            QStringLiteral("Autovechicule transport marfa peste 12 tone / bucati"),
                            services, parent) {
    // The classes number 4 + 6 + 5 = 15, so the first 15 columns are those with pneumatic
    // suspension and the next 15 those without.
    QStringList classes = MassClasses(QStringLiteral("2 axe"), {12, 13, 14, 15});
    classes << MassClasses(QStringLiteral("3 axe"), {15, 17, 19, 21, 23, 25});
    classes << MassClasses(QStringLiteral("4 axe"), {23, 25, 27, 29, 31});
    body()->addLayout(PairGrid(
        *this, classes, {"Cu suspensie pneumatica", "Fara suspensie pneumatica"}, PageColumns(8),
        [this](QGridLayout* g, int row, const QString& caption,
               const std::vector<std::string>& columns) {
            AddNumberRow(g, row, caption, columns, kCount);
        }));
    body()->addStretch(1);
}

Page9Widget::Page9Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(9, QStringLiteral("Combinatii autovehicule peste 12 tone / bucati"),
                            services, parent) {
    // The classes number 8 + 8 + 2 + 3 + 3 = 24, which PairGrid splits into two blocks of 12 using
    // 48 columns.
    QStringList classes = MassClasses(QStringLiteral("2+1 axe"), {12, 14, 16, 18, 20, 22, 23, 25});
    classes << MassClasses(QStringLiteral("2+2 axe"), {23, 25, 26, 28, 29, 31, 33, 36});
    classes << MassClasses(QStringLiteral("2+3 axe"), {36, 38});
    classes << MassClasses(QStringLiteral("3+2 axe"), {36, 38, 40});
    classes << MassClasses(QStringLiteral("3+3 axe"), {36, 38, 40});
    body()->addLayout(
        PairGrid(*this, classes,
                 {"Axa motoare cu suspensie pneumatica", "Axa motoare fara suspensie pneumatica"},
                 PageColumns(9),
                 [this](QGridLayout* g, int row, const QString& caption,
                        const std::vector<std::string>& columns) {
                     AddNumberRow(g, row, caption, columns, kCount);
                 }));
    body()->addStretch(1);
}

// --- page 10 ----------------------------------------------------------------------------------

Page10Widget::Page10Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(10, QStringLiteral("Mijloace de transport pe apa"), services, parent) {
    struct Line {
        QString heading;  // a group heading shown above the line, or empty
        QString caption;
    };
    const std::vector<Line> lines = {
        {"", "1. Luntre, barci fara motor, scutere de apa, folosite"},
        {"", "2. Barci fara motor, folosite in alte scopuri"},
        {"", "3. Barci cu motor"},
        {"", "4. Nave de sport si agrement"},
        {"", "5. Scutere de apa"},
        {"6. Remorchere si impingatoare", "a) Pana la 500 CP inclusiv"},
        {"", "b) Peste 500 CP, dar nu peste 2.000 CP"},
        {"", "c) Peste 2.000 CP, dar nu peste 4.000 CP"},
        {"", "d) Peste 4.000 CP"},
        {"", "7. Vapoare - total tdw"},
        {"8. Ceamuri, slepuri si barje fluviale:",
         "a) Cu cap.de incarcare pana la 1.500 t inclusiv"},
        {"", "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t"},
        {"", "c) Cu capacitate de incarcare de peste 3.000 tone"}};
    const std::vector<std::string> columns = PageColumns(10);
    auto* grid = new QGridLayout;
    int row = 0;
    AddTitles(grid, row++, {"Bucati"});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].heading.isEmpty())
            grid->addWidget(new QLabel(lines[i].heading, this), row++, 0);
        AddNumberRow(grid, row++, lines[i].caption, {columns[i]}, kWaterCount);
    }
    grid->setColumnStretch(2, 1);
    body()->addLayout(grid);
    body()->addStretch(1);
}

// --- page 11 ----------------------------------------------------------------------------------

Page11Widget::Page11Widget(const PageServices& services, QWidget* parent)
    : DeclarationPageWidget(11, QStringLiteral("Restante din evidentele anterioare"), services,
                            parent) {
    const QStringList taxes = {"Teren extravilan", "Cladiri", "Teren intravilan",
                               "Mijloace de transport"};
    const QStringList fees = {"Vehicule lente",
                              "Taxa pe pasune",
                              "Concesionari",
                              "Iluminat",
                              "Apa potabila",
                              "PSI",
                              "Paza"};
    body()->addWidget(SectionLabel(
        QStringLiteral("Valoare totala restante, majorari si solduri la initializarea programului"),
        this));
    const std::vector<std::string> columns = PageColumns(11);  // SOLD<n>, LIN<n>, PEN<n>, ...
    auto* grid = new QGridLayout;
    int row = 0;
    // The section label shares row 0 with the titles.
    grid->addWidget(SectionLabel(QStringLiteral("Restante impozite"), this), row, 0);
    AddTitles(grid, row++, {"Plus", "Restanta", "Majorari"});
    for (qsizetype n = 0; n < taxes.size(); ++n)
        AddNumberRow(grid, row++, taxes[n], Slice(columns, static_cast<std::size_t>(n) * 3, 3),
                     kArrearsLei);
    grid->addWidget(SectionLabel(QStringLiteral("Restante taxe"), this), row++, 0);
    // The four taxes use 4 × 3 = 12 columns, so the fees start at column 12; "Paza" (i = 6) takes
    // column 18.
    const std::size_t firstFee = static_cast<std::size_t>(taxes.size()) * 3;
    for (qsizetype i = 0; i < fees.size(); ++i) {
        grid->addWidget(new QLabel(fees[i], this), row, 0);
        // Fee inputs sit only in grid column 2, the middle of the three amount columns.
        grid->addWidget(AddNumber(columns[firstFee + static_cast<std::size_t>(i)], kArrearsLei),
                        row++, 2);
    }
    // Column 4 follows the label column and the three amount columns, so it takes the spare width.
    grid->setColumnStretch(4, 1);
    body()->addLayout(grid);
    body()->addStretch(1);
}

}  // namespace velmora
