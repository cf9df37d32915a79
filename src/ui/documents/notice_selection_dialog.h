// The selection dialog "Rapoarte" of the payment notices, summons and
// enforcement titles: the locality (the first one chosen), the range of roll
// numbers, the date of the statement and the registration number and date of
// the first document. "Raporteaza" refuses what the run's checks refuse with a
// balloon at the field; Enter in the last field presses it.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "documents/notice_run.h"
#include "ui/components/dialog_keys.h"
#include "ui/shell/balloon.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {

class DateEdit;
class NumberEdit;

// Form name: TPerSelect
class NoticeSelectionDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit NoticeSelectionDialog(QWidget* parent = nullptr);

    // Shows the dialog with the document name TITLE over LOCALITIES, both
    // dates TODAY; nothing when the person gave up.
    std::optional<NoticeSelection> Choose(const QString& title,
                                          const std::vector<std::string>& localities,
                                          const QDate& today);

    // What Choose shows, without showing it.
    void Prefill(const QString& title, const std::vector<std::string>& localities,
                 const QDate& today);
    NoticeSelection Current() const;

    QLabel* titleLabel() const { return title_; }
    QComboBox* localityBox() const { return locality_; }
    NumberEdit* firstRolEdit() const { return rol0_; }
    NumberEdit* lastRolEdit() const { return rol1_; }
    DateEdit* dateEdit() const { return date_; }
    NumberEdit* numberEdit() const { return number_; }
    DateEdit* registrationDateEdit() const { return registrationDate_; }
    QPushButton* reportButton() const { return report_; }

  private:
    void ReportClick();

    QLabel* title_ = nullptr;
    QComboBox* locality_ = nullptr;
    NumberEdit* rol0_ = nullptr;
    NumberEdit* rol1_ = nullptr;
    DateEdit* date_ = nullptr;
    NumberEdit* number_ = nullptr;
    DateEdit* registrationDate_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* cancel_ = nullptr;
    WidgetComplaint complaint_{this};
};

}  // namespace velmora
