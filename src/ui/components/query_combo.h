// A chooser filled from a list of values (for instance DistinctValues of a
// field): filling adds the values after the entries already there and selects
// the first entry.
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

namespace velmora {

class QueryCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit QueryCombo(QWidget* parent = nullptr);

    // Adds VALUES after the present entries and selects the first entry.
    void Fill(const std::vector<std::string>& values);
    // Selects the entry equal to TEXT; no entry is selected when absent.
    void SelectEntry(const std::string& text);
    // The selected entry's text ("" when none).
    std::string Entry() const { return currentText().toStdString(); }
};

}  // namespace velmora
