#include "MainFrame.h"

#include "FrameBackground.h"
#include "exchange/BackupWindows.h"
#include "exchange/ExportWindow.h"
#include "exchange/ImportWindow.h"
#include "SettingsWindow.h"
#include "info/InfoWindows.h"
#include "people/DoctorSummary.h"
#include "people/HealthProfile.h"
#include "medications/Medications.h"
#include "medications/RefillReminders.h"
#include "people/People.h"
#include "platform/Help.h"
#include "platform/Printer.h"
#include "platform/Shell.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Now.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/WindowContext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace kelvora::app {
namespace {

// The two companion programs of the series: caption and executable.
struct Companion {
    const char* caption;
    const char* program;
};
constexpr Companion kCompanions[] = {
    {"Prescription Keeper", "rxkeeper"},
    {"Medical Journal", "medjournal"},
};

platform::Help* help() { return ui::AppState::instance() ? ui::AppState::instance()->help() : nullptr; }

} // namespace

const QString MainFrame::Caption = QStringLiteral("Tamberly Series:  Kelvora\u2122");
const QString MainFrame::Disclaimer =
    QStringLiteral("Brenmoor does not provide medical advice, or suggest medical procedures. Please consult your "
                   "doctor for advice concerning any medical condition.");

MainFrame::MainFrame(ui::WindowContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_procedure(context.errorStatus(), QStringLiteral("Main"))
    , m_mdi(new FrameBackground(this)) {
    m_context.takeRequest();

    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(Caption);
    setWindowIcon(QApplication::windowIcon());
    setFont(ui::dialogFont());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    ui::WindowHost::setMdiArea(m_mdi);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    buildMenus();
    resize(ui::dialogUnitsToPixels(505, 318));
    ui::installStatusTexts(this);
    // F1 with no window open: the help's contents.
    ui::KeyboardNavigation::install(this)->setHelp([] {
        if (platform::Help* h = help())
            h->showContents();
    });
}

MainFrame::~MainFrame() {
    if (ui::WindowHost::mdiArea() == m_mdi)
        ui::WindowHost::setMdiArea(nullptr);
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ui::AppState::instance()->setDisclaimer(Disclaimer);
    // Refill reminders from the first showing on, once the frame stands.
    if (!findChild<medications::ReminderSchedule*>()) {
        auto* reminders = new medications::ReminderSchedule(this);
        QTimer::singleShot(0, reminders, &medications::ReminderSchedule::start);
    }
    if (!m_backupOffered) {
        m_backupOffered = true;
        // Once the frame is up, so that the question stands over it.
        QTimer::singleShot(0, this, [this] { offerBackup(); });
    }
}

// Once a run: no backup for 30 days and the data changed since.
void MainFrame::offerBackup() {
    if (!exchange::backupDue(ui::now().date()))
        return;
    ui::ShownMessage question;
    question.number = exchange::BackupOfferQuestion;
    question.level = ui::MessageLevel::Question;
    question.title = QStringLiteral("Back Up");
    question.text = QStringLiteral("No backup of the household's data was made for 30 days, and the data changed since.\n"
                                   "Do you want to back it up now?");
    question.buttons = {ui::Answer::Yes, ui::Answer::No};
    question.defaultButton = ui::Answer::Yes;
    if (m_context.ask(question) == ui::Answer::Yes)
        exchange::startBackUp();
}

// Every window closes (a form may keep changes the user wants: then nothing
// happens), the frame lets go of its file, and the checked backup's files
// take the data files' place.
void MainFrame::restore(const exchange::RestoreCheck& check) {
    if (!ui::WindowHost::closeAll()) {
        exchange::finishRestore(exchange::dataFolder());
        return;
    }
    // The windows just closed let go of their files as they are deleted,
    // which is once control is back in the event loop. The frame lets go of
    // its own there too: its first paint may have opened it meanwhile.
    QTimer::singleShot(0, this, [this, check] {
        m_prescriptsTried = true; // opened again below, not by a paint
        if (m_prescriptsOpen) {
            m_context.relation(storage::TableId::Prescripts).close();
            m_prescriptsOpen = false;
        }
        QString error;
        const bool done = exchange::replaceData(check, exchange::dataFolder(), ui::now(), &error);
        m_prescriptsOpen = m_context.relation(storage::TableId::Prescripts).open();
        ui::ShownMessage notice;
        notice.number = exchange::RestoreQuestion;
        notice.title = QStringLiteral("Restore");
        notice.text = done ? QStringLiteral("The household's data is now the backup's of %1.\nThe files it replaced are kept "
                                            "beside them, their names ending in \"before restore\" and the date.")
                                 .arg(QLocale().toString(check.manifest.created, QLocale::LongFormat))
                           : QStringLiteral("The backup was not restored: %1").arg(error);
        m_context.ask(notice);
    });
}

void MainFrame::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // The prescriptions file is held open while the frame runs (and made at
    // the first start), but no window reads it: it opens once the frame is
    // on the screen rather than keeping the screen waiting.
    if (!m_prescriptsTried) {
        m_prescriptsTried = true;
        QTimer::singleShot(0, this, &MainFrame::openPrescripts);
    }
}

