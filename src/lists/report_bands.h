// Small builders for the printed lists' bands: a text placed in a band,
// fixed or from a column of the report's data.
#pragma once

#include <string>
#include <utility>

#include "report/model/report.h"

namespace velmora {

inline report::Font ListFont(double size, bool bold = false) {
    report::Font font;
    font.size = size;
    font.bold = bold;
    return font;
}

inline report::TextElement FixedText(report::Box box, std::string text, report::Font font,
                                     report::Align align = report::Align::Left) {
    report::TextElement t;
    t.box = box;
    t.text = std::move(text);
    t.font = std::move(font);
    t.align = align;
    return t;
}

inline report::TextElement FieldText(report::Box box, std::string column, report::Font font,
                                     report::Align align = report::Align::Left) {
    report::TextElement t = FixedText(box, std::move(column), std::move(font), align);
    t.source = report::TextSource::Field;
    return t;
}

inline report::LineElement HorizontalLine(double x, double y, double width) {
    report::LineElement line;
    line.from = {x, y};
    line.to = {x + width, y};
    return line;
}

}  // namespace velmora
