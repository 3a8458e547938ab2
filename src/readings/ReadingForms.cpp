// "Blood Pressure Form" and "Blood Glucose Form": a reading's date, time,
// values and comment. A new reading belongs to the current person and is
// stamped with today's date and the time to the hundredth of a second.
#include "Readings.h"

#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/Now.h"
#include "ui/form/FormWindow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace kelvora::readings {

using namespace storage;

namespace {

struct ReadingDeclaration {
    QString tabCaption;
    Field date;
    Field time;
    QList<QPair<Field, QString>> numbers; // whole numbers of up to 3 digits
    Field comment;
    Field person;
};

class ReadingContent final : public ui::FormContent {
public:
    explicit ReadingContent(ReadingDeclaration declaration)
        : m_declaration(std::move(declaration)) {}

    void build(ui::FormWindow& form) override {
        auto* page = new QWidget(form.sheet());
        auto* layout = new QFormLayout(page);
        layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        layout->setContentsMargins(ui::dialogUnitsAcross(6), ui::dialogUnitsDown(6),
                                   ui::dialogUnitsAcross(6), ui::dialogUnitsDown(6));
        auto row = [&](const QString& prompt, const ui::FieldBinding& b, int widthDu) {
            QWidget* control = form.bind(b);
            control->setMinimumWidth(ui::dialogUnitsAcross(widthDu));
            auto* label = new QLabel(prompt, page);
            label->setBuddy(control);
            layout->addRow(label, control);
            return control;
        };
        row(QStringLiteral("Date:"),
            ui::bindDate(m_declaration.date, QStringLiteral("Date:"), page), 50);
        row(QStringLiteral("Time:"),
            ui::bindTime(m_declaration.time, QStringLiteral("Time:"), page), 50);
        for (const auto& [field, prompt] : m_declaration.numbers)
            row(prompt, ui::bindWholeNumber(field, 3, prompt, page), 24);
        QWidget* comment =
            row(QStringLiteral("Comment:"),
                ui::bindText(m_declaration.comment, 35, QStringLiteral("Comment:"), page), 120);
        comment->setToolTip(QStringLiteral("Enter activity preceeding measurement."));
        form.sheet()->addTab(page, m_declaration.tabCaption);
    }

    // A new reading: the current person (as the link keeps it, at most 35
    // characters), today and now.
    void prime(Record& record) override {
        const QDateTime now = ui::now();
        const QString person =
            ui::AppState::instance() ? ui::AppState::instance()->personName() : QString();
        record.setText(m_declaration.person, cutToChars(person, 35));
        record.setDate(m_declaration.date, dateNumber(now.date()));
        record.setTime(m_declaration.time, timeNumber(now.time()));
    }

private:
    ReadingDeclaration m_declaration;
};

} // namespace

void UpdateBloodpre(ui::ThreadContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done) {
    const ui::FormSetup setup{QStringLiteral("UpdateBloodpre"),
                              QStringLiteral("Blood Pressure Form"),
                              {173, 133},
                              QStringLiteral("UpdateBloodpre"),
                              TableId::Bloodpre};
    ReadingDeclaration declaration{
        QString(),
        BLO::DATE,
        BLO::TIME,
        {{BLO::SYSTOLIC, QStringLiteral("Systolic:")},
         {BLO::DIASTOLIC, QStringLiteral("Diastolic:")},
         {BLO::PULSE, QStringLiteral("Pulse:")}},
        BLO::COMMENT,
        BLO::PERSONNAME,
    };
    ui::FormWindow::run(context, call, setup,
                        std::make_unique<ReadingContent>(std::move(declaration)), caller,
                        std::move(done));
}

void UpdateGlucose(ui::ThreadContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done) {
    const ui::FormSetup setup{QStringLiteral("UpdateGlucose"),
                              QStringLiteral("Blood Glucose Form"),
                              {213, 97},
                              QStringLiteral("UpdateGlucose"),
                              TableId::Glucose};
    ReadingDeclaration declaration{
        QStringLiteral("Blood Glucose Reading"),      GLU::DATE,    GLU::TIME,
        {{GLU::READING, QStringLiteral("Reading:")}}, GLU::COMMENT, GLU::PERSONNAME,
    };
    ui::FormWindow::run(context, call, setup,
                        std::make_unique<ReadingContent>(std::move(declaration)), caller,
                        std::move(done));
}

} // namespace kelvora::readings
