// "Blood Pressure Form" and "Blood Glucose Form": a reading's date, time,
// values and comment. A new reading belongs to the current person and is
// stamped with today's date and the time to the hundredth of a second.
#include "Readings.h"

#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/Now.h"
#include "ui/form/FormWindow.h"
#include "ui/form/PageBuilder.h"

#include <QGridLayout>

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
        ui::PageBuilder page(form, {.caption = m_declaration.tabCaption});
        int row = 0;
        // The date and time entries keep the width their formats need.
        page.field({.prompt = QStringLiteral("Date:"),
                    .bind = ui::dateBinder(m_declaration.date),
                    .at = {.row = row++, .column = 1, .align = Qt::AlignLeft}});
        page.field({.prompt = QStringLiteral("Time:"),
                    .bind = ui::timeBinder(m_declaration.time),
                    .at = {.row = row++, .column = 1, .align = Qt::AlignLeft}});
        for (const auto& [field, prompt] : m_declaration.numbers)
            page.field({.prompt = prompt,
                        .bind = ui::wholeNumberBinder(field, 3),
                        .at = {.row = row++, .column = 1, .align = Qt::AlignLeft},
                        .widthDu = 24,
                        .fixed = true});
        page.field({.prompt = QStringLiteral("Comment:"),
                    .bind = ui::textBinder(m_declaration.comment, 35),
                    .at = {.row = row++, .column = 1},
                    .widthDu = 120,
                    .tip = QStringLiteral("Enter activity preceeding measurement.")});
        page.grid()->setColumnStretch(1, 1);
        page.grid()->setRowStretch(row, 1);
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

void UpdateBloodpre(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdateBloodpre"),
                              .caption = QStringLiteral("Blood Pressure Form"),
                              .sizeDu = {173, 133},
                              .helpTopic = QStringLiteral("UpdateBloodpre"),
                              .table = TableId::Bloodpre};
    ReadingDeclaration declaration{
        .tabCaption = QString(),
        .date = BLO::DATE,
        .time = BLO::TIME,
        .numbers = {{BLO::SYSTOLIC, QStringLiteral("Systolic:")},
                    {BLO::DIASTOLIC, QStringLiteral("Diastolic:")},
                    {BLO::PULSE, QStringLiteral("Pulse:")}},
        .comment = BLO::COMMENT,
        .person = BLO::PERSONNAME,
    };
    ui::FormWindow::run(context, call, setup,
                        std::make_unique<ReadingContent>(std::move(declaration)), caller,
                        std::move(done));
}

void UpdateGlucose(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdateGlucose"),
                              .caption = QStringLiteral("Blood Glucose Form"),
                              .sizeDu = {213, 97},
                              .helpTopic = QStringLiteral("UpdateGlucose"),
                              .table = TableId::Glucose};
    ReadingDeclaration declaration{
        .tabCaption = QStringLiteral("Blood Glucose Reading"),
        .date = GLU::DATE,
        .time = GLU::TIME,
        .numbers = {{GLU::READING, QStringLiteral("Reading:")}},
        .comment = GLU::COMMENT,
        .person = GLU::PERSONNAME,
    };
    ui::FormWindow::run(context, call, setup,
                        std::make_unique<ReadingContent>(std::move(declaration)), caller,
                        std::move(done));
}

} // namespace kelvora::readings
