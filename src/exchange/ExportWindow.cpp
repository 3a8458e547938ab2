/*
 * Builds the window that writes blood-pressure and glucose readings to a CSV file. The person is
 * read from the app state once, when the window opens. A radio pair chooses that person or
 * everyone, and a check box adds a mmol/L glucose column. accept turns these choices into
 * ExportOptions and passes them with the context's tables and the file name to exportReadings. On
 * success it shows a status note with the count and closes; on failure it shows the reason and
 * stays open.
 */
#include "exchange/ExportWindow.h"

#include "exchange/ExchangeWidgets.h"
#include "exchange/ReadingsExport.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Now.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/WindowContext.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvora::exchange {

namespace {
const QString HelpTopic = QStringLiteral("Export Readings");
}

const QString ExportWindow::Caption = QStringLiteral("Export Readings");

ExportWindow::ExportWindow(ui::WindowContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_procedure(context.errorStatus(), QStringLiteral("ExportReadings"))
    , m_person(ui::AppState::instance()->personName().trimmed()) {
    setObjectName(QStringLiteral("exportReadingsWindow"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    setFont(ui::dialogFont());

    auto* layout = new QVBoxLayout(this);
    const QString currentText = m_person.isEmpty()
                                    ? QStringLiteral("The current person's readings (none chosen)")
                                    : QStringLiteral("%1's readings").arg(m_person);
    m_current = new QRadioButton(currentText, this);
    m_current->setObjectName(QStringLiteral("currentPersonRadioButton"));
    m_current->setAccessibleName(currentText);
    // With no person chosen, the current-person choice is disabled and everyone is preselected
    // instead.
    m_current->setEnabled(!m_person.isEmpty());
    m_everyone = new QRadioButton(QStringLiteral("&Everyone's readings"), this);
    m_everyone->setObjectName(QStringLiteral("everyoneRadioButton"));
    m_everyone->setAccessibleName(QStringLiteral("Everyone's readings"));
    (m_person.isEmpty() ? m_everyone : m_current)->setChecked(true);
    m_mmol = new QCheckBox(QStringLiteral("Glucose also in &mmol/L"), this);
    m_mmol->setObjectName(QStringLiteral("mmolCheckBox"));
    m_mmol->setAccessibleName(QStringLiteral("Glucose also in mmol/L"));
    layout->addWidget(m_current);
    layout->addWidget(m_everyone);
    layout->addWidget(m_mmol);

    auto* grid = new QGridLayout;
    const FileRow file =
        addFileRow(grid, 0, this, QStringLiteral("&File:"), QStringLiteral("exportFile"), Caption,
                   QStringLiteral("CSV files (*.csv)"), true);
    m_file = file.edit;
    // The default is a dated CSV in the documents folder, e.g. "Kelvora readings <today in ISO
    // form>.csv".
    m_file->setText(QDir(documentsFolder())
                        .filePath(QStringLiteral("Kelvora readings %1.csv")
                                      .arg(ui::now().date().toString(Qt::ISODate))));
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // Stays empty until accept has a problem to show. Its accessible name is set afterwards
    // because the text it starts with is empty.
    m_refusal = makeLabel(this, QString(), QStringLiteral("exportRefusalLabel"));
    m_refusal->setAccessibleName(QStringLiteral("Problem"));
    m_refusal->setWordWrap(true);
    layout->addWidget(m_refusal);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok =
        ui::makeButton(this, QStringLiteral("&OK"), QStringLiteral("Write the file"), "okButton");
    QPushButton* cancel = ui::makeButton(this, QStringLiteral("&Cancel"),
                                         QStringLiteral("Cancel operation"), "cancelButton");
    QPushButton* help = ui::makeButton(this, QStringLiteral("&Help"),
                                       QStringLiteral("See Help Window"), "helpButton");
    // OK is the default button, so Enter in the file entry writes the file.
    ok->setDefault(true);
    buttons->addStretch(1);
    for (QPushButton* b : {ok, cancel, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ExportWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // HelpTopic is a namespace constant, so the lambda needs no capture.
    connect(help, &QPushButton::clicked, this, [] { showHelpTopic(HelpTopic); });
    // The keyboard starts on the choice that is made, as the window opens.
    (m_person.isEmpty() ? m_everyone : m_current)->setFocus();

    // Runs after setFont, because dialog units are scaled by the font's size.
    resize(ui::dialogUnitsToPixels(300, 110, font()));
    ui::installStatusTexts(this);
    ui::KeyboardNavigation::install(this);
}

void ExportWindow::keyPressEvent(QKeyEvent* event) {
    // F1 counts only with no modifier held, while Escape closes the window whatever modifiers are
    // held. Any other key goes to the base handler.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelpTopic(HelpTopic);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExportWindow::accept() {
    const QString name = m_file->text().trimmed();
    // An empty name shows a message and puts the focus back in the entry. Unlike the backup
    // window, no suffix is ever added.
    if (name.isEmpty()) {
        m_refusal->setText(QStringLiteral("Enter the name of the file to write."));
        m_file->setFocus();
        return;
    }
    ExportOptions options;
    // The person goes into the options only when the current-person choice is checked. Otherwise
    // options.person keeps its default.
    if (m_current->isChecked())
        options.person = m_person;
    options.mmolColumn = m_mmol->isChecked();
    // Reads the readings from this window's context's tables.
    const ExportOutcome outcome = exportReadings(m_context.tables(), options, name);
    // The message names the file and the reason, and the window stays open for another try.
    if (!outcome.written) {
        m_refusal->setText(QStringLiteral("%1 was not written: %2")
                               .arg(QDir::toNativeSeparators(name), outcome.error));
        return;
    }
    // The first arg fills the count of readings written, the second the file name with native
    // separators.
    ui::showStatusNote(this, QStringLiteral("%1 readings exported to %2")
                                 .arg(outcome.readings)
                                 .arg(QDir::toNativeSeparators(name)));
    close();
}

void startExportReadings() {
    // Each call opens a new export window on a new context of its own.
    ui::startWindowOnNewContext(
        [](ui::WindowContext& context) -> QWidget* { return new ExportWindow(context); });
}

} // namespace kelvora::exchange
