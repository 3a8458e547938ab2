#pragma once
// "Trends for <name>": the current person's readings over a chosen period,
// as a chart and the statistics below it. The person form that opened it
// tells it when its person or readings change.

#include "readings/ReadingSettings.h"
#include "readings/ReadingStatistics.h"
#include "ui/ErrorManager.h"

#include <QWidget>

#include <array>
#include <vector>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace kelvora::ui {
class WindowContext;
}
namespace kelvora::ui::report {
class ChartView;
}

namespace kelvora::readings {

enum class TrendKind { BloodPressure, Glucose };

// The periods the window offers, in the order of its list.
enum class TrendPeriod { Days14, Days30, Days90, Year, All, Dates };

class TrendsWindow final : public QWidget {
    Q_OBJECT
public:
    TrendsWindow(ui::WindowContext& context, TrendKind kind, const QString& person);
    ~TrendsWindow() override;

    // Another person (the form's name entered), or the same one's readings
    // read again (one added, changed or deleted).
    void setPerson(const QString& person);
    void reload();
    void setKind(TrendKind kind);

    // The first and last day shown.
    Period period() const;
    const ui::report::ChartView* chart() const { return m_chart; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void load();
    void periodChosen();

    ui::WindowContext& m_context;
    ui::ProcedureName m_procedure;
    QString m_person;
    TrendKind m_kind;
    ReadingSettings m_settings;
    std::vector<BpReading> m_bloodPressure;
    std::vector<GlucoseReading> m_glucose;
    std::array<bool, 2> m_loaded{}; // by TrendKind
    QComboBox* m_kindBox = nullptr;
    QComboBox* m_periodBox = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    ui::report::ChartView* m_chart = nullptr;
    QTableWidget* m_statistics = nullptr;
};

// Opens the window on a new context for `person`; returns it (nullptr when
// the readings could not be opened).
TrendsWindow* startTrends(TrendKind kind, const QString& person);

} // namespace kelvora::readings
