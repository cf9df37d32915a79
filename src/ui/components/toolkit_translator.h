// The toolkit's own dialogs in Romanian: the print dialog, the print preview,
// the file and colour dialogs and the buttons of message boxes ask the
// application's translators for their texts by the toolkit's context
// ("QPrintDialog", "QFileDialog", "QPlatformTheme", ...). ToolkitTranslator
// answers those texts from one table; a text it does not know stays as the
// toolkit wrote it.
#pragma once

#include <QTranslator>

namespace velmora {

class ToolkitTranslator : public QTranslator {
    Q_OBJECT
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace velmora
