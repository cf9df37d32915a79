/*
 * A combo box of string values, at least twelve characters wide, selected by exact text.
 */
#include "ui/components/query_combo.h"

namespace velmora {

QueryCombo::QueryCombo(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
}

void QueryCombo::Fill(const std::vector<std::string>& values) {
    for (const auto& value : values) addItem(QString::fromStdString(value));
    // The first entry is selected even when entries were there before; none when the box is empty.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void QueryCombo::SelectEntry(const std::string& text) {
    setCurrentIndex(findText(QString::fromStdString(text), Qt::MatchExactly));
}

}  // namespace velmora
