// The template generator: an Excel 97 workbook of one sheet built by our own
// engine from a readable description, one instruction a line:
//
//   # a comment
//   sheet "Paza-PSI"                  the sheet's name
//   footer "&RPag.&P / &N"            page footer (header likewise)
//   width B 18.6                      column width in characters
//   cell D2 "MATRICOLA PSI / Paza"    a text cell
//   cell A7 "%NRCRT" format "0"       a text cell with a number format
//   cell D8 =SUM(D6:D7) format "0"    a formula cell
//   cell B3 42                        a number cell
//
// Formats are Excel number-format codes; "General", "0" and "@" are the
// built-in ones, any other becomes a format of the workbook.
#pragma once

#include <string>
#include <string_view>

namespace velmora::xls {

// The bytes of the workbook DESCRIPTION describes. Throws XlsError naming
// SOURCE and the line when the description is wrong.
std::string BuildTemplate(std::string_view description, std::string_view source);

}  // namespace velmora::xls
