// The eleven declaration pages, one screen class each, laid out over the
// inputs of DeclarationPageWidget. Pages 2 and 3 show the surface panel for a
// natural person and the value panel for a legal person; their "Val.
// impozab." displays show each building's area times the rate of its class,
// zone and rank, refreshed at each load and whenever one of these changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "register/quantity.h"
#include "ui/register/declaration_pages.h"

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace velmora {

class VehicleDetailsPanel;

// Page N (1..11) as its screen class, owned by PARENT.
DeclarationPageWidget* MakePageWidget(int n, const PageServices& services, QWidget* parent);

class Page1Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page1Widget(const PageServices& services, QWidget* parent = nullptr);
};

// The panel shown for the household's person type.
class PanelPageWidget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    using DeclarationPageWidget::DeclarationPageWidget;
    QWidget* surfacePanel() const { return surface_; }
    QWidget* valuePanel() const { return value_; }
    bool showsValuePanel() const;

  protected:
    // The grids of one building column: the surface panel's and the value
    // panel's, and the surface panel itself (parent of its displays).
    struct PanelColumn {
        int column;
        QGridLayout* surface;
        QGridLayout* value;
        QWidget* surfaceWidget;
    };
    // Lays out both panels with the column TITLES and the surface panel's row
    // captions SURFACE_ROWS, lets PLACE fill each column, and puts the panels
    // into the page's body.
    void BuildPanels(const QStringList& titles, const QStringList& surfaceRows,
                     const std::function<void(const PanelColumn&)>& place);
    void OnLoaded(bool legalPerson) override;
    QLineEdit* AddDisplay(const QString& name, QWidget* parent);

    // The surface inputs of one building or annex that its taxable value
    // depends on.
    struct SurfaceInputs {
        QLineEdit* area;
        QComboBox* constructionClass;
        QComboBox* zone;
        QComboBox* rank;
    };
    // Shows in DISPLAY the taxable value VALUE gives for the building or
    // annex (ITEM) that INPUTS describe, now and whenever one of them changes
    // or the page is loaded.
    template <class Item>
    void ShowTaxableValue(QLineEdit* display, const SurfaceInputs& inputs,
                          Quantity (*value)(const Item&, const Constants&));

  private:
    void AddPanels(QWidget* surface, QWidget* value);
    void RefreshTaxableValues();
    std::vector<std::function<void()>> taxableValueRefreshers_;
    QStackedWidget* panels_ = nullptr;
    QWidget* surface_ = nullptr;
    QWidget* value_ = nullptr;
};

class Page2Widget : public PanelPageWidget {
    Q_OBJECT
  public:
    explicit Page2Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page3Widget : public PanelPageWidget {
    Q_OBJECT
  public:
    explicit Page3Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page4Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page4Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page5Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page5Widget(const PageServices& services, QWidget* parent = nullptr);
    VehicleDetailsPanel* vehicleDetails() const { return details_; }

  protected:
    void OnLoaded(bool legalPerson) override;

  private:
    VehicleDetailsPanel* details_ = nullptr;
};

class Page6Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page6Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page7Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page7Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page8Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page8Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page9Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page9Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page10Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page10Widget(const PageServices& services, QWidget* parent = nullptr);
};

class Page11Widget : public DeclarationPageWidget {
    Q_OBJECT
  public:
    explicit Page11Widget(const PageServices& services, QWidget* parent = nullptr);
};

}  // namespace velmora
