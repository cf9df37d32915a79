/*
 * Reads the stored lines of one receipt and lays them out as a printable report. LoadReceipt folds
 * the grouped query rows into a Receipt, and LoadReceiptOffice gathers the header texts and the
 * back-notice setting. BuildReceiptForm draws two identical copies as title bands whose text
 * elements hold only keys, then fills the report's computed map under those same keys, so every
 * key named in AddCopy must be given a value in BuildReceiptForm. PrepareReceiptForm runs these
 * steps in order and shows a message instead of a form when the receipt has no lines.
 */
#include "collections/receipt_form.h"

#include "core/dates.h"

#include <cstdlib>
#include <stdexcept>

#include "core/settings_file.h"
#include "core/text.h"

namespace velmora {

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Box;
using report::Font;
using report::TextElement;
using report::TextSource;

// One printed line per tax group and explanation; the deposit goes with the
// current amount, both kinds of increases together.
constexpr const char* kReceiptQuery =
    "SELECT TIP, SERIA, NR, DATAI, SATUL, ROL, GRUPA, DENUM, CODCLAS, NUMEP, CNP, ADRESA, TIPF, "
    "PLATNUME, INCANUME, LEGITIMA, SUM(COALESCE(RESTANTA, 0)) AS RAM1, "
    "SUM(COALESCE(CURENT, 0) + COALESCE(DEPOZIT, 0)) AS CUR1, "
    "SUM(COALESCE(MAJOREST, 0) + COALESCE(MAJOR, 0)) AS PEN1, "
    "SUM(COALESCE(REDUCERE, 0)) AS RED1 "
    "FROM Chitante WHERE IDCHIT = ? AND TIP = ? "
    "GROUP BY TIP, SERIA, NR, DATAI, SATUL, ROL, GRUPA, DENUM, CODCLAS, NUMEP, CNP, ADRESA, TIPF, "
    "PLATNUME, INCANUME, LEGITIMA "
    "ORDER BY GRUPA, DENUM";

// Printed wherever the form has nothing to show: the name, code and amount cells of unused slots,
// and the CNP box that does not match the person type.
constexpr const char* kEmptySlot = " - ";
// The two lines of the notice at the foot of each copy, printed only when the office's versoNotice
// is set.
constexpr const char* kVersoLine1 = "Chitantele sunt valabile numai daca au aplicat pe verso";
constexpr const char* kVersoLine2 = "sigiliul autoritatii administratiei publice locale.";

// The form's measures (millimetres inside the page margins).
constexpr double kFormWidth = 190.0;
constexpr double kCopyHeight = 138.5;  // the first copy with the cutting line under it
// The name, code and five amount columns fill the form width exactly: 70 + 30 + 5 × 18 = 190.
constexpr double kNameWidth = 70.0;
constexpr double kCodeWidth = 30.0;
constexpr double kAmountWidth = 18.0;
// The table heading runs from 47 to 59 mm, where the first slot starts; eight 5 mm slots end at 99
// mm and the 6 mm totals row ends at 105 mm, just above the footer at 107 mm.
constexpr double kTableTop = 47.0;
constexpr double kSlotTop = 59.0;
constexpr double kSlotHeight = 5.0;

// The amount columns of the line table, left to right.
constexpr const char* kAmountColumns[] = {"Curente", "Restante", "Majorari", "Bonificatie",
                                          "TOTAL"};
// Key suffixes of the amount cells, paired by position with kAmountColumns; SlotKey and the "T."
// prefix build the full keys, and SetAmounts writes its values in this same order.
constexpr const char* kAmountKeys[] = {"CURENTE", "RESTANTE", "MAJORARI", "BONIF", "TOTAL"};

std::string Text(const store::ResultSet& rs, std::size_t row, std::string_view column) {
    return store::ToText(rs.at(row, column));
}

// A stored amount is printed as its absolute value, so a negative sum shows as positive, and a
// reduction read this way still subtracts in total().
std::int64_t Amount(const store::ResultSet& rs, std::size_t row, std::string_view column) {
    return std::llabs(store::ToInt(rs.at(row, column)));
}

// SlotKey(3, "COD") gives "L3.COD"; with an empty WHAT it gives the prefix "L3.", which SetAmounts
// extends to keys such as "L3.CURENTE".
std::string SlotKey(int slot, std::string_view what) {
    return "L" + std::to_string(slot) + "." + std::string(what);
}

Font MakeFont(double size, bool bold = false, bool italic = false) {
    Font f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Adds the elements of one copy of the form to a band.
class CopyBuilder {
  public:
    // Keeps a reference to BAND, so the band must outlive the builder; each call appends exactly
    // one element to it.
    explicit CopyBuilder(Band& band) : band_(band) {}

    void Fixed(Box box, std::string text, Font font, Align align = Align::Left,
               bool frame = false) {
        Add(box, TextSource::Fixed, std::move(text), font, align, frame);
    }
    // The element stores KEY, not the text; its printed text is looked up in the report's computed
    // map, so every KEY used here needs an entry there.
    void Value(Box box, std::string key, Font font, Align align = Align::Left, bool frame = false) {
        Add(box, TextSource::Computed, std::move(key), font, align, frame);
    }
    void Frame(Box box, double width = 0.25) {
        report::RectElement r;
        r.box = box;
        r.width = width;
        band_.elements.emplace_back(r);
    }
    void Line(report::Point from, report::Point to, double width = 0.25, bool dashed = false) {
        report::LineElement l;
        l.from = from;
        l.to = to;
        l.width = width;
        l.dashed = dashed;
        band_.elements.emplace_back(l);
    }
    void Shape(std::vector<std::vector<report::Point>> polygons, double fillGray, double width) {
        report::ShapeElement s;
        s.polygons = std::move(polygons);
        s.fillGray = fillGray;
        s.width = width;
        band_.elements.emplace_back(std::move(s));
    }

  private:
    void Add(Box box, TextSource source, std::string text, Font font, Align align, bool frame) {
        TextElement t;
        t.box = box;
        t.source = source;
        t.text = std::move(text);
        t.font = std::move(font);
        t.align = align;
        t.frame = frame;
        band_.elements.emplace_back(std::move(t));
    }
    Band& band_;
};

// The office's emblem: a shield under a three-towered wall crown, with a
// cross of the municipality's colours in gray.
void AddEmblem(CopyBuilder& b, double x, double y) {
    using P = report::Point;
    // Wall crown: three towers on a wall.
    std::vector<P> crown = {
        {x + 2, y + 5.5}, {x + 2, y + 2.5},  {x + 4, y + 2.5},  {x + 4, y + 1},
        {x + 6, y + 1},   {x + 6, y + 2.5},  {x + 7, y + 2.5},  {x + 7, y + 0},
        {x + 9, y + 0},   {x + 9, y + 2.5},  {x + 10, y + 2.5}, {x + 10, y + 1},
        {x + 12, y + 1},  {x + 12, y + 2.5}, {x + 14, y + 2.5}, {x + 14, y + 5.5}};
    // The emblem sits at the copy's left edge; its shapes span x 1 to 15 and y 0 to 21 mm, clear
    // of the header texts that start at x 18.
    b.Shape({crown}, 0.55, 0.2);
    // The shield.
    std::vector<P> shield = {{x + 1, y + 6.5},   {x + 15, y + 6.5}, {x + 15, y + 14},
                             {x + 13, y + 18.5}, {x + 8, y + 21},   {x + 3, y + 18.5},
                             {x + 1, y + 14}};
    b.Shape({shield}, 0.9, 0.35);
    // A cross on the shield.
    std::vector<P> cross = {{x + 7, y + 8},       {x + 9, y + 8},       {x + 9, y + 11.5},
                            {x + 12.5, y + 11.5}, {x + 12.5, y + 13.5}, {x + 9, y + 13.5},
                            {x + 9, y + 19},      {x + 7, y + 19},      {x + 7, y + 13.5},
                            {x + 3.5, y + 13.5},  {x + 3.5, y + 11.5},  {x + 7, y + 11.5}};
    b.Shape({cross}, 0.35, 0);
}

// One copy of the form, its top at TOP inside the band.
void AddCopy(Band& band, double top, bool versoNotice) {
    // TOP shifts every box and line down, so the same layout can be placed at any height within a
    // band; both callers pass 0.
    CopyBuilder b(band);
    auto at = [top](double x, double y, double w, double h) { return Box{x, top + y, w, h}; };

    // Header: emblem, the office, the title and the number.
    AddEmblem(b, 0, top);
    b.Value(at(18, 0, 80, 4.5), "JUDET", MakeFont(8.5, true));
    b.Value(at(18, 4.5, 80, 5), "PRIMARIA", MakeFont(10, true));
    b.Fixed(at(18, 9.5, 47, 4.5), "Cod inregistrare fiscala (C.U.I.):", MakeFont(7.5));
    b.Value(at(65, 9.5, 33, 4.5), "CUI", MakeFont(8, true));
    b.Value(at(18, 14, 80, 4.5), "LOCALITATE", MakeFont(8.5, true));
    b.Fixed(at(100, 0, 90, 7), "CHITANTA", MakeFont(15, true), Align::Center);
    b.Fixed(at(100, 7, 90, 5), "PENTRU CREANTE ALE BUGETELOR LOCALE", MakeFont(9, true),
            Align::Center);
    b.Fixed(at(108, 13.5, 14, 6), "Seria", MakeFont(8.5), Align::Right);
    b.Value(at(122, 13.5, 28, 6), "SERIA", MakeFont(10, true), Align::Center, true);
    b.Fixed(at(150, 13.5, 9, 6), "nr.", MakeFont(8.5), Align::Right);
    b.Value(at(159, 13.5, 31, 6), "NR", MakeFont(10, true), Align::Center, true);

    // Payer.
    b.Frame(at(0, 22, kFormWidth, 23), 0.35);
    // Splits the payer frame into the names on the left (up to 111 mm) and the identification
    // numbers on the right.
    b.Line({111, top + 22}, {111, top + 45});
    b.Fixed(at(1, 22.5, 110, 4.5), "ELEMENTE DE IDENTIFICARE A PLATITORULUI", MakeFont(8, true));
    b.Fixed(at(1, 27.5, 25, 4.5), "CONTRIBUABIL:", MakeFont(7.5));
    b.Value(at(26, 27.5, 85, 4.5), "NUMEP", MakeFont(9, true));
    b.Value(at(26, 32, 85, 4.5), "ADRESA", MakeFont(8));
    b.Fixed(at(1, 38, 25, 5), "PLATITOR:", MakeFont(7.5));
    b.Value(at(26, 38, 85, 5), "PLATNUME", MakeFont(9, true));
    b.Fixed(at(112, 23, 45, 5), "NR.DE ROL NOMINAL UNIC", MakeFont(7.5, true));
    // Value boxes with frame set draw their text inside a border, which gives the printed form its
    // filled-in fields.
    b.Value(at(158, 23, 9, 5), "TIPPERS", MakeFont(8.5, true), Align::Center, true);
    b.Value(at(168, 23, 21, 5), "ROL", MakeFont(8.5, true), Align::Center, true);
    b.Fixed(at(112, 30.5, 37, 5), "Cod numeric personal", MakeFont(7.5));
    b.Value(at(150, 30.5, 39, 5), "CNP_PF", MakeFont(8.5, true), Align::Center, true);
    b.Fixed(at(112, 38, 37, 5), "Cod unic de inregistrare", MakeFont(7.5));
    b.Value(at(150, 38, 39, 5), "CNP_PJ", MakeFont(8.5, true), Align::Center, true);

    // Line table: the heading, eight slots and the totals.
    const double amounts = kNameWidth + kCodeWidth;
    const Font heading = MakeFont(7.5, true);
    b.Frame(at(0, kTableTop, kNameWidth, 12));
    b.Fixed(at(0, kTableTop + 1.5, kNameWidth, 4.5), "DENUMIREA CREANTEI", heading, Align::Center);
    b.Fixed(at(0, kTableTop + 6, kNameWidth, 4.5), "BUGETULUI LOCAL", heading, Align::Center);
    b.Frame(at(kNameWidth, kTableTop, kCodeWidth, 12));
    b.Fixed(at(kNameWidth, kTableTop + 1.5, kCodeWidth, 4.5), "CODUL", heading, Align::Center);
    b.Fixed(at(kNameWidth, kTableTop + 6, kCodeWidth, 4.5), "din clasificatia bugetara",
            MakeFont(6.5), Align::Center);
    // One heading spans all five amount columns (5 × 18 = 90 mm); the column names sit below it
    // from 52.5 mm.
    b.Fixed(at(amounts, kTableTop, 5 * kAmountWidth, 5.5),
            "SUMELE INCASATE                      - lei -", heading, Align::Center, true);
    for (int c = 0; c < 5; ++c)
        b.Fixed(at(amounts + c * kAmountWidth, kTableTop + 5.5, kAmountWidth, 6.5),
                kAmountColumns[c], heading, Align::Center, true);

    // Every slot gets its cells whether or not a line fills it, since the form always shows eight
    // rows; BuildReceiptForm gives unused slots the " - " mark.
    for (int slot = 1; slot <= kReceiptSlots; ++slot) {
        // Slot 1 starts at 59 mm and slot 8 at 59 + 7 × 5 = 94 mm.
        const double y = kSlotTop + (slot - 1) * kSlotHeight;
        b.Value(at(0, y, kNameWidth, kSlotHeight), SlotKey(slot, "NUME"), MakeFont(7.5),
                Align::Left, true);
        b.Value(at(kNameWidth, y, kCodeWidth, kSlotHeight), SlotKey(slot, "COD"), MakeFont(7.5),
                Align::Center, true);
        for (int c = 0; c < 5; ++c)
            b.Value(at(amounts + c * kAmountWidth, y, kAmountWidth, kSlotHeight),
                    SlotKey(slot, kAmountKeys[c]), MakeFont(8), Align::Right, true);
    }
    // 59 + 8 × 5 = 99 mm, so the totals row sits directly under the eighth slot.
    const double totalsTop = kSlotTop + kReceiptSlots * kSlotHeight;
    b.Fixed(at(0, totalsTop, amounts, 6), "T O T A L ", MakeFont(9, true), Align::Center, true);
    for (int c = 0; c < 5; ++c)
        b.Value(at(amounts + c * kAmountWidth, totalsTop, kAmountWidth, 6),
                std::string("T.") + kAmountKeys[c], MakeFont(8.5, true), Align::Right, true);
    // A heavier frame around the whole table, from 47 down to 105 mm: a height of 99 + 6 − 47 = 58
    // mm.
    b.Frame(at(0, kTableTop, kFormWidth, totalsTop + 6 - kTableTop), 0.35);

    // Footer: the date and the cashier.
    b.Fixed(at(0, 107, 30, 5), "DATA INCASARII :", MakeFont(8, true));
    b.Value(at(30, 107, 30, 5), "DATAI", MakeFont(9, true));
    b.Fixed(at(0, 113, 46, 4.5), "ELEMENTE DE IDENTIFICARE", MakeFont(7.5, true));
    b.Fixed(at(0, 117.5, 46, 4.5), "A INCASATORULUI  ==>", MakeFont(7.5, true));
    b.Fixed(at(46, 113, 50, 4.5), "LEGITIMATIA", MakeFont(7.5));
    b.Fixed(at(46, 117.5, 8, 4.5), "NR.:", MakeFont(7.5));
    b.Value(at(54, 117.5, 44, 4.5), "LEGITIMA", MakeFont(8.5, true));
    b.Fixed(at(99, 113, 55, 4.5), "NUMELE SI PRENUMELE", MakeFont(7.5));
    b.Value(at(99, 117.5, 55, 4.5), "INCANUME", MakeFont(8.5, true));
    b.Fixed(at(155, 113, 35, 4.5), "SEMNATURA,", MakeFont(7.5), Align::Center);
    // The signature line, drawn under the "SEMNATURA," label at 124 mm.
    b.Line({158, top + 124}, {188, top + 124}, 0.2);
    // The notice takes 126.5 to 134.5 mm, inside the 135.5 mm of the shorter second band.
    if (versoNotice) {
        b.Fixed(at(0, 126.5, kFormWidth, 4), kVersoLine1, MakeFont(7.5, false, true),
                Align::Center);
        b.Fixed(at(0, 130.5, kFormWidth, 4), kVersoLine2, MakeFont(7.5, false, true),
                Align::Center);
    }
}

// Writes the four parts and the derived total under PREFIX + key; for example curente 100,
// restante 50, majorari 10 and bonificatie 5 give TOTAL 50 + 100 + 10 − 5 = 155.
void SetAmounts(report::Report& r, const std::string& prefix, const ReceiptLine& line) {
    const std::int64_t values[] = {line.curente, line.restante, line.majorari, line.bonificatie,
                                   line.total()};
    for (int c = 0; c < 5; ++c) r.computed[prefix + kAmountKeys[c]] = std::to_string(values[c]);
}

}  // namespace

// Adds only the four stored parts of each line; because total() is a plain sum and difference, the
// total() of this result equals the sum of the lines' own totals.
ReceiptLine Receipt::totals() const {
    ReceiptLine sum;
    for (const ReceiptLine& l : lines) {
        sum.curente += l.curente;
        sum.restante += l.restante;
        sum.majorari += l.majorari;
        sum.bonificatie += l.bonificatie;
    }
    return sum;
}

std::optional<Receipt> LoadReceipt(store::Store& store, std::int64_t idchit) {
    // Binds the document key and the kind "C"; a document of any other kind yields no rows and so
    // nullopt.
    const store::ResultSet rs = store.query(kReceiptQuery, {idchit, std::string("C")});
    if (rs.empty()) return std::nullopt;
    // The header fields come from the first grouped row; they are part of the GROUP BY, so rows
    // share them only when every stored line of the document has the same values.
    Receipt r;
    r.seria = Text(rs, 0, "SERIA");
    r.nr = Text(rs, 0, "NR");
    // Converts the stored date into the form shown on screen and on paper.
    r.datai = ShownStoreDate(Text(rs, 0, "DATAI"));
    r.satul = Text(rs, 0, "SATUL");
    r.rol = Text(rs, 0, "ROL");
    r.numep = Text(rs, 0, "NUMEP");
    r.cnp = Text(rs, 0, "CNP");
    r.adresa = Text(rs, 0, "ADRESA");
    r.tipf = Text(rs, 0, "TIPF");
    r.platnume = Text(rs, 0, "PLATNUME");
    r.incanume = Text(rs, 0, "INCANUME");
    r.legitima = Text(rs, 0, "LEGITIMA");
    // Rows arrive ordered by GRUPA, then DENUM, and that order becomes the slot order on the form.
    r.lines.reserve(rs.size());
    for (std::size_t i = 0; i < rs.size(); ++i) {
        ReceiptLine l;
        l.grupa = Text(rs, i, "GRUPA");
        l.denum = Text(rs, i, "DENUM");
        l.codclas = Text(rs, i, "CODCLAS");
        l.curente = Amount(rs, i, "CUR1");
        l.restante = Amount(rs, i, "RAM1");
        l.majorari = Amount(rs, i, "PEN1");
        l.bonificatie = Amount(rs, i, "RED1");
        r.lines.push_back(std::move(l));
    }
    return r;
}

bool ReceiptVersoNotice(const std::filesystem::path& dataDir) {
    // Read first without writing, so the settings file is only opened for update when the key is
    // missing.
    std::string value = SettingsRead(dataDir, "SERVER", "PE_VERSO");
    if (value.empty()) {
        try {
            // Inside the update the value is read again and written only if still empty, so a
            // value stored by another process in the meantime is kept, not overwritten.
            SettingsUpdate(dataDir, [&value](IniFile& file) {
                value = file.Read("SERVER", "PE_VERSO");
                if (value.empty()) file.Write("SERVER", "PE_VERSO", "DA");
            });
        } catch (const std::runtime_error&) {
            // A settings file that cannot be written must not keep a receipt
            // from printing; the missing value counts as "DA".
        }
        if (value.empty()) value = "DA";
    }
    // Compared after ToUpperRo, so "da" or "Da" also turn the notice on; any other text turns it
    // off.
    return ToUpperRo(value) == "DA";
}

ReceiptOffice LoadReceiptOffice(const Constants& constants, const std::filesystem::path& dataDir) {
    ReceiptOffice office;
    office.county = constants.Text("JudetulLab");
    office.municipality = constants.Text("PrimariaLab");
    office.fiscalCode = constants.Text("CUILab");
    office.locality = constants.Text("LocalitateaLab");
    // This may write the settings file, as ReceiptVersoNotice adds PE_VERSO when it is missing.
    office.versoNotice = ReceiptVersoNotice(dataDir);
    return office;
}

report::Report BuildReceiptForm(const Receipt& receipt, const ReceiptOffice& office) {
    report::Report r;
    // For example "Chitanta AB nr. 123", built from the stored series and number.
    r.name = "Chitanta " + receipt.seria + " nr. " + receipt.nr;
    r.page.orientation = report::Orientation::Portrait;
    // 10 mm margins on each side leave the 190 mm form width on a portrait page.
    r.page.marginLeft = r.page.marginRight = 10;
    r.page.marginTop = r.page.marginBottom = 10;

    // Two title bands: the first copy with the cutting line under it, then
    // the second copy.
    Band first{BandKind::Title, kCopyHeight, {}, {}};
    AddCopy(first, 0, office.versoNotice);
    // The dashed cutting line lies 1.5 mm above the end of the first band, at 137 mm.
    CopyBuilder(first).Line({0, kCopyHeight - 1.5}, {kFormWidth, kCopyHeight - 1.5}, 0.2, true);
    // The second band is 3 mm shorter, 135.5 mm, so both bands together take 274 mm.
    Band second{BandKind::Title, kCopyHeight - 3, {}, {}};
    AddCopy(second, 0, office.versoNotice);
    r.bands.push_back(std::move(first));
    r.bands.push_back(std::move(second));

    auto& v = r.computed;
    v["JUDET"] = "Judetul " + office.county;
    v["PRIMARIA"] = office.municipality;
    v["CUI"] = office.fiscalCode;
    v["LOCALITATE"] = ToUpperRo(office.locality);
    v["SERIA"] = receipt.seria;
    v["NR"] = receipt.nr;
    v["NUMEP"] = receipt.numep;
    v["ADRESA"] = receipt.adresa;
    v["PLATNUME"] = receipt.platnume;
    // "PF" only when TIPF is exactly "F"; every other value, an empty one too, gives "PJ".
    const std::string type = receipt.personType();
    v["TIPPERS"] = type;
    v["ROL"] = receipt.rol;
    // The CNP goes into just one of the two boxes, the one matching the person type, and the other
    // shows " - ".
    v["CNP_PF"] = type == "PF" ? receipt.cnp : kEmptySlot;
    v["CNP_PJ"] = type == "PJ" ? receipt.cnp : kEmptySlot;
    for (int slot = 1; slot <= kReceiptSlots; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        if (index < receipt.lines.size()) {
            const ReceiptLine& line = receipt.lines[index];
            // For example GRUPA "1" and DENUM "X" print as "1 - X".
            v[SlotKey(slot, "NUME")] = line.grupa + " - " + line.denum;
            v[SlotKey(slot, "COD")] = line.codclas;
            // The prefix "L<slot>." makes SetAmounts write keys such as "L1.TOTAL", matching those
            // AddCopy placed in the slot.
            SetAmounts(r, SlotKey(slot, ""), line);
        } else {
            // Lines past the eighth never reach a slot, but receipt.totals() below still counts
            // them.
            v[SlotKey(slot, "NUME")] = kEmptySlot;
            v[SlotKey(slot, "COD")] = kEmptySlot;
            for (const char* key : kAmountKeys) v[SlotKey(slot, key)] = kEmptySlot;
        }
    }
    // Fills "T.CURENTE" to "T.TOTAL", the keys AddCopy built from "T." and kAmountKeys.
    SetAmounts(r, "T.", receipt.totals());
    v["DATAI"] = receipt.datai;
    v["LEGITIMA"] = receipt.legitima;
    v["INCANUME"] = receipt.incanume;
    return r;
}

std::optional<report::Report> PrepareReceiptForm(const AppState& state, std::int64_t idchit,
                                                 Messages& messages) {
    std::optional<Receipt> receipt = LoadReceipt(*state.store, idchit);
    if (!receipt) {
        messages.Show(kReceiptPrintTitle, kReceiptEmptyText, kButtonsOk, MessageKind::Atentie);
        return std::nullopt;
    }
    // The office data and the settings file are only read once there is a receipt to print.
    return BuildReceiptForm(*receipt, LoadReceiptOffice(state.constants, state.paths.dataDir));
}

}  // namespace velmora
