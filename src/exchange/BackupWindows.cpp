/*
 * Builds the Back Up and Restore windows and decides when a backup should be offered. BackupWindow
 * turns the name the user enters into an archive path and passes it to writeBackup together with
 * the data folder, the settings file, the program version and one timestamp; on success it stores
 * that date as LastBackup, which backupDue later counts from. RestoreWindow checks an archive each
 * time a new name is finished in its entry and shows the manifest's counts. Restore is enabled
 * only after a sound check. On confirmation it closes and hands a copy of that check to the
 * caller's ReplaceData; otherwise its destructor calls finishRestore on the data folder.
 */
#include "exchange/BackupWindows.h"

#include "exchange/ExchangeWidgets.h"
#include "platform/QtSettingsStore.h"
#include "platform/SettingKey.h"
#include "platform/Settings.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Now.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/WindowContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvora::exchange {

namespace {

const QString BackUpTopic = QStringLiteral("Back Up");
const QString RestoreTopic = QStringLiteral("Restore");

// The row has no parent until the caller adds it to a layout, while its buttons belong to parent.
// Cancel closes parent, Help opens topic, and the caller's OK becomes the default button, so Enter
// presses it. The topic is captured by value, so the Help lambda still works after the caller's
// string is gone.
QHBoxLayout* buttonRow(QWidget* parent, QPushButton* ok, const QString& topic) {
    auto* row = new QHBoxLayout;
    QPushButton* cancel = ui::makeButton(parent, QStringLiteral("&Cancel"),
                                         QStringLiteral("Cancel operation"), "cancelButton");
    QPushButton* help = ui::makeButton(parent, QStringLiteral("&Help"),
                                       QStringLiteral("See Help Window"), "helpButton");
    ok->setDefault(true);
    row->addStretch(1);
    for (QPushButton* b : {ok, cancel, help})
        row->addWidget(b);
    QObject::connect(cancel, &QPushButton::clicked, parent, &QWidget::close);
    QObject::connect(help, &QPushButton::clicked, parent, [topic] { showHelpTopic(topic); });
    return row;
}

// Returns true when the key was consumed, so the caller skips the base handler. F1 counts only
// with no modifier held, while Escape closes the window whatever modifiers are held.
bool helpOrEscape(QWidget* w, QKeyEvent* event, const QString& topic) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelpTopic(topic);
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        w->close();
        return true;
    }
    return false;
}

