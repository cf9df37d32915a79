// The constant controls of the administrator screen, built from the
// constants catalogue: one input per constant, named after the constant, laid
// out as label rows or as tables of rows by columns.
#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "admin/constants.h"
#include "admin/constants_catalogue.h"

namespace velmora {

// The inputs of the constants, found by group and name. Each input's
// objectName is the constant's name.
class ConstantControls {
  public:
    void Add(const ConstantDef& def, QWidget* control);
    // The input of NAME in GROUP; nullptr when there is none.
    QWidget* Find(const std::string& group, const std::string& name) const;

    // Puts every constant's text into its input (a list selects the equal
    // entry, none when absent).
    void Show(const Constants& constants) const;
    // Reads every input into CONSTANTS (a list gives its selected entry).
    void Read(Constants& constants) const;

    // The text an input holds, as Ini.dbf stores it.
    static std::string TextOf(const QWidget* control);
    static void SetText(QWidget* control, const std::string& text);

  private:
    std::map<std::pair<std::string, std::string>, QWidget*> controls_;
};

// The input of one constant: a text field, a number field with the
// constant's decimals, or a list of its entries.
QWidget* MakeConstantControl(const ConstantDef& def);

// Lays out DEFS (constants of one page, in definition order) by heading:
// constants with a column form a table with a row per caption and a column
// per column caption, the others a label and input per row. Registers every
// input in CONTROLS. COLUMNS > 1 spreads the blocks over that many columns.
QWidget* BuildConstantBlocks(const std::vector<const ConstantDef*>& defs,
                             ConstantControls& controls, int columns = 1);

// The constants of PAGE in the order the screen shows them.
std::vector<const ConstantDef*> ShownConstantsOfPage(ConstantPage page);

// A caption of the catalogue ("\n" between lines) as shown.
QString CaptionText(const std::string& caption);

}  // namespace velmora
