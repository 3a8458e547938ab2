#pragma once
// The person form's own rules on top of the shared form: ten tabs, the age,
// the health plan and doctor lists, the push-down of visits, the two
// readings lists, the update stamp and the current person.

#include "storage/Record.h"
#include "ui/form/FormWindow.h"

#include <QPointer>

#include <array>

class QLineEdit;
class QPushButton;

namespace kelvora::ui {
class ListControl;
class LookupCombo;
} // namespace kelvora::ui

namespace kelvora::readings {
class TrendsWindow;
}

namespace kelvora::people {

// The form's own questions, numbered apart from the shared message table.
inline constexpr int PushDownQuestion = 101;
inline constexpr int CarryReadingsQuestion = 102;
inline constexpr int NameFirstNotice = 103;

class PersonForm final : public ui::FormContent {
public:
    PersonForm();
    ~PersonForm() override;

    void build(ui::FormWindow& form) override;
    QWidget* leftOfButtons(ui::FormWindow& form) override;
    QWidget* rightOfButtons(ui::FormWindow& form) override;
    void opened(ui::FormWindow& form) override;
    bool beforeWrite(ui::FormWindow& form, storage::Record& record) override;
    storage::WriteResult write(ui::FormWindow& form,
                               const std::function<storage::WriteResult()>& plain) override;
    void cancelHandled(ui::FormWindow& form) override;
    void finished(ui::FormWindow& form, ui::Response response) override;

private:
    // The tabs, in PersonTabs.cpp.
    void buildGeneral();
    void buildContacts();
    void buildConditions();
    void buildEquipment();
    void buildAllergies();
    void buildOther();
    void buildImmunizations();
    void buildVisits();
    void buildReadings();

    // The rules, in PersonForm.cpp.
    void nameAccepted();
    void birthDateAccepted();
    void addPlan(const QString& typed);
    void addDoctor(int line, const QString& typed);
    void startPlansList();
    void startDoctorsList();
    void openSchedule();
    void pushDown();
    void printProfile();
    void printLog(bool bloodPressure);
    void openPersonsList(bool medications);
    void printSummary();
    void openTrends(bool bloodPressure);
    // False, after telling the user, while the person has no name: readings
    // belong to a person by name, and a blank name is nobody's.
    bool hasName();
    void refreshReadings();
    bool changedSinceSnapshot(const storage::Record& record) const;
    bool moveReadings(storage::TableId table, const QString& from, const QString& to);

    ui::FormWindow* m_form = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_birthDate = nullptr;
    QLineEdit* m_age = nullptr;
    ui::LookupCombo* m_plan = nullptr;
    QPushButton* m_plansButton = nullptr;
    QLineEdit* m_groupNumber = nullptr;
    QPushButton* m_scheduleButton = nullptr;
    std::array<ui::LookupCombo*, 10> m_doctors{};
    QPushButton* m_doctorsButton = nullptr;
    QPushButton* m_pushDownButton = nullptr;
    ui::ListControl* m_bloodPressure = nullptr;
    ui::ListControl* m_glucose = nullptr;
    QPushButton* m_printBloodPressure = nullptr;
    QPushButton* m_printGlucose = nullptr;
    QPushButton* m_printProfile = nullptr;
    QPushButton* m_medicationsButton = nullptr;
    QPushButton* m_familyButton = nullptr;
    QPushButton* m_printSummary = nullptr;
    QPushButton* m_trendsBloodPressure = nullptr;
    QPushButton* m_trendsGlucose = nullptr;
    QPointer<readings::TrendsWindow> m_trends;

    // The change-detection snapshot, taken when the window has opened.
    storage::Record m_snapshot;
    QString m_memoCopy;
    // OK on a renamed person: carry the readings under the old name along.
    bool m_carryReadings = false;
    QString m_oldName;
};

} // namespace kelvora::people