// Starts empty and is filled later with a message. The accessible name is set separately, because
// makeLabel derives it from the text, which is empty here.
QLabel* wrappedLabel(QWidget* parent, const QString& name, const QString& accessible) {
    QLabel* label = makeLabel(parent, QString(), name);
    label->setAccessibleName(accessible);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The process's working folder, so the backup, the restore check and backupDue all read whatever
// folder is current when they run.
QString dataFolder() {
    return QDir::currentPath();
}

// Empty when there is no app state or the store is not a QtSettingsStore; the backup then carries
// no settings file.
QStringList userSettingsFiles() {
    if (ui::AppState* state = ui::AppState::instance())
        if (auto* store = dynamic_cast<platform::QtSettingsStore*>(state->settings()))
            return {store->fileName()};
    return {};
}

// Returns false before the file check for any of these: no app state, the offer switched off, or
// fewer than 30 days since the last backup. With no backup yet, the 30 days count from
// BackupCountFrom.
bool backupDue(const QDate& today) {
    platform::SettingsStore* store =
        ui::AppState::instance() ? ui::AppState::instance()->settings() : nullptr;
    // With no store or with the offer off, nothing is read or written.
    if (!store || !platform::readYesNo(*store, platform::setting::BackupOffer))
        return false;
    QDate last =
        QDate::fromString(platform::read(*store, platform::setting::LastBackup), Qt::ISODate);
    // No valid LastBackup yet, so counting falls back to the date stored when counting started.
    if (!last.isValid()) {
        last = QDate::fromString(platform::read(*store, platform::setting::BackupCountFrom),
                                 Qt::ISODate);
        // Neither date is set, as on the first start: today is stored and nothing is offered, so
        // the earliest offer comes 30 days later.
        if (!last.isValid()) {
            platform::write(*store, platform::setting::BackupCountFrom,
                            today.toString(Qt::ISODate));
            return false;
        }
    }
    // A backup made 29 days ago gives 29 and no offer, while 30 days goes on to the file check. A
    // clock set back gives a negative count and also no offer.
    if (last.daysTo(today) < 30)
        return false;
    // Changed since: a data file written on or after that day.
    const QDir data(dataFolder());
    // Each name dataFileNames gives is tried as is and with "-wal" added, so a change that so far
    // reached only the write-ahead file still counts.
    for (const QString& name : dataFileNames())
        for (const QString& file : {name, QString(name + QStringLiteral("-wal"))})
            if (const QFileInfo info(data.filePath(file));
                info.exists() && info.lastModified().date() >= last)
                return true;
    // No data file exists, or none was modified on or after the last backup's day.
    return false;
}

const QString BackupWindow::Caption = QStringLiteral("Back Up");

// Builds the window with the file entry already filled; nothing is written until accept.
BackupWindow::BackupWindow(ui::WindowContext& context, QWidget* parent)
    : QWidget(parent)
    , m_procedure(context.errorStatus(), QStringLiteral("BackUp")) {
    setObjectName(QStringLiteral("backUpWindow"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    setFont(ui::dialogFont());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel(
        this,
        QStringLiteral("Every person, reading, doctor and plan goes into one file, with the "
                       "program's settings. Keep it on another disk."),
        QStringLiteral("backUpIntroLabel")));
    // Item 0 is the intro label just added; setting its wordWrap property lets the long sentence
    // wrap to the window's width.
    layout->itemAt(0)->widget()->setProperty("wordWrap", true);
    auto* grid = new QGridLayout;
    const FileRow file =
        addFileRow(grid, 0, this, QStringLiteral("&File:"), QStringLiteral("backUpFile"), Caption,
                   QStringLiteral("Backups (*.zip)"), true);
    m_file = file.edit;
    // The default is a dated archive in the documents folder, e.g. "Kelvora backup <today in ISO
    // form>.zip". Browse opens on this path.
    m_file->setText(QDir(documentsFolder())
                        .filePath(QStringLiteral("Kelvora backup %1.zip")
                                      .arg(ui::now().date().toString(Qt::ISODate))));
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // Stays empty until accept has a problem to show.
    m_refusal = wrappedLabel(this, QStringLiteral("backUpRefusalLabel"), QStringLiteral("Problem"));
    layout->addWidget(m_refusal);
    layout->addStretch(1);
    QPushButton* ok =
        ui::makeButton(this, QStringLiteral("&OK"), QStringLiteral("Write the backup"), "okButton");
    connect(ok, &QPushButton::clicked, this, &BackupWindow::accept);
    layout->addLayout(buttonRow(this, ok, BackUpTopic));
    // Runs after setFont, because dialog units are scaled by the font's size.
    resize(ui::dialogUnitsToPixels(300, 100, font()));
    ui::installStatusTexts(this);
    ui::KeyboardNavigation::install(this);
}

void BackupWindow::keyPressEvent(QKeyEvent* event) {
    if (!helpOrEscape(this, event, BackUpTopic))
        QWidget::keyPressEvent(event);
}

// On any failure the window stays open with the reason shown, and LastBackup is left as it was.
void BackupWindow::accept() {
    QString name = m_file->text().trimmed();
    if (name.isEmpty()) {
        m_refusal->setText(QStringLiteral("Enter the name of the file to write."));
        return;
    }
    // Only a name with no suffix gets ".zip": "backup" becomes "backup.zip", but "backup.old" is
    // kept as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".zip");
    // One timestamp serves both the archive and the LastBackup setting, so the two never disagree
    // about the day.
    const QDateTime now = ui::now();
    const BackupOutcome done =
        writeBackup({.dataFolder = dataFolder(),
                     .userSettingsFiles = userSettingsFiles(),
                     .programVersion = QCoreApplication::applicationVersion(),
                     .now = now},
                    name);
    // A failed write leaves LastBackup unchanged, so backupDue keeps offering.
    if (!done.written) {
        m_refusal->setText(QStringLiteral("The backup was not written: %1").arg(done.error));
        return;
    }
    // From this date backupDue starts counting its 30 days again.
    if (platform::SettingsStore* store = ui::AppState::instance()->settings())
        platform::write(*store, platform::setting::LastBackup, now.date().toString(Qt::ISODate));
    // The note shows the full name, including any ".zip" added above, with native separators.
    ui::showStatusNote(this, QStringLiteral("Backed up to %1").arg(QDir::toNativeSeparators(name)));
    close();
}

const QString RestoreWindow::Caption = QStringLiteral("Restore");

RestoreWindow::RestoreWindow(ui::WindowContext& context, ReplaceData replace, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_procedure(context.errorStatus(), QStringLiteral("Restore"))
    , m_replace(std::move(replace)) {
    setObjectName(QStringLiteral("restoreWindow"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    setFont(ui::dialogFont());
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const FileRow file =
        addFileRow(grid, 0, this, QStringLiteral("Backup &file:"), QStringLiteral("restoreFile"),
                   Caption, QStringLiteral("Backups (*.zip)"), false);
    m_file = file.edit;
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    m_contents = wrappedLabel(this, QStringLiteral("restoreContentsLabel"),
                              QStringLiteral("What the backup holds"));
    m_contents->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_contents, 1);
    m_restore = ui::makeButton(this, QStringLiteral("&Restore"),
                               QStringLiteral("Replace the household's data by the backup's"),
                               "restoreButton");
    // Stays disabled until check finds a sound archive, so accept cannot run on a name that was
    // never checked.
    m_restore->setEnabled(false);
    connect(m_restore, &QPushButton::clicked, this, &RestoreWindow::accept);
    // Browse also emits editingFinished once a file is chosen, so a chosen file is checked just as
    // a typed one is.
    connect(m_file, &QLineEdit::editingFinished, this, &RestoreWindow::check);
    layout->addLayout(buttonRow(this, m_restore, RestoreTopic));
    resize(ui::dialogUnitsToPixels(300, 120, font()));
    ui::installStatusTexts(this);
    ui::KeyboardNavigation::install(this);
}

// Runs on every destruction not preceded by a handover, also when nothing was checked or the check
// failed.
RestoreWindow::~RestoreWindow() {
    // A checked backup not put in place leaves nothing behind.
    if (!m_handedOver)
        finishRestore(dataFolder());
}

void RestoreWindow::keyPressEvent(QKeyEvent* event) {
    if (!helpOrEscape(this, event, RestoreTopic))
        QWidget::keyPressEvent(event);
}

void RestoreWindow::check() {
    const QString name = m_file->text().trimmed();
    // The same trimmed name is not checked again, so pressing Enter or moving the focus away costs
    // nothing. A file changed on disk under the same name is not read again until the name
    // changes.
    if (name == m_checked)
        return;
    m_checked = name;
    // The old result is dropped first, so an empty or unsound name never leaves an earlier sound
    // check enabled.
    m_restore->setEnabled(false);
    m_check = {};
    if (name.isEmpty()) {
        m_contents->clear();
        return;
    }
    // Checked against the current data folder, the same one the destructor passes to
    // finishRestore.
    m_check = checkArchive(name, dataFolder());
    // An unsound archive shows its error and keeps Restore disabled.
    if (!m_check.sound) {
        m_contents->setText(
            QStringLiteral("This backup cannot be restored. %1").arg(m_check.error));
        return;
    }
    // The first arg call fills %1 with the creation time and %2 with the version, where an empty
    // version shows "?". Each later arg call fills the next number, %3 to %7, with the manifest's
    // record count for the named table.
    const Manifest& m = m_check.manifest;
    m_contents->setText(
        QStringLiteral("Backup of %1 (Kelvora %2), checked and sound:\n%3 people, %4 "
                       "blood-pressure readings, %5 "
                       "glucose readings, %6 doctors, %7 health plans.")
            .arg(QLocale().toString(m.created, QLocale::LongFormat),
                 m.programVersion.isEmpty() ? QStringLiteral("?") : m.programVersion)
            .arg(m.records(QStringLiteral("PersonsName")))
            .arg(m.records(QStringLiteral("Bloodpre")))
            .arg(m.records(QStringLiteral("Glucose")))
            .arg(m.records(QStringLiteral("Doctors")))
            .arg(m.records(QStringLiteral("PlanName"))));
    // The only place that enables Restore, reached only after a sound check.
    m_restore->setEnabled(true);
}

void RestoreWindow::accept() {
    // Guards calls that do not come through the enabled button.
    if (!m_check.sound)
        return;
    ui::ShownMessage question;
    question.number = RestoreQuestion;
    question.level = ui::MessageLevel::Question;
    question.title = QStringLiteral("Restore");
    question.text = QStringLiteral(
        "Every window closes and the household's data is replaced by the backup's.\n"
        "The files replaced are kept beside the new ones.\nDo you want to restore now?");
    question.buttons = {ui::Answer::Yes, ui::Answer::No};
    // No is the default and the question is marked as a warning, so pressing Enter alone does not
    // replace the data.
    question.defaultButton = ui::Answer::No;
    question.warning = true;
    if (m_context.ask(question) != ui::Answer::Yes)
        return;
    // Set before close, so the destructor skips finishRestore for an archive that is being put in
    // place.
    m_handedOver = true;
    // Both are copied into locals because close() may destroy the window. The callback must then
    // get nothing that reads members.
    ReplaceData replace = m_replace;
    RestoreCheck checked = m_check;
    close();
    // Runs after this window has closed, as the question told the user that every window closes.
    replace(checked);
}

// Each call opens a new window on a new context of its own.
void startBackUp() {
    ui::startWindowOnNewContext(
        [](ui::WindowContext& context) -> QWidget* { return new BackupWindow(context); });
}

void startRestore(ReplaceData replace) {
    // replace is captured by value and copied into the window, so the caller's function object
    // need not outlive the call.
    ui::startWindowOnNewContext([replace](ui::WindowContext& context) -> QWidget* {
        return new RestoreWindow(context, replace);
    });
}

} // namespace kelvora::exchange
