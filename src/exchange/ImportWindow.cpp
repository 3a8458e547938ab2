/*
 * ImportWindow lets the user pick a CSV file and a person, shows the column mapping as one combo
 * per role plus date order and unit, previews the first rows as they will be stored, and imports
 * them on OK. loadFile parses the file, detects a mapping and prefers one remembered for the same
 * header. showMapping pushes the mapping into the controls, readControls reads edits back, and
 * refreshPreview rebuilds the preview and summary. accept starts an ImportRun that a zero-interval
 * timer drives step by step behind a progress window. endRun tears that down and, after a
 * successful store, remembers the mapping and opens ImportResultWindow.
 */
#include "exchange/ImportWindow.h"

#include "exchange/ExchangeWidgets.h"
#include "exchange/ImportRun.h"
#include "platform/SettingKey.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/Formats.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/WindowContext.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvora::exchange {

using storage::TableId;

namespace {

// This counts file rows, not preview lines: a row with both a pressure and a glucose reading adds
// two lines.
constexpr int PreviewRows = 20;
const QString HelpTopic = QStringLiteral("Import Readings");

// Column n of the file as the column lists offer it.
QString columnName(const CsvTable& table, int headerRow, int column) {
    QString heading;
    if (headerRow >= 0 && column < table.rows[headerRow].fields.size())
        heading = table.rows[headerRow].fields[column].simplified();
    return heading.isEmpty() ? QStringLiteral("Column %1").arg(column + 1)
                             : QStringLiteral("%1: %2").arg(column + 1).arg(heading);
}

// Names come in the order of the ByName key. If the relation cannot be opened the list is empty;
// otherwise the relation is closed again after reading.
QStringList peopleNames(ui::WindowContext& context) {
    QStringList names;
    auto& relation = context.relation(TableId::PersonsName);
    if (!relation.open())
        return names;
    storage::KeyReader reader(context.table(TableId::PersonsName), storage::PER::ByName);
    reader.setToStart();
    while (reader.next())
        names.append(
            context.buffer(TableId::PersonsName).text(storage::PER::PERSONSNAME).trimmed());
    relation.close();
    return names;
}

// Only ItemIsEnabled is set, so preview cells can be neither selected nor edited.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

const QString ImportWindow::Caption = QStringLiteral("Import Readings");
// The number of readings inserted on each timer tick.
int ImportWindow::readingsPerStep = 500;

// The settings key is the first 20 hex characters of the SHA-1 of the header signature. Without a
// header, a file whose widest row has 5 fields uses the signature "#columns=5".
QString ImportWindow::rememberedKey(const CsvTable& table, int headerRow) {
    Mapping probe;
    probe.headerRow = headerRow;
    QString signature = headerSignature(table, probe);
    if (signature.isEmpty()) {
        // No header: files with the same number of columns share one.
        qsizetype columns = 0;
        for (const CsvRow& row : table.rows)
            columns = std::max(columns, row.fields.size());
        signature = QStringLiteral("#columns=%1").arg(columns);
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(signature.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

ImportWindow::ImportWindow(ui::WindowContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_procedure(context.errorStatus(), QStringLiteral("ImportReadings")) {
    setObjectName(QStringLiteral("importReadingsWindow"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    setFont(ui::dialogFont());
    const QFont f = font();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    const FileRow file =
        addFileRow(top, 0, this, QStringLiteral("&File:"), QStringLiteral("importFile"),
                   QStringLiteral("Import Readings"),
                   QStringLiteral("CSV files (*.csv *.txt *.tsv);;All files (*)"), false);
    m_file = file.edit;
    ui::setStatusText(m_file, QStringLiteral("The file of readings to import"));
    QLabel* personLabel =
        makeLabel(this, QStringLiteral("&Person:"), QStringLiteral("importPersonLabel"));
    // The combo is editable, so a person not yet stored can be typed. It starts at the
    // application's current person.
    m_person = makeCombo(this, QStringLiteral("Person:"), QStringLiteral("importPersonCombo"));
    m_person->setEditable(true);
    m_person->lineEdit()->setAccessibleName(QStringLiteral("Person"));
    m_person->addItems(peopleNames(context));
    m_person->setCurrentText(
        ui::AppState::instance() ? ui::AppState::instance()->personName().trimmed() : QString());
    personLabel->setBuddy(m_person);
    ui::setStatusText(m_person, QStringLiteral("Whose readings these are"));
    top->addWidget(personLabel, 1, 0);
    top->addWidget(m_person, 1, 1, 1, 2);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    auto* columns = new QGroupBox(QStringLiteral("Columns of the file"), this);
    columns->setObjectName(QStringLiteral("importColumnsGroupBox"));
    columns->setAccessibleName(columns->title());
    auto* grid = new QGridLayout(columns);
    // Roles are laid out two per grid row: i = 5 lands in row 2, grid columns 2 and 3. The eight
    // roles fill rows 0 to 3, so last (4) is the row for date order and unit.
    for (int i = 0; i < RoleCount; ++i) {
        const RoleName& role = roleNames[i];
        const QString prompt = QString::fromUtf16(role.label);
        const QString stem = QString::fromUtf16(role.key);
        QLabel* label = makeLabel(columns, prompt, stem + QStringLiteral("ColumnLabel"));
        QComboBox* combo = makeCombo(columns, prompt, stem + QStringLiteral("ColumnCombo"));
        label->setBuddy(combo);
        m_columns[std::size_t(i)] = combo;
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(combo, i / 2, (i % 2) * 2 + 1);
        // Any combo change reads every control back into m_mapping. readControls ignores it while
        // showMapping is filling the controls.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    }
    const int last = RoleCount / 2;
    QLabel* orderLabel =
        makeLabel(columns, QStringLiteral("Date order:"), QStringLiteral("dateOrderLabel"));
    m_dateOrder =
        makeCombo(columns, QStringLiteral("Date order:"), QStringLiteral("dateOrderCombo"));
    // showMapping and readControls convert between these items and DateOrder by integer value, so
    // the items must stay in this order.
    m_dateOrder->addItems({QStringLiteral("Day first (31.12.2025)"),
                           QStringLiteral("Month first (12/31/2025)"),
                           QStringLiteral("Year first (2025-12-31)")});
    orderLabel->setBuddy(m_dateOrder);
    QLabel* unitLabel =
        makeLabel(columns, QStringLiteral("Glucose unit:"), QStringLiteral("glucoseUnitLabel"));
    m_unit =
        makeCombo(columns, QStringLiteral("Glucose unit:"), QStringLiteral("glucoseUnitCombo"));
    // Index 1 is mmol/L, which is how showMapping and readControls read this combo.
    m_unit->addItems({QStringLiteral("mg/dL"), QStringLiteral("mmol/L")});
    unitLabel->setBuddy(m_unit);
    grid->addWidget(orderLabel, last, 0);
    grid->addWidget(m_dateOrder, last, 1);
    grid->addWidget(unitLabel, last, 2);
    grid->addWidget(m_unit, last, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    connect(m_dateOrder, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    layout->addWidget(columns);

    layout->addWidget(makeLabel(this, QStringLiteral("The first rows as they will be stored:"),
                                QStringLiteral("previewLabel")));
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("previewTable"));
    m_preview->setAccessibleName(QStringLiteral("The first rows as they will be stored"));
    const QStringList headings = {QStringLiteral("Line"),
                                  QStringLiteral("Date"),
                                  QStringLiteral("Time"),
                                  QStringLiteral("Systolic"),
                                  QStringLiteral("Diastolic"),
                                  QStringLiteral("Pulse"),
                                  QStringLiteral("Glucose (mg/dL)"),
                                  QStringLiteral("Comment"),
                                  QStringLiteral("Person"),
                                  QStringLiteral("Not taken because")};
    m_preview->setColumnCount(int(headings.size()));
    m_preview->setHorizontalHeaderLabels(headings);
    m_preview->verticalHeader()->hide();
    m_preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->verticalHeader()->setDefaultSectionSize(m_preview->fontMetrics().height() + 4);
    // Narrow numbers, so that the reason a row is not taken is in view.
    const int widths[] = {24, 48, 36, 32, 32, 26, 58, 56, 48};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_preview->setColumnWidth(c, ui::dialogUnitsAcross(widths[c], f));
    m_preview->setMinimumHeight(ui::dialogUnitsDown(110, f));
    layout->addWidget(m_preview, 1);

    m_summary = makeLabel(this, QString(), QStringLiteral("importSummaryLabel"));
    m_summary->setAccessibleName(QStringLiteral("Summary"));
    layout->addWidget(m_summary);
    m_refusal = makeLabel(this, QString(), QStringLiteral("importRefusalLabel"));
    m_refusal->setAccessibleName(QStringLiteral("Problem"));
    m_refusal->setWordWrap(true);
    layout->addWidget(m_refusal);

    auto* buttons = new QHBoxLayout;
    m_ok = ui::makeButton(this, QStringLiteral("&OK"), QStringLiteral("Import the readings"),
                          "okButton");
    m_cancel = ui::makeButton(this, QStringLiteral("&Cancel"), QStringLiteral("Cancel operation"),
                              "cancelButton");
    QPushButton* help = ui::makeButton(this, QStringLiteral("&Help"),
                                       QStringLiteral("See Help Window"), "helpButton");
    m_ok->setDefault(true);
    buttons->addStretch(1);
    for (QPushButton* b : {m_ok, m_cancel, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ImportWindow::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, [] { showHelpTopic(HelpTopic); });
    connect(m_file, &QLineEdit::editingFinished, this, &ImportWindow::loadFile);
    // The person is not part of the mapping, so changing it only refreshes the preview, except
    // while showMapping runs.
    connect(m_person, &QComboBox::currentTextChanged, this, [this] {
        if (!m_showing)
            refreshPreview();
    });

    resize(ui::dialogUnitsToPixels(440, 300, f));
    // With no file loaded yet, each column combo offers only "(none)", and refreshPreview leaves
    // OK disabled.
    showMapping();
    ui::installStatusTexts(this);
    ui::KeyboardNavigation::install(this);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelpTopic(HelpTopic);
        return;
    }
    // During a run, Escape does not close the window; the progress window's Cancel is the way to
    // stop.
    if (event->key() == Qt::Key_Escape && !m_run) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImportWindow::setRefusal(const QString& text) {
    m_refusal->setText(text);
}

void ImportWindow::loadFile() {
    const QString name = m_file->text().trimmed();
    // editingFinished fires on every focus change, so the same name is not read again, and nothing
    // is loaded while a run is in progress.
    if (name == m_loadedFile || m_run)
        return;
    m_loadedFile = name;
    // Table and mapping are cleared first, so a file that cannot be read leaves the window empty
    // rather than showing the previous file.
    m_table = {};
    m_mapping = {};
    setRefusal({});
    if (!name.isEmpty()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            setRefusal(QStringLiteral("%1 could not be read: %2").arg(name, file.errorString()));
        } else {
            m_table = readCsv(file.readAll());
            m_mapping = detectMapping(m_table);
            // What the user confirmed for a file with this header comes first.
            if (platform::SettingsStore* store = ui::AppState::instance()->settings()) {
                const QString stored =
                    store->value(platform::setting::ImportMapping.section.toString(),
                                 rememberedKey(m_table, m_mapping.headerRow));
                if (std::optional<Mapping> remembered = Mapping::decode(stored)) {
                    // The remembered text carries no header row, so the detected row is put in
                    // before it replaces the mapping. Text that is absent or fails to decode
                    // leaves the detected mapping.
                    remembered->headerRow = m_mapping.headerRow;
                    m_mapping = *remembered;
                }
            }
            if (m_table.rows.isEmpty())
                setRefusal(QStringLiteral("%1 holds no rows.").arg(name));
        }
    }
    showMapping();
}

void ImportWindow::showMapping() {
    m_showing = true;
    qsizetype columns = 0;
    for (const CsvRow& row : m_table.rows)
        columns = std::max(columns, row.fields.size());
    for (int i = 0; i < RoleCount; ++i) {
        QComboBox* combo = m_columns[std::size_t(i)];
        combo->clear();
        combo->addItem(QStringLiteral("(none)"));
        for (int c = 0; c < int(columns); ++c)
            combo->addItem(columnName(m_table, m_mapping.headerRow, c));
        // Combo index is column + 1 because index 0 is "(none)", so -1 selects "(none)". The clamp
        // handles a remembered column past this file's width: column 9 in a 5-column file gives
        // clamp(10, 0, 5) = 5, the last column.
        combo->setCurrentIndex(std::clamp(m_mapping.columns[std::size_t(i)] + 1, 0, int(columns)));
    }
    m_dateOrder->setCurrentIndex(int(m_mapping.dateOrder));
    m_unit->setCurrentIndex(m_mapping.unit == readings::GlucoseUnit::MmolPerL ? 1 : 0);
    // m_showing is cleared before the refresh so that later edits by the user are read back.
    m_showing = false;
    refreshPreview();
}

void ImportWindow::readControls() {
    if (m_showing)
        return;
    for (int i = 0; i < RoleCount; ++i)
        m_mapping.columns[std::size_t(i)] = m_columns[std::size_t(i)]->currentIndex() - 1;
    // An empty combo reports -1, which max turns into 0.
    m_mapping.dateOrder = DateOrder(std::max(0, m_dateOrder->currentIndex()));
    m_mapping.unit = m_unit->currentIndex() == 1 ? readings::GlucoseUnit::MmolPerL
                                                 : readings::GlucoseUnit::MgPerDl;
    refreshPreview();
}

void ImportWindow::refreshPreview() {
    m_preview->setRowCount(0);
    const QString person = m_person->currentText().trimmed();
    int shown = 0;
    for (int r = 0; r < m_table.rows.size() && shown < PreviewRows; ++r) {
        if (r == m_mapping.headerRow)
            continue;
        const CsvRow& row = m_table.rows[r];
        std::vector<ImportedReading> readings;
        // Rows above the header are shown as not readings, just as planImport refuses them.
        const QString why = r < m_mapping.headerRow ? QString::fromUtf16(reason::NotAReading)
                                                    : readRow(row, m_mapping, person, readings);
        auto add = [&](const ImportedReading* reading) {
            const int at = m_preview->rowCount();
            m_preview->insertRow(at);
            m_preview->setItem(at, 0, cell(QString::number(row.line)));
            if (reading) {
                m_preview->setItem(at, 1, cell(ui::formatDate(storage::dateNumber(reading->date))));
                m_preview->setItem(at, 2,
                                   cell(reading->time.isValid()
                                            ? ui::formatTime(storage::timeNumber(reading->time))
                                            : QString()));
                if (reading->bloodPressure) {
                    m_preview->setItem(at, 3, cell(QString::number(reading->systolic)));
                    m_preview->setItem(at, 4, cell(QString::number(reading->diastolic)));
                    m_preview->setItem(
                        at, 5, cell(reading->pulse ? QString::number(reading->pulse) : QString()));
                } else {
                    m_preview->setItem(at, 6, cell(QString::number(reading->glucose)));
                }
                m_preview->setItem(at, 7, cell(reading->comment));
                m_preview->setItem(at, 8, cell(reading->person));
            } else {
                // A refused row shows only its line number and the reason, in the last column.
                m_preview->setItem(at, 9, cell(why));
            }
        };
        if (why.isEmpty())
            for (const ImportedReading& reading : readings)
                add(&reading);
        else
            add(nullptr);
        ++shown;
    }
    // The summary counts come from a full planImport over the whole file, not from the preview's
    // limited rows.
    if (m_table.rows.isEmpty()) {
        m_summary->clear();
        m_ok->setEnabled(false);
        return;
    }
    if (!m_mapping.isUsable()) {
        m_summary->setText(QStringLiteral("Choose the column of the date and of the values."));
        m_ok->setEnabled(false);
        return;
    }
    const ImportPlan plan = planImport(m_table, m_mapping, person);
    m_summary->setText(QStringLiteral("%1 readings to import; %2 rows will not be taken.")
                           .arg(plan.readings.size())
                           .arg(plan.refused.size()));
    m_ok->setEnabled(!plan.readings.empty());
}

void ImportWindow::accept() {
    if (m_run || !m_mapping.isUsable())
        return;
    const QString person = m_person->currentText().trimmed();
    // An empty person is accepted only when a person column is mapped; rows whose person cell is
    // empty then carry an empty person.
    if (person.isEmpty() && m_mapping.column(Role::Person) < 0) {
        setRefusal(QStringLiteral("Choose the person the readings belong to."));
        m_person->setFocus();
        return;
    }
    // The plan is built again from the current controls rather than taken from the preview.
    ImportPlan plan = planImport(m_table, m_mapping, person);
    m_refused = std::move(plan.refused);
    m_run = std::make_unique<ImportRun>(m_context.tables(), std::move(plan.readings));
    if (!m_run->start()) {
        m_run.reset();
        setRefusal(QStringLiteral("Nothing was imported: the readings could not be stored."));
        return;
    }
    setRefusal({});

    // The progress window: the import window waits behind it.
    m_progress = new QWidget(this, Qt::Dialog);
    m_progress->setObjectName(QStringLiteral("importProgressWindow"));
    m_progress->setWindowTitle(QStringLiteral("Importing Readings"));
    m_progress->setAccessibleName(m_progress->windowTitle());
    m_progress->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(m_progress);
    layout->addWidget(makeLabel(
        m_progress,
        QStringLiteral("Storing the readings of %1...").arg(QFileInfo(m_loadedFile).fileName()),
        QStringLiteral("importProgressLabel")));
    m_bar = new QProgressBar(m_progress);
    m_bar->setObjectName(QStringLiteral("importProgressBar"));
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    // max keeps the bar's range from being empty.
    m_bar->setRange(0, std::max(1, m_run->total()));
    m_bar->setMinimumWidth(ui::dialogUnitsAcross(160, font()));
    layout->addWidget(m_bar);
    QPushButton* cancel =
        ui::makeButton(m_progress, QStringLiteral("Cancel"),
                       QStringLiteral("Stop; nothing is imported"), "importCancelButton");
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->cancel();
        // endRun(false) only discards the run, so the mapping is not remembered.
        endRun(false);
        setRefusal(QStringLiteral("Import cancelled: nothing was stored."));
    });
    m_progress->show();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ImportWindow::step);
    // A zero-interval timer fires whenever the event loop is idle, so painting and Cancel clicks
    // are handled between steps.
    m_timer->start(0);
}

void ImportWindow::step() {
    if (!m_run)
        return;
    if (!m_run->step(readingsPerStep)) {
        // endRun releases the run; its destructor closes the tables.
        endRun(false);
        setRefusal(QStringLiteral("Nothing was imported: a reading could not be stored."));
        return;
    }
    m_bar->setValue(m_run->done());
    if (m_run->finished()) {
        // Commit comes only after the last step has stored every reading.
        if (!m_run->commit()) {
            endRun(false);
            setRefusal(QStringLiteral("Nothing was imported: the readings could not be stored."));
            return;
        }
        endRun(true);
    }
}

void ImportWindow::endRun(bool stored) {
    // Timer and progress window are deleted later because endRun can be called from their own
    // timeout and clicked signals.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (m_progress) {
        m_progress->close();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // Moving the run out leaves m_run null on every return path, and the run is destroyed when the
    // local goes out of scope.
    std::unique_ptr<ImportRun> run = std::move(m_run);
    if (!stored || !run)
        return;
    // The mapping is remembered only after a successful store, under the key of this file's
    // header.
    if (platform::SettingsStore* store = ui::AppState::instance()->settings())
        store->setValue(platform::setting::ImportMapping.section.toString(),
                        rememberedKey(m_table, m_mapping.headerRow), m_mapping.encode());
    std::vector<RowRefusal> notTaken = m_refused;
    notTaken.insert(notTaken.end(), run->duplicates().begin(), run->duplicates().end());
    // Refusals and duplicates are merged and ordered by file line. The stable sort keeps their
    // existing order when two entries share a line.
    std::stable_sort(notTaken.begin(), notTaken.end(),
                     [](const RowRefusal& a, const RowRefusal& b) { return a.line < b.line; });
    const QString summary =
        QStringLiteral("%1 readings imported from %2.\n%3 duplicates skipped; %4 rows not taken.")
            .arg(run->added())
            .arg(QFileInfo(m_loadedFile).fileName())
            .arg(run->duplicates().size())
            .arg(m_refused.size());
    // The run is destroyed, closing the tables, before the result window is shown and this window
    // closes.
    run.reset();
    ui::WindowHost::show(new ImportResultWindow(summary, notTaken, m_loadedFile));
    close();
}

ImportResultWindow::ImportResultWindow(const QString& summary,
                                       const std::vector<RowRefusal>& refused,
                                       const QString& sourceFile, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("importResultWindow"));
    setWindowTitle(QStringLiteral("Readings Imported"));
    setAccessibleName(windowTitle());
    setFont(ui::dialogFont());
    m_text = summary + QStringLiteral("\n\n");
    if (refused.empty())
        m_text += QStringLiteral("Every row was taken.\n");
    else
        m_text += QStringLiteral("Rows not taken:\n");
    for (const RowRefusal& r : refused)
        m_text += QStringLiteral("Line %1: %2\n").arg(r.line).arg(r.reason);

    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(m_text, this);
    text->setObjectName(QStringLiteral("resultTextEdit"));
    text->setAccessibleName(QStringLiteral("What was imported"));
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    auto* grid = new QGridLayout;
    const QFileInfo source(sourceFile);
    const FileRow file =
        addFileRow(grid, 0, this, QStringLiteral("Save &as:"), QStringLiteral("resultFile"),
                   QStringLiteral("Save the Rows Not Taken"),
                   QStringLiteral("Text files (*.txt);;All files (*)"), true);
    m_file = file.edit;
    // The suggested file sits beside the source: "readings.csv" gives "readings rows not
    // taken.txt".
    m_file->setText(
        source.dir().filePath(source.completeBaseName() + QStringLiteral(" rows not taken.txt")));
    layout->addLayout(grid);
    m_note = makeLabel(this, QString(), QStringLiteral("resultNoteLabel"));
    m_note->setAccessibleName(QStringLiteral("Note"));
    layout->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = ui::makeButton(this, QStringLiteral("&Save"),
                                       QStringLiteral("Save this list as text"), "saveButton");
    QPushButton* close = ui::makeButton(this, QStringLiteral("&Close"),
                                        QStringLiteral("Close this window"), "closeButton");
    close->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &ImportResultWindow::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(ui::dialogUnitsToPixels(300, 200, font()));
    ui::installStatusTexts(this);
    ui::KeyboardNavigation::install(this);
}

QString ImportResultWindow::text() const {
    return m_text;
}

void ImportResultWindow::save() {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was. An empty name is refused before anything is opened.
    QSaveFile file(m_file->text().trimmed());
    if (m_file->text().trimmed().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(m_text.toUtf8()) < 0 || !file.commit()) {
        m_note->setText(QStringLiteral("Could not save: %1").arg(file.errorString()));
        return;
    }
    m_note->setText(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(file.fileName())));
}

void startImportReadings() {
    // Each import window is given a context of its own.
    ui::startWindowOnNewContext(
        [](ui::WindowContext& context) -> QWidget* { return new ImportWindow(context); });
}

} // namespace kelvora::exchange