void MainFrame::openPrescripts() {
    if (!m_prescriptsOpen)
        m_prescriptsOpen = m_context.relation(storage::TableId::Prescripts).open();
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // Every window inside goes first; each closes what it opened. A form
    // with changes asks first, and when the user wants to go on every window
    // stays as it was.
    if (!ui::WindowHost::closeAll()) {
        event->ignore();
        return;
    }
    if (m_prescriptsOpen) {
        m_context.relation(storage::TableId::Prescripts).close();
        m_prescriptsOpen = false;
    }
    QMainWindow::closeEvent(event);
}

QAction* MainFrame::action(const QString& menu, const QString& entry) const {
    for (QAction* top : menuBar()->actions())
        if (top->text() == menu && top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == entry)
                    return a;
    return nullptr;
}

// Every data file checked whole, with the long-work window while it runs;
// damage is repaired as at a start after a crash, and the user hears what
// was found.
void MainFrame::checkAndRepair() {
    QStringList lines;
    for (const storage::TableSet::FileCheck& c : m_context.tables().checkAndRepairFiles()) {
        switch (c.outcome) {
        case storage::CheckOutcome::Sound:
            break;
        case storage::CheckOutcome::KeysRebuilt:
            lines << QStringLiteral("%1: damaged keys were rebuilt; every record is there.").arg(c.fileName);
            break;
        case storage::CheckOutcome::Rebuilt:
            lines << QStringLiteral("%1: damaged; rebuilt from every record that could still be read.").arg(c.fileName);
            break;
        case storage::CheckOutcome::Failed:
            lines << QStringLiteral("%1: could not be checked or repaired.").arg(c.fileName);
            break;
        }
    }
    storage::MessageValues v;
    v.message = lines.isEmpty() ? QStringLiteral("No problems found") : lines.join(QLatin1Char('\n'));
    m_context.show(storage::msg::CheckAndRepairDone, v);
}

