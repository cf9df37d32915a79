/*
 * Answers the toolkit's translation requests from a constant table sorted by context and then by
 * source text, found by binary search. Before defines that order, StrictlyOrdered checks the whole
 * table against it at compile time, and translate builds a key from the request and searches with
 * the same comparison. The table, the check and the search therefore all rest on one ordering. A
 * request that is missing from the table, or that has a null context or source, gets a null string
 * back.
 */
#include "ui/components/toolkit_translator.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velmora {
namespace {

// One table row. It is matched on context and source together, so the same source under two
// contexts can be translated differently. For example, "Print" gives "Tiparire" under QPrintDialog
// and "Tipareste" under QPrintPreviewDialog.
struct ToolkitText {
    // Compared byte for byte and case-sensitively, like source.
    const char* context;
    const char* source;
    // Read only after a match. Before never looks at it, which is why a search key can leave it
    // null.
    const char* romanian;
};

// Ordered by context, then by source text (byte order), for the search.
constexpr ToolkitText kTexts[] = {
    {"QColorDialog", "&Add to Custom Colors", "&Adauga la culorile proprii"},
    {"QColorDialog", "&Basic colors", "Culori de &baza"},
    {"QColorDialog", "&Custom colors", "&Culori proprii"},
    {"QColorDialog", "&Green:", "&Verde:"},
    {"QColorDialog", "&HTML:", "&HTML:"},
    {"QColorDialog", "&Pick Screen Color", "&Ia culoarea de pe ecran"},
    {"QColorDialog", "&Red:", "&Rosu:"},
    {"QColorDialog", "&Sat:", "&Sat.:"},
    {"QColorDialog", "&Val:", "&Val.:"},
    {"QColorDialog", "A&lpha channel:", "Ca&nal alfa:"},
    {"QColorDialog", "Bl&ue:", "Al&bastru:"},
    {"QColorDialog", "Hu&e:", "&Nuanta:"},
    {"QColorDialog", "Select Color", "Alegeti culoarea"},
    {"QFileDialog", "&Choose", "&Alege"},
    {"QFileDialog", "&Delete", "&Sterge"},
    {"QFileDialog", "&New Folder", "Dosar &nou"},
    {"QFileDialog", "&Open", "&Deschide"},
    {"QFileDialog", "&Rename", "&Redenumeste"},
    {"QFileDialog", "&Save", "&Salveaza"},
    {"QFileDialog", "All Files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "Back", "Inapoi"},
    {"QFileDialog", "Change to detail view mode", "Afisare cu detalii"},
    {"QFileDialog", "Change to list view mode", "Afisare ca lista"},
    {"QFileDialog", "Create New Folder", "Creeaza un dosar nou"},
    {"QFileDialog", "Create a New Folder", "Creeaza un dosar nou"},
    {"QFileDialog", "Detail View", "Detalii"},
    {"QFileDialog", "Directories", "Dosare"},
    {"QFileDialog", "Directory:", "Dosar:"},
    {"QFileDialog", "File &name:", "&Numele fisierului:"},
    {"QFileDialog", "Files", "Fisiere"},
    {"QFileDialog", "Files of type:", "Fisiere de tipul:"},
    {"QFileDialog", "Find Directory", "Alegeti dosarul"},
    {"QFileDialog", "Forward", "Inainte"},
    {"QFileDialog", "Go back", "Inapoi"},
    {"QFileDialog", "Go forward", "Inainte"},
    {"QFileDialog", "Go to the parent directory", "Dosarul parinte"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "List of places and bookmarks", "Locuri si semne de carte"},
    {"QFileDialog", "Look in:", "Cauta in:"},
    {"QFileDialog", "Open", "Deschide"},
    {"QFileDialog", "Parent Directory", "Dosarul parinte"},
    {"QFileDialog", "Save As", "Salveaza ca"},
    {"QFileDialog", "Show &hidden files", "Arata fisierele &ascunse"},
    {"QFileDialog", "Sidebar", "Bara laterala"},
    {"QFileSystemModel", "Computer", "Calculator"},
    {"QFileSystemModel", "Date Modified", "Data modificarii"},
    {"QFileSystemModel", "Name", "Nume"},
    {"QFileSystemModel", "Size", "Marime"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QMessageBox", "Hide Details...", "Ascunde detaliile..."},
    {"QMessageBox", "Show Details...", "Arata detaliile..."},
    {"QPageSetupWidget", "Custom", "Personalizat"},
    {"QPageSetupWidget", "Height:", "Inaltime:"},
    {"QPageSetupWidget", "Inches (in)", "Toli (in)"},
    {"QPageSetupWidget", "Landscape", "Vedere"},
    {"QPageSetupWidget", "Margins", "Margini"},
    {"QPageSetupWidget", "Millimeters (mm)", "Milimetri (mm)"},
    {"QPageSetupWidget", "Orientation", "Orientare"},
    {"QPageSetupWidget", "Page Layout", "Asezarea in pagina"},
    {"QPageSetupWidget", "Page order:", "Ordinea paginilor:"},
    {"QPageSetupWidget", "Page size:", "Marimea paginii:"},
    {"QPageSetupWidget", "Pages per sheet:", "Pagini pe foaie:"},
    {"QPageSetupWidget", "Paper", "Hartie"},
    {"QPageSetupWidget", "Paper source:", "Sursa hartiei:"},
    {"QPageSetupWidget", "Points (pt)", "Puncte (pt)"},
    {"QPageSetupWidget", "Portrait", "Portret"},
    {"QPageSetupWidget", "Reverse landscape", "Vedere intoarsa"},
    {"QPageSetupWidget", "Reverse portrait", "Portret intors"},
    {"QPageSetupWidget", "Width:", "Latime:"},
    {"QPageSetupWidget", "bottom margin", "marginea de jos"},
    {"QPageSetupWidget", "left margin", "marginea din stanga"},
    {"QPageSetupWidget", "right margin", "marginea din dreapta"},
    {"QPageSetupWidget", "top margin", "marginea de sus"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "Abort", "Abandoneaza"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Cancel", "Renunta"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Discard", "Nu salva"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Valorile initiale"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPrintDialog", "&Options <<", "&Optiuni <<"},
    {"QPrintDialog", "&Options >>", "&Optiuni >>"},
    {"QPrintDialog", "&Print", "&Tipareste"},
    {"QPrintDialog", "All Pages", "Toate paginile"},
    {"QPrintDialog", "Bottom to Top, Left to Right", "De jos in sus, de la stanga la dreapta"},
    {"QPrintDialog", "Bottom to Top, Right to Left", "De jos in sus, de la dreapta la stanga"},
    {"QPrintDialog", "Even Pages", "Paginile pare"},
    {"QPrintDialog", "Left to Right, Bottom to Top", "De la stanga la dreapta, de jos in sus"},
    {"QPrintDialog", "Left to Right, Top to Bottom", "De la stanga la dreapta, de sus in jos"},
    {"QPrintDialog", "Local file", "Fisier local"},
    {"QPrintDialog", "Odd Pages", "Paginile impare"},
    {"QPrintDialog", "Print", "Tiparire"},
    {"QPrintDialog", "Print to File (PDF)", "Tiparire in fisier (PDF)"},
    {"QPrintDialog", "Right to Left, Bottom to Top", "De la dreapta la stanga, de jos in sus"},
    {"QPrintDialog", "Right to Left, Top to Bottom", "De la dreapta la stanga, de sus in jos"},
    {"QPrintDialog", "Top to Bottom, Left to Right", "De sus in jos, de la stanga la dreapta"},
    {"QPrintDialog", "Top to Bottom, Right to Left", "De sus in jos, de la dreapta la stanga"},
    {"QPrintDialog", "Write PDF file", "Scrie fisier PDF"},
    {"QPrintPreviewDialog", "First page", "Prima pagina"},
    {"QPrintPreviewDialog", "Fit page", "Pagina intreaga"},
    {"QPrintPreviewDialog", "Fit width", "Latimea paginii"},
    {"QPrintPreviewDialog", "Landscape", "Vedere"},
    {"QPrintPreviewDialog", "Last page", "Ultima pagina"},
    {"QPrintPreviewDialog", "Next page", "Pagina urmatoare"},
    {"QPrintPreviewDialog", "Page Setup", "Asezarea in pagina"},
    {"QPrintPreviewDialog", "Page setup", "Asezarea in pagina"},
    {"QPrintPreviewDialog", "Portrait", "Portret"},
    {"QPrintPreviewDialog", "Previous page", "Pagina anterioara"},
    {"QPrintPreviewDialog", "Print", "Tipareste"},
    {"QPrintPreviewDialog", "Print Preview", "Previzualizare"},
    {"QPrintPreviewDialog", "Show facing pages", "Doua pagini alaturate"},
    {"QPrintPreviewDialog", "Show overview of all pages", "Toate paginile"},
    {"QPrintPreviewDialog", "Show single page", "O singura pagina"},
    {"QPrintPreviewDialog", "Zoom in", "Mareste"},
    {"QPrintPreviewDialog", "Zoom out", "Micsoreaza"},
    {"QPrintSettingsOutput", "Collate", "Asamblate"},
    {"QPrintSettingsOutput", "Color", "Color"},
    {"QPrintSettingsOutput", "Color Mode", "Culoare"},
    {"QPrintSettingsOutput", "Copies", "Copii"},
    {"QPrintSettingsOutput", "Copies:", "Copii:"},
    {"QPrintSettingsOutput", "Current Page", "Pagina curenta"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Tiparire fata-verso"},
    {"QPrintSettingsOutput", "Grayscale", "Tonuri de gri"},
    {"QPrintSettingsOutput", "Long side binding", "Legare pe latura lunga"},
    {"QPrintSettingsOutput", "Off", "Nu"},
    {"QPrintSettingsOutput", "Options", "Optiuni"},
    {"QPrintSettingsOutput", "Output Settings", "Iesire"},
    {"QPrintSettingsOutput", "Page Set:", "Paginile:"},
    {"QPrintSettingsOutput", "Pages", "Paginile"},
    {"QPrintSettingsOutput", "Pages from", "Paginile de la"},
    {"QPrintSettingsOutput", "Print all", "Tot documentul"},
    {"QPrintSettingsOutput", "Print range", "Ce se tipareste"},
    {"QPrintSettingsOutput", "Reverse", "In ordine inversa"},
    {"QPrintSettingsOutput", "Selection", "Selectia"},
    {"QPrintSettingsOutput", "Short side binding", "Legare pe latura scurta"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated "
     "by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Scrieti paginile sau intervalele despartite prin virgula; un interval are doua numere "
     "despartite prin cratima. De ex.: 3,5-7,9 tipareste paginile 3, 5, 6, 7 si 9."},
    {"QPrintSettingsOutput", "to", "la"},
    {"QPrintWidget", "&Name:", "&Nume:"},
    {"QPrintWidget", "Location:", "Locul:"},
    {"QPrintWidget", "Output &file:", "&Fisierul:"},
    {"QPrintWidget", "P&roperties", "P&roprietati"},
    {"QPrintWidget", "Preview", "Previzualizare"},
    {"QPrintWidget", "Printer", "Imprimanta"},
    {"QPrintWidget", "Type:", "Tipul:"},
};

// Compares contexts first and source texts only when the contexts are equal. std::string_view
// comparison orders plain bytes, so '&' sorts before capitals and capitals before lower case. For
// example, "Page Setup" comes before "Page setup", and "&Options <<" before "&Options >>" because
// '<' is below '>'. New rows must be placed by this rule, not alphabetically by eye.
constexpr bool Before(const ToolkitText& a, const ToolkitText& b) {
    const std::string_view contextA(a.context), contextB(b.context);
    if (contextA != contextB) return contextA < contextB;
    return std::string_view(a.source) < std::string_view(b.source);
}

// Requires each row to be strictly before the next. Two rows with the same context and source fail
// it, because Before(a, a) is false, so duplicates are rejected along with misordering. A table of
// zero or one rows passes without comparing anything.
constexpr bool StrictlyOrdered() {
    for (std::size_t i = 1; i < std::size(kTexts); ++i)
        if (!Before(kTexts[i - 1], kTexts[i])) return false;
    return true;
}
// A row inserted out of order stops the build here rather than silently breaking lower_bound,
// which assumes sorted input.
static_assert(StrictlyOrdered(), "the toolkit texts must stay ordered for the search");

}  // namespace

// The disambiguation and plural count are ignored. Every variant of a text, and every n, gets the
// single translation of its context and source.
QString ToolkitTranslator::translate(const char* context, const char* sourceText,
                                     const char* /*disambiguation*/, int /*n*/) const {
    // A null string back from translate leaves the toolkit's own text in place. Returning before
    // building the key also keeps null pointers out of std::string_view inside Before.
    if (context == nullptr || sourceText == nullptr) return QString();
    const ToolkitText key{context, sourceText, nullptr};
    const auto* end = std::end(kTexts);
    // Returns the first row not before the key, in about log2 of the table size comparisons. That
    // row is either the match or the row the key would be inserted before.
    const auto* found = std::lower_bound(std::begin(kTexts), end, key, Before);
    // The row found is a match only if the key is not before it either. For example, "Print Setup"
    // under QPrintDialog would land on "Print to File (PDF)", and Before(key, row) would be true,
    // so the result is no translation.
    if (found == end || Before(key, *found)) return QString();
    // fromLatin1 turns each byte into one character. A row written with UTF-8 letters would
    // therefore show each multi-byte letter as several characters, so rows must stay within
    // single-byte text.
    return QString::fromLatin1(found->romanian);
}

}  // namespace velmora