void MainFrame::buildMenus() {
    auto add = [](QMenu* menu, const QString& text, const QString& message, auto&& slot) {
        QAction* a = menu->addAction(text);
        a->setStatusTip(message);
        QObject::connect(a, &QAction::triggered, menu, slot);
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Print Setup ..."), QStringLiteral("Setup printer"),
        [this] { ui::AppState::instance()->printer()->setup(this); });
    add(file, QStringLiteral("&Check and Repair Data Files..."),
        QStringLiteral("Check every data file and repair what is damaged"), [this] { checkAndRepair(); });
    add(file, QStringLiteral("&Settings..."),
        QStringLiteral("Change how the program shows and prints"), [] { openSettings(); });
    file->addSeparator();
    add(file, QStringLiteral("&Import Readings..."),
        QStringLiteral("Import blood-pressure and glucose readings from a CSV file"),
        [] { exchange::startImportReadings(); });
    add(file, QStringLiteral("&Export Readings..."), QStringLiteral("Write readings to a CSV file"),
        [] { exchange::startExportReadings(); });
    add(file, QStringLiteral("&Back Up..."), QStringLiteral("Write the household's data to one backup file"),
        [] { exchange::startBackUp(); });
    add(file, QStringLiteral("&Restore..."), QStringLiteral("Replace the household's data by a backup's"),
        [this] { exchange::startRestore([this](const exchange::RestoreCheck& check) { restore(check); }); });
    file->addSeparator();
    add(file, QStringLiteral("E&xit"), QStringLiteral("Exit this application"), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, QStringLiteral("Cu&t"), QStringLiteral("Cut Selection To Clipboard"), [this] { standardEdit("cut"); });
    add(edit, QStringLiteral("&Copy"), QStringLiteral("Copy Selection To Clipboard"), [this] { standardEdit("copy"); });
    add(edit, QStringLiteral("&Paste"), QStringLiteral("Paste From Clipboard"), [this] { standardEdit("paste"); });

    QMenu* people = menuBar()->addMenu(QStringLiteral("&People"));
    add(people, QStringLiteral("Add Update or Change People"), QString(),
        [] { people::startBrowsePerson(); });
    add(people, QStringLiteral("Medications"), QString(),
        [] { medications::startBrowsePrescripts(ui::AppState::instance()->personName()); });

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    reports->menuAction()->setStatusTip(QStringLiteral("Report data"));
    add(reports, QStringLiteral("Kelvora (All)"), QString(), [] { people::startProfileALL(); });
    add(reports, QStringLiteral("&Summary for the Doctor"),
        QStringLiteral("Print a summary of the current person for the doctor"),
        [] { people::startDoctorSummary(); });

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    add(window, QStringLiteral("T&ile"), QStringLiteral("Arrange multiple opened windows"),
        [this] { m_mdi->tileSubWindows(); });
    add(window, QStringLiteral("&Cascade"), QStringLiteral("Arrange multiple opened windows"),
        [this] { m_mdi->cascadeSubWindows(); });
    add(window, QStringLiteral("&Arrange Icons"), QStringLiteral("Arrange the icons for minimized windows"),
        [this] { arrangeIcons(); });

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    add(helpMenu, QStringLiteral("&Contents"), QStringLiteral("View the contents of the help file"), [] {
        if (platform::Help* h = help())
            h->showContents();
    });
    add(helpMenu, QStringLiteral("&Search for Help On..."), QStringLiteral("Search for help on a subject"), [] {
        if (platform::Help* h = help())
            h->showSearch();
    });
    add(helpMenu, QStringLiteral("&How to Use Help"), QStringLiteral("Provides general instructions on using help"),
        [] {
            if (platform::Help* h = help())
                h->showHowToUseHelp();
        });
    add(helpMenu, QStringLiteral("Make A Donation"), QString(), [] { info::startDonation(); });
    add(helpMenu, QStringLiteral("Tamberly Series"), QString(), [] {
        if (platform::Help* h = help())
            h->showTopic(QStringLiteral("Tamberly Series"));
    });
    add(helpMenu, QStringLiteral("About"), QString(), [] { info::startAbout(); });

    QMenu* links = menuBar()->addMenu(QStringLiteral("&Useful Links"));
    add(links, QStringLiteral("Links"), QString(), [] { info::startLinks(); });

    // Offered only when the companion programs are there to be run.
    platform::Shell* shell = ui::AppState::instance() ? ui::AppState::instance()->shell() : nullptr;
    QMenu* others = nullptr;
    for (const Companion& c : kCompanions) {
        const QString program = QString::fromLatin1(c.program);
        if (!shell || !shell->programExists(program))
            continue;
        if (!others)
            others = menuBar()->addMenu(QStringLiteral("&Start Other Programs"));
        add(others, QString::fromLatin1(c.caption), QString(), [this, program] {
            if (platform::Shell* s = ui::AppState::instance()->shell())
                s->startDetached(program); // nothing is reported when it will not start
            update();
        });
    }
}

// Cut, copy and paste act on the focused control, whichever window it is in.
void MainFrame::standardEdit(const char* slot) {
    QWidget* w = QApplication::focusWidget();
    const QByteArray signature = QByteArray(slot).append("()");
    if (w && w->metaObject()->indexOfSlot(signature.constData()) >= 0)
        QMetaObject::invokeMethod(w, slot);
}

void MainFrame::arrangeIcons() {
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->isMinimized()) {
            sub->move(x, bottom - sub->height());
            x += sub->width();
        }
}

void MainFrame::notYet(const QString& what) {
    statusBar()->showMessage(what + QStringLiteral(" is not available in this release yet."), 5000);
}

} // namespace kelvora::app
