// The people list and the person form with its readings, driven as a user
// would; questions are answered by the scripted presenter and the clock is
// fixed.
#include "MemorySettingsStore.h"
#include "RecordingShell.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "people/People.h"
#include "people/PersonForm.h"
#include "platform/Settings.h"
#include "readings/Readings.h"
#include "readings/TrendsWindow.h"
#include "storage/Codec.h"
#include "storage/DataFile.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/RelationManager.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/Formats.h"
#include "ui/Now.h"
#include "ui/form/FormWindow.h"
#include "ui/form/LookupCombo.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListControl.h"
#include "ui/list/ListWindow.h"
#include "ui/report/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <sqlite3.h>

using namespace kelvora;
using namespace kelvora::storage;
using ui::Answer;
using ui::Request;
using ui::Response;

namespace {

// The fixed clock every test reads through setNowSource in init. Its 450 milliseconds matter,
// since the reading test expects the stored time to keep its hundredths.
const QDateTime Now(QDate(2026, 6, 15), QTime(10, 20, 30, 450));

// Forms are found by their object name, which is the procedure that opened them. Only a visible
// FormWindow counts, so a form that is hidden but not yet deleted is not returned. Returns null
// when none matches.
ui::FormWindow* topForm(const QString& procedure) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<ui::FormWindow*>(w);
            f && f->isVisible() && f->objectName() == procedure)
            return f;
    return nullptr;
}

// findChild by object name. The result is null when no child has the name, or when the child is
// not of type T, which defaults to QLineEdit.
template <typename T = QLineEdit> T* control(QWidget* form, const QString& name) {
    return form->findChild<T*>(name);
}

// Builds a QStringList from UTF-8 literals, for expectations written as plain strings.
QStringList strings(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The application-wide current person, read from AppState::instance().
QString personName() {
    return ui::AppState::instance()->personName();
}

// The widest text a date (time) takes in the default locale: every day of
// two years, every minute of the day.
QString longestDate(const QFontMetrics& fm) {
    // Every day of two leap years covers each month name, each weekday and each day number. Widths
    // are measured with the entry's own font metrics. The strict comparison keeps the first of
    // several equally wide texts.
    QString widest;
    for (const int year : {1988, 2088})
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            if (const QString t = ui::formatDate(dateNumber(d));
                fm.horizontalAdvance(t) > fm.horizontalAdvance(widest))
                widest = t;
    return widest;
}
// Every minute of the day, with the seconds fixed at 58. This measures both one- and two-digit
// hours and both halves of the day, whenever the format shows them.
QString longestTime(const QFontMetrics& fm) {
    QString widest;
    for (int minute = 0; minute < 24 * 60; ++minute)
        if (const QString t = ui::formatTime(timeNumber(QTime(minute / 60, minute % 60, 58)));
            fm.horizontalAdvance(t) > fm.horizontalAdvance(widest))
            widest = t;
    return widest;
}

// The width an entry shows its text in: inside its frame and margins.
int visibleWidth(QLineEdit* edit) {
    // The style option is filled as the line edit itself would fill it, so SE_LineEditContents
    // gives the rectangle the edit draws its text in. The edit's text margins and 2 pixels on each
    // side come off that width.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins m = edit->textMargins();
    return contents.width() - m.left() - m.right() - 2 * 2; // the entry's own text margins
}

// Reads the display text of column c for every row the list's model holds at the time of the call.
QStringList column(ui::ListControl* list, int c) {
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, c).data().toString();
    return out;
}

} // namespace

// Each test gets a fresh work directory, state, presenter and context from init. cleanup tears
// them down again.
class PersonFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempWorkDir> m_dir;
    // Owns the shell, and the error manager every context here is built on.
    std::unique_ptr<ui::AppState> m_state;
    // Shared with the error manager. Tests queue answers on it with answerNext and read what was
    // shown through numbers, last and shown.
    std::shared_ptr<test::ScriptedPresenter> m_presenter;
    // Not owning: m_state owns the shell, so this pointer is valid only until cleanup resets
    // m_state.
    test::RecordingShell* m_shell = nullptr;
    // The context the forms under test open on. store, stored and storedPerson use contexts of
    // their own beside it.
    std::unique_ptr<ui::WindowContext> m_context;
    // The response the person form hands its callback. openForm resets it, so it stays empty while
    // the form is still open or when OK was refused.
    std::optional<Response> m_answer;

    // Stores through a context of its own, as another window would.
    void store(TableId table, const std::function<void(Record&)>& fill) {
        // A separate WindowContext on the same error manager writes the record, as another window
        // would. prime readies the buffer before fill sets fields, and the insert must report
        // Done.
        ui::WindowContext other(m_state->errors());
        TableManager& tm = other.table(table);
        QVERIFY(tm.open());
        tm.prime();
        fill(other.buffer(table));
        QCOMPARE(tm.insert(), WriteResult::Done);
    }
    // Gender and marital status are set because a stored person needs them. more may add or
    // override fields before the insert.
    void addPerson(const QString& name, const std::function<void(Record&)>& more = {}) {
        store(TableId::PersonsName, [&](Record& r) {
            r.setText(PER::PERSONSNAME, name);
            r.setText(PER::GENDER, QStringLiteral("F"));
            r.setText(PER::MARITALSTATUS, QStringLiteral("Single"));
            if (more)
                more(r);
        });
    }
    // Stores one reading at 8:00 on the given day of a fixed month, with a systolic or glucose
    // value of 100 + day. A list cell such as "103" therefore tells which reading it is, here the
    // one for day 3.
    void addReading(TableId table, const QString& person, int day) {
        store(table, [&](Record& r) {
            const bool bp = table == TableId::Bloodpre;
            r.setText(bp ? BLO::PERSONNAME : GLU::PERSONNAME, person);
            r.setDate(bp ? BLO::DATE : GLU::DATE, dateNumber(QDate(2026, 3, day)));
            r.setTime(bp ? BLO::TIME : GLU::TIME, timeNumber(QTime(8, 0)));
            if (bp)
                r.setNumber(BLO::SYSTOLIC, 100 + day);
            else
                r.setNumber(GLU::READING, 100 + day);
        });
    }
    // Every stored record of a table, one field of each.
    QStringList stored(TableId table, Field field) {
        // Walks the table from the start in the order Key::storedOrder gives, taking one field of
        // each record. A table that cannot be opened gives an empty list.
        ui::WindowContext other(m_state->errors());
        TableManager& tm = other.table(table);
        if (!tm.open())
            return {};
        KeyReader reader(tm, Key::storedOrder(table));
        reader.setToStart();
        QStringList out;
        while (reader.next())
            out << tm.buffer().text(field);
        return out;
    }
    // Looks the name up through the name key on a separate context. Returns an empty record of the
    // table when the file does not open or no person matches.
    Record storedPerson(const QString& name) {
        ui::WindowContext other(m_state->errors());
        TableManager& tm = other.table(TableId::PersonsName);
        Record r(TableId::PersonsName);
        if (!tm.open())
            return r;
        other.buffer(TableId::PersonsName).setText(PER::PERSONSNAME, name);
        if (tm.fetch(PER::ByName))
            r = other.buffer(TableId::PersonsName);
        return r;
    }

    // Opens the form on the stored person `name` (change or view) or empty (insert).
    ui::FormWindow* openForm(Request request, const QString& name = {}) {
        // For change or view, the relation is opened and the buffer is fetched by name first, as
        // the list does before it opens the form. A name that is not stored returns null before
        // any form opens. The relation is closed again once the form is up.
        TableManager& tm = m_context->table(TableId::PersonsName);
        RelationManager& relation = m_context->relation(TableId::PersonsName);
        if (!name.isEmpty()) {
            relation.open(); // as the list that opens the form holds it
            m_context->buffer(TableId::PersonsName).setText(PER::PERSONSNAME, name);
            if (!tm.fetch(PER::ByName))
                return nullptr;
        }
        // Cleared before each form, so a response from an earlier form cannot pass for this one.
        m_answer.reset();
        people::UpdatePersonsName(*m_context, request, nullptr,
                                  [this](Response r) { m_answer = r; });
        if (!name.isEmpty())
            relation.close();
        return topForm(QStringLiteral("UpdatePersonsName"));
    }
    // The readings lists on tabs 9 and 10, found by object name.
    ui::ListControl* bpList(QWidget* form) {
        return form->findChild<ui::ListControl*>(QStringLiteral("bloodPressureList"));
    }
    ui::ListControl* gluList(QWidget* form) {
        return form->findChild<ui::ListControl*>(QStringLiteral("glucoseList"));
    }
    // The control's window is made active and the control focused so keystrokes reach it. Tab then
    // leaves the control, so whatever the form does on leaving it, such as reading a date or
    // looking up a name, runs before the test checks.
    void type(QWidget* w, const QString& text) {
        QApplication::setActiveWindow(w->window());
        w->setFocus();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
    }

private slots:
    // Storage goes to a fresh temporary directory. The presenter answers questions from its queue.
    // The empty fatal handler keeps a fatal message from ending the run. The recording shell notes
    // what is opened instead of launching it.
    void init() {
        m_dir = std::make_unique<test::TempWorkDir>();
        m_state = std::make_unique<ui::AppState>();
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        m_state->errors().setPresenter(m_presenter);
        m_state->errors().setFatalHandler([](const ui::ShownMessage&) {});
        auto shell = std::make_unique<test::RecordingShell>();
        m_shell = shell.get();
        m_state->setShell(std::move(shell));
        m_context = std::make_unique<ui::WindowContext>(m_state->errors(),
                                                        StorageConfig{m_dir->path(), 300});
        // Every read of the current time in the forms returns Now.
        ui::setNowSource([] { return Now; });
    }
    // Visible forms are cancelled, with a Yes queued for any question Cancel asks, and list
    // windows are deleted. Events are then processed so deferred deletes run before the clock
    // source is cleared.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<ui::FormWindow*>(w); f && f->isVisible()) {
                m_presenter->answerNext(Answer::Yes);
                f->pressCancel();
            }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::ListWindow*>(w))
                delete w;
        QApplication::processEvents();
        ui::setNowSource({});
        // The context is built on the state's error manager, so it goes before the state. The
        // directory goes last, after everything that holds its files.
        m_context.reset();
        m_state.reset();
        m_dir.reset();
    }

    // Each request with the window title its form must show.
    void theFormHasItsTenTabsAndTitleByRequest_data() {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("title");
        QTest::newRow("insert") << int(Request::Insert) << "Record Will Be Added";
        QTest::newRow("change") << int(Request::Change) << "Record Will Be Changed";
        QTest::newRow("view") << int(Request::View) << "View Record";
    }
    // Every request shows the same ten captions in the same order; only the title changes.
    void theFormHasItsTenTabsAndTitleByRequest() {
        QFETCH(int, request);
        QFETCH(QString, title);
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form =
            openForm(Request(request),
                     request == int(Request::Insert) ? QString() : QStringLiteral("Ann Smith"));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), title);
        QStringList tabs;
        for (int i = 0; i < form->sheet()->count(); ++i)
            tabs << form->sheet()->tabText(i);
        QCOMPARE(tabs, (strings({"1) General Information", "2) Emergency Contacts",
                                 "3) Medical Conditions", "4) Medical Equipment",
                                 "5) Drug and Food Allergies", "6) Other Allergies and Conditions",
                                 "7) Immunizations", "8) Doctors Visits",
                                 "9) Blood Pressure Monitoring", "10) Blood Glucose Monitoring"})));
        // Every control a user reaches carries a name a screen reader can say.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Line edits, buttons, memos and drop-downs that take focus must carry an accessible
            // name. The failure message gives the object name of the one that lacks it.
            const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                 qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w);
            // Widgets inside a drop-down or a tab bar are pieces of that control, not controls of
            // their own, so they are passed over.
            const bool part = qobject_cast<QComboBox*>(w->parentWidget()) ||
                              qobject_cast<QTabBar*>(w->parentWidget());
            if (control && !part && w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        // With the grab directory variable set, each tab is saved as an image, then the whole form
        // at 1400 by 900. Without it nothing is written.
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty()) {
            for (int i = 0; i < form->sheet()->count(); ++i) {
                form->sheet()->setCurrentIndex(i);
                form->grab().save(QString::fromLocal8Bit(dir) +
                                  QStringLiteral("/person-%1-%2.png").arg(request).arg(i + 1));
            }
            form->resize(1400, 900);
            form->grab().save(QString::fromLocal8Bit(dir) +
                              QStringLiteral("/big-%1.png").arg(request));
        }
    }

    // In view mode the name entry is read-only and typing leaves it unchanged. Every button that
    // would change or print something is off, and so are the drop-downs and the readings list's
    // insert button.
    void viewModeLocksEntriesAndButtons() {
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::View, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        QLineEdit* name = control(form, QStringLiteral("personsNameEdit"));
        QVERIFY(name->isReadOnly());
        QTest::keyClicks(name, QStringLiteral("xyz"));
        QCOMPARE(name->text(), QStringLiteral("Ann Smith"));
        QVERIFY(control(form, QStringLiteral("dateUpdatedEdit"))->isReadOnly());
        for (const char* button :
             {"printProfileButton", "plansButton", "scheduleButton", "doctorsButton",
              "pushDownButton", "printBloodPressureButton", "printGlucoseButton"})
            QVERIFY2(!control<QPushButton>(form, QString::fromLatin1(button))->isEnabled(), button);
        QVERIFY(!control<QComboBox>(form, QStringLiteral("healthPlanComboBox"))->isEnabled());
        QVERIFY(!control<QComboBox>(form, QStringLiteral("drVisitName1ComboBox"))->isEnabled());
        QVERIFY(!bpList(form)->button(ui::ListCommand::Insert)->isEnabled());
        // The check box stays clickable, but its click reaches no stored field.
        QVERIFY(control<QCheckBox>(form, QStringLiteral("anemiaCheckBox"))
                    ->isEnabled()); // clickable, never written
        control<QCheckBox>(form, QStringLiteral("anemiaCheckBox"))->click();
        // OK on a view answers Cancelled, and the stored anemia field stays empty after the click
        // above.
        form->okButton()->click();
        QCOMPARE(m_answer, Response::Cancelled);
        QCOMPARE(storedPerson(QStringLiteral("Ann Smith")).text(PER::ANEMIA), QString());
    }

    // The stamp follows the watched fields only; push-down sets it at once.
    void theUpdateStampFollowsTheWatchedFields_data() {
        // control is an object name and typed is what goes into it, or "click" for buttons.
        // stamped tells whether OK must write Now's date and time into the update stamp. Weight,
        // height, marital status and doctor visits are not watched.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed"); // "click" clicks
        QTest::addColumn<bool>("stamped");
        QTest::newRow("nothing changed") << ""
                                         << "" << false;
        QTest::newRow("weight") << "weightEdit"
                                << "150" << false;
        QTest::newRow("height") << "heightEdit"
                                << "511" << false;
        QTest::newRow("marital status") << "MarriedRadioButton"
                                        << "click" << false;
        QTest::newRow("a doctor visit") << "drVisitPurpose1Edit"
                                        << "check-up" << false;
        QTest::newRow("secondary contact phone") << "secondaryContactPhoneEdit"
                                                 << "5551234567" << true;
        QTest::newRow("a condition") << "diabetesCheckBox"
                                     << "click" << true;
        QTest::newRow("an immunisation date")
            << "immDate1Edit" << ui::formatDate(dateNumber(QDate(2020, 1, 2))) << true;
        QTest::newRow("other conditions") << "memoTextEdit"
                                          << "broken arm" << true;
    }
    // The person is stored with no stamp, so an OK that does not stamp leaves both stamp fields at
    // 0.
    void theUpdateStampFollowsTheWatchedFields() {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(bool, stamped);
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        if (!control.isEmpty()) {
            QWidget* w = form->findChild<QWidget*>(control);
            QVERIFY(w);
            // Buttons are clicked. The memo gets its text set directly, since a Tab keystroke into
            // a plain text edit could become part of its text. Every other control is typed into
            // and left with Tab.
            if (typed == QLatin1String("click"))
                qobject_cast<QAbstractButton*>(w)->click();
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
                memo->setPlainText(typed);
            else
                type(w, typed);
        }
        form->okButton()->click();
        QCOMPARE(m_answer, Response::Completed);
        const Record r = storedPerson(QStringLiteral("Ann Smith"));
        // The time compares with timeNumber of Now's time, hundredths included.
        QCOMPARE(r.date(PER::DATEUPDATED), stamped ? dateNumber(Now.date()) : 0);
        QCOMPARE(r.time(PER::TIMEUPDATED), stamped ? timeNumber(Now.time()) : 0);
    }

    // Whether the push-down question is answered Yes or No.
    void pushDownMovesTheVisits_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No changes nothing") << false;
    }
    // The ten visits are stored by index from the first name field and the first date field, which
    // relies on the ten fields of each kind being numbered one after another. Visit i gets "Dr i"
    // and day i.
    void pushDownMovesTheVisits() {
        QFETCH(bool, yes);
        addPerson(QStringLiteral("Ann Smith"), [](Record& r) {
            for (int i = 0; i < 10; ++i) {
                r.setText(Field{TableId::PersonsName, PER::DRVISITNAME1.index + i},
                          QStringLiteral("Dr %1").arg(i + 1));
                r.setDate(Field{TableId::PersonsName, PER::DRVISITDATE1.index + i},
                          dateNumber(QDate(2026, 1, i + 1)));
            }
        });
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        // The answer is queued before the click, because the question is asked while the click is
        // handled.
        m_presenter->answerNext(yes ? Answer::Yes : Answer::No);
        control<QPushButton>(form, QStringLiteral("pushDownButton"))->click();
        // The question is titled "Push Down?" and has No as its default, so accepting the default
        // keeps the visits.
        QCOMPARE(m_presenter->last().title, QStringLiteral("Push Down?"));
        QCOMPARE(m_presenter->last().defaultButton, Answer::No);
        auto visit = [&](int line) {
            return control<QComboBox>(form, QStringLiteral("drVisitName%1ComboBox").arg(line))
                ->currentText();
        };
        QCOMPARE(visit(1), yes ? QString() : QStringLiteral("Dr 1"));
        QCOMPARE(visit(2), yes ? QStringLiteral("Dr 1") : QStringLiteral("Dr 2"));
        QCOMPARE(visit(10), yes ? QStringLiteral("Dr 9") : QStringLiteral("Dr 10"));
        // The first visit's date is blanked along with its name.
        QCOMPARE(control(form, QStringLiteral("drVisitDate1Edit"))->text(),
                 yes ? QString() : ui::formatDate(dateNumber(QDate(2026, 1, 1))));
        // The stamp shows at once.
        QCOMPARE(control(form, QStringLiteral("dateUpdatedEdit"))->text(),
                 yes ? ui::formatDate(dateNumber(Now.date())) : QString());
    }

    // A plan with a 45-character name and a 23-character number, for a person whose stored insurer
    // names no stored plan.
    void pickingAPlanCopiesItsNameAndNumberCut() {
        store(TableId::PlanName, [](Record& r) {
            r.setText(PLA::PLANNAME,
                      QStringLiteral("Northern Mutual Health Insurance Co-operative"));
            r.setText(PLA::GROUP_ORPOLICYNUMBER, QStringLiteral("GRP-0123456789-ABCDEFGH"));
        });
        addPerson(QStringLiteral("Ann Smith"),
                  [](Record& r) { r.setText(PER::HEALTHINSURER, QStringLiteral("Old Plan")); });
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        auto* plan = control<ui::LookupCombo>(form, QStringLiteral("healthPlanComboBox"));
        // The combo shows the stored insurer even though no plan row has that name.
        QCOMPARE(plan->currentText(), QStringLiteral("Old Plan")); // the stored insurer is shown
        // Picking the plan copies its number into the entry, cut to 20 characters:
        // "GRP-0123456789-ABCDE".
        QVERIFY(plan->pick(QStringLiteral("Northern Mutual Health Insurance Co-operative")));
        QCOMPARE(control(form, QStringLiteral("groupPlanNumberEdit"))->text(),
                 QStringLiteral("GRP-0123456789-ABCDE"));
        form->okButton()->click();
        const Record r = storedPerson(QStringLiteral("Ann Smith"));
        // The insurer field keeps the first 30 characters of the plan name, which here ends
        // mid-word.
        QCOMPARE(r.text(PER::HEALTHINSURER),
                 QStringLiteral("Northern Mutual Health Insuran")); // 30
        QCOMPARE(r.text(PER::GROUPPLANNUMBER), QStringLiteral("GRP-0123456789-ABCDE"));
    }

    // A name typed into a drop-down that matches none of its rows opens the
    // form that adds it; one that another window added since the form
    // opened (the doctors or plans list started from it) is simply there.
    void aTypedNameIsAddedOnlyWhenUnknown_data() {
        // plan chooses the health plan drop-down or the first doctor visit's. addedMeanwhile
        // stores the name from another context after the form has opened.
        QTest::addColumn<bool>("plan");
        QTest::addColumn<bool>("addedMeanwhile");
        QTest::newRow("an unknown doctor") << false << false;
        QTest::newRow("an unknown plan") << true << false;
        QTest::newRow("a doctor added in another window") << false << true;
        QTest::newRow("a plan added in another window") << true << true;
    }
    // The name is typed into the drop-down's line edit and left with Tab. An unknown name opens
    // the matching add form, prefilled with the name. A name stored meanwhile is found without
    // one.
    void aTypedNameIsAddedOnlyWhenUnknown() {
        QFETCH(bool, plan);
        QFETCH(bool, addedMeanwhile);
        const QString name = plan ? QStringLiteral("Acme Health") : QStringLiteral("Dr Quinn");
        const TableId table = plan ? TableId::PlanName : TableId::Doctors;
        const Field field = plan ? PLA::PLANNAME : DOC::DOCTORSNAME;
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        auto* combo = control<ui::LookupCombo>(form, plan ? QStringLiteral("healthPlanComboBox")
                                                          : QStringLiteral("drVisitName1ComboBox"));
        // The combo's tab is brought to the front, so the combo can take the focus the typing
        // needs.
        for (int i = 0; i < form->sheet()->count(); ++i)
            if (form->sheet()->widget(i)->isAncestorOf(combo))
                form->sheet()->setCurrentIndex(i);
        if (addedMeanwhile)
            store(table, [&](Record& r) { r.setText(field, name); });
        type(combo->lineEdit(), name);
        const QString addForm =
            plan ? QStringLiteral("UpdatePlanName") : QStringLiteral("UpdateDoctors");
        if (addedMeanwhile) {
            QVERIFY(!topForm(addForm));
        } else {
            ui::FormWindow* added = topForm(addForm);
            QVERIFY(added);
            QCOMPARE(added->windowTitle(), QStringLiteral("Record Will Be Added"));
            QCOMPARE(control(added, plan ? QStringLiteral("planNameEdit")
                                         : QStringLiteral("doctorsNameEdit"))
                         ->text(),
                     name);
            // OK on the add form stores the name and hands the person form back, enabled again.
            added->okButton()->click();
            QVERIFY(form->isEnabled());
        }
        // Exactly one stored record has the name, whichever way it got there. The drop-down both
        // shows it and has it among its rows.
        QCOMPARE(stored(table, field), QStringList{name});
        QCOMPARE(combo->currentText(), name);
        QVERIFY(combo->findText(name) >= 0);
    }

    // Ctrl+H recalls into the focused control, whatever its kind, the value
    // it had at the last OK of this form on this context; nothing else moves.
    void theHistoryKeyRecallsIntoEveryKindOfControl_data() {
        // name is the control focused for Ctrl+H, and recalled is the value expected in it.
        // Buttons read as "on" or "off".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("recalled");
        QTest::newRow("an entry") << QStringLiteral("cityEdit") << QStringLiteral("Springfield");
        QTest::newRow("a check box") << QStringLiteral("strokeCheckBox") << QStringLiteral("on");
        QTest::newRow("an option") << QStringLiteral("MarriedRadioButton") << QStringLiteral("on");
        QTest::newRow("the memo") << QStringLiteral("memoTextEdit")
                                  << QStringLiteral("Penicillin, twice");
    }
    // The first form stores a person through OK. The second insert form opens empty, and Ctrl+H in
    // one control must recall only that control's value from the first OK. The other three
    // controls keep what the new form showed.
    void theHistoryKeyRecallsIntoEveryKindOfControl() {
        QFETCH(QString, name);
        QFETCH(QString, recalled);
        const QStringList names{QStringLiteral("cityEdit"), QStringLiteral("strokeCheckBox"),
                                QStringLiteral("MarriedRadioButton"),
                                QStringLiteral("memoTextEdit")};
        const auto valueOf = [](QWidget* w) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
        };
        ui::FormWindow* form = openForm(Request::Insert);
        type(control(form, QStringLiteral("personsNameEdit")), QStringLiteral("Ann Smith"));
        // Gender and marital status are set so OK can store the person; Married is also one of the
        // recalled controls.
        control<QRadioButton>(form, QStringLiteral("FRadioButton"))->click();
        control<QRadioButton>(form, QStringLiteral("MarriedRadioButton"))->click();
        type(control(form, QStringLiteral("cityEdit")), QStringLiteral("Springfield"));
        control<QCheckBox>(form, QStringLiteral("strokeCheckBox"))->click();
        control<QPlainTextEdit>(form, QStringLiteral("memoTextEdit"))
            ->setPlainText(QStringLiteral("Penicillin, twice"));
        form->okButton()->click();
        // The first OK stored exactly one person.
        QCOMPARE(stored(TableId::PersonsName, PER::PERSONSNAME),
                 QStringList{QStringLiteral("Ann Smith")});

        form = openForm(Request::Insert);
        QVERIFY(form);
        // The values of all four controls before Ctrl+H, to show the keystroke changed none but
        // the focused one.
        QStringList before;
        for (const QString& n : names)
            before << valueOf(form->findChild<QWidget*>(n));
        QWidget* w = form->findChild<QWidget*>(name);
        // The control's tab is shown so the control can take the focus. The window is then made
        // active so the key event reaches it.
        for (int i = 0; i < form->sheet()->count(); ++i)
            if (form->sheet()->widget(i)->isAncestorOf(w))
                form->sheet()->setCurrentIndex(i);
        QApplication::setActiveWindow(form);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_H, Qt::ControlModifier);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(valueOf(form->findChild<QWidget*>(names[i])),
                     names[i] == name ? recalled : before[i]);
    }

    // The plans button and "Doctors File" open their lists beside the form,
    // which stays usable; in view mode they are off.
    void theFormOpensThePlansAndDoctorsLists_data() {
        // Titles are compared exactly, including the trailing space in the doctors list's title.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("health plans")
            << QStringLiteral("plansButton") << QStringLiteral("List the Plan Name");
        QTest::newRow("doctors") << QStringLiteral("doctorsButton")
                                 << QStringLiteral("List Doctors ");
    }
    // Counts the visible list windows with the given title. In view mode the button is off. In
    // change mode each click opens one more list, and the form stays enabled beside it.
    void theFormOpensThePlansAndDoctorsLists() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        addPerson(QStringLiteral("Ann Smith"));
        const auto listsOpen = [&] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<ui::ListWindow*>(w) && w->isVisible() && w->windowTitle() == title)
                    ++n;
            return n;
        };
        ui::FormWindow* form = openForm(Request::View, QStringLiteral("Ann Smith"));
        QVERIFY(!control<QPushButton>(form, button)->isEnabled());
        form->okButton()->click();
        form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        control<QPushButton>(form, button)->click();
        QCOMPARE(listsOpen(), 1);
        QVERIFY(form->isEnabled());
        // Each click a list of its own, on a context of its own.
        control<QPushButton>(form, button)->click();
        QCOMPARE(listsOpen(), 2);
    }

    // A stored visit name that matches no doctor is kept as it is.
    void anUnknownStoredDoctorIsKept() {
        // The stored visit names a doctor that is not in the doctors table.
        addPerson(QStringLiteral("Ann Smith"),
                  [](Record& r) { r.setText(PER::DRVISITNAME1, QStringLiteral("Dr Gone")); });
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        // The drop-down shows the stored text even though no row matches it.
        QCOMPARE(control<QComboBox>(form, QStringLiteral("drVisitName1ComboBox"))->currentText(),
                 QStringLiteral("Dr Gone"));
        control<QPushButton>(form, QStringLiteral("okButton"))->click();
        QCOMPARE(storedPerson(QStringLiteral("Ann Smith")).text(PER::DRVISITNAME1),
                 QStringLiteral("Dr Gone"));
        // Keeping an unknown stored name opens no add-doctor form; that form opens only for a
        // typed name.
        QVERIFY(!topForm(QStringLiteral("UpdateDoctors")));
    }

    // Opening the form makes its person current. A name typed and left with Tab becomes current at
    // once, before any OK.
    void theCurrentPersonFollowsTheForm() {
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QCOMPARE(personName(), QStringLiteral("Ann Smith"));
        QLineEdit* name = control(form, QStringLiteral("personsNameEdit"));
        name->clear();
        type(name, QStringLiteral("Ann Jones"));
        QCOMPARE(personName(), QStringLiteral("Ann Jones"));
        // Cancel answered No: the form stays, the current person is blank.
        m_presenter->answerNext(Answer::No);
        form->cancelButton()->click();
        QVERIFY(topForm(QStringLiteral("UpdatePersonsName")));
        // After a cancel answered No the form is still up but the current person is blank. Later
        // typing and OK leave it blank.
        QCOMPARE(personName(), QString());
        type(name, QStringLiteral(" "));
        form->okButton()->click();
        QCOMPARE(personName(), QString());
    }

    void newReadingsArePrimedForTheCurrentPerson_data() {
        QTest::addColumn<int>("table");
        QTest::newRow("blood pressure") << int(TableId::Bloodpre);
        QTest::newRow("glucose") << int(TableId::Glucose);
    }
    // A 53-character name, while a reading keeps only the first 35 characters of its person.
    void newReadingsArePrimedForTheCurrentPerson() {
        QFETCH(int, table);
        const bool bp = TableId(table) == TableId::Bloodpre;
        const QString longName =
            QStringLiteral("Maximiliana Wilhelmina Featherstonehaugh-Cholmondeley");
        addPerson(longName);
        ui::FormWindow* form = openForm(Request::Change, longName);
        ui::ListControl* list = bp ? bpList(form) : gluList(form);
        // insertRecord on the list opens the reading form for a new record.
        list->insertRecord();
        ui::FormWindow* reading =
            topForm(bp ? QStringLiteral("UpdateBloodpre") : QStringLiteral("UpdateGlucose"));
        QVERIFY(reading);
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
            reading->grab().save(QString::fromLocal8Bit(dir) +
                                 QStringLiteral("/reading-%1.png").arg(table));
        QCOMPARE(reading->windowTitle(), QStringLiteral("Record Will Be Added"));
        // The new reading's date entry is primed with Now's date.
        QCOMPARE(control(reading, QStringLiteral("dateEdit"))->text(),
                 ui::formatDate(dateNumber(Now.date())));
        reading->okButton()->click();
        const Field link = bp ? BLO::PERSONNAME : GLU::PERSONNAME;
        // The stored link is the name cut to 35 characters.
        QCOMPARE(stored(TableId(table), link), QStringList{longName.left(35)});
        // The stamp keeps its hundredths.
        ui::WindowContext other(m_state->errors());
        // A separate context reads the stored reading back.
        QVERIFY(other.table(TableId(table)).open());
        // fetchPosition(1) reads the table's first stored record, the only one here.
        QVERIFY(other.table(TableId(table)).fetchPosition(1));
        QCOMPARE(other.buffer(TableId(table)).time(bp ? BLO::TIME : GLU::TIME),
                 timeNumber(Now.time()));
        // A name longer than 35 characters still sees its own readings.
        QCOMPARE(list->model()->rowCount(), 1);
    }

    // Each reading's value is 100 + its day, so "103" is day 3. The stored person's lists show the
    // readings of their name in any letter case, "ann" included. They leave out another person's
    // readings and the unnamed ones.
    void theReadingsListsShowTheCurrentPersonsReadings() {
        addPerson(QStringLiteral("Ann"));
        addReading(TableId::Bloodpre, QStringLiteral("Ann"), 3);
        addReading(TableId::Bloodpre, QStringLiteral("Bob"), 4);
        addReading(TableId::Bloodpre, QStringLiteral("ann"), 1);
        addReading(TableId::Bloodpre, QString(), 9);
        addReading(TableId::Glucose, QStringLiteral("Ann"), 2);
        addReading(TableId::Glucose, QStringLiteral("Ann"), 5);
        addReading(TableId::Glucose, QString(), 7);
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann"));
        form->sheet()->setCurrentIndex(8); // the lists fill as they are shown
        QApplication::processEvents();
        // Blood pressure shows day 3 before day 1 and glucose shows day 2 before day 5, each in
        // its list's own order. The blood pressure list's order() is 0.
        QCOMPARE(column(bpList(form), 2), strings({"103", "101"}));
        form->sheet()->setCurrentIndex(9);
        QApplication::processEvents();
        QCOMPARE(column(gluList(form), 2), strings({"102", "105"}));
        QCOMPARE(bpList(form)->order(), 0);
        form->cancelButton()->click();
        // A new person: the readings without a name, until a name is entered.
        form = openForm(Request::Insert);
        form->sheet()->setCurrentIndex(8);
        QApplication::processEvents();
        // A new person with no name sees only the reading stored without a name, and the list
        // switches to order 1.
        QCOMPARE(column(bpList(form), 2), strings({"109"}));
        QCOMPARE(bpList(form)->order(), 1);
        form->sheet()->setCurrentIndex(9);
        QApplication::processEvents();
        QCOMPARE(column(gluList(form), 2), strings({"107"}));
        // Typing the name in another letter case and leaving with Tab refills the list with that
        // person's readings, in order 0 again.
        type(control(form, QStringLiteral("personsNameEdit")), QStringLiteral("ANN"));
        QCOMPARE(column(bpList(form), 2), strings({"103", "101"}));
        QCOMPARE(bpList(form)->order(), 0);
    }

    // A renamed person's readings, prescriptions and family history go
    // along when the user says so, in the same write; they stay when someone
    // else still has the old name (or a name whose first 35 characters, all
    // a reading keeps, are the same).
    void renamingAPersonCarriesTheReadings_data() {
        // oldName is the person renamed, and others are stored beside it. answer is queued for the
        // carry question, or is -1 when no question may be asked. moved tells whether the links
        // end up on the new name. readings false stores no readings at all.
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("readings"); // false: only prescriptions and family history
        const QString ann = QStringLiteral("Ann Smith");
        QTest::newRow("Yes moves them") << ann << QStringList() << int(Answer::Yes) << true << true;
        QTest::newRow("No leaves them") << ann << QStringList() << int(Answer::No) << false << true;
        // There are no readings, but a prescription and a family history entry still name the
        // person, so the question is asked.
        QTest::newRow("no readings, still asked")
            << ann << QStringList() << int(Answer::Yes) << true << false;
        // Another person with the same name still owns the links, so nothing moves and nothing is
        // asked.
        QTest::newRow("someone else has the old name")
            << ann << QStringList{ann} << -1 << false << true;
        // 35 characters, then what the link no longer keeps. An accented
        // twin sorts between the two that share the link.
        const QString link = QStringLiteral("Eleonore Aubert-Lindqvist Marchetti");
        // The twin differs from link only in its accented first letter. It sorts between the old
        // name and the name ending " C", which shares the old name's first 35 characters. So no
        // question is asked and nothing moves.
        const QString twin = QStringLiteral("\u00c9leonore Aubert-Lindqvist Marchetti");
        QTest::newRow("a long name shares the link past an accented twin")
            << link + QStringLiteral(" A")
            << QStringList{twin + QStringLiteral(" B"), link + QStringLiteral(" C")} << -1 << false
            << true;
    }
    // Readings of the old name are stored, plus one glucose reading of another person. The first
    // prescription names the person in upper case.
    void renamingAPersonCarriesTheReadings() {
        QFETCH(QString, oldName);
        QFETCH(QStringList, others);
        QFETCH(int, answer);
        QFETCH(bool, moved);
        QFETCH(bool, readings);
        addPerson(oldName);
        for (const QString& other : others)
            addPerson(other);
        if (readings) {
            addReading(TableId::Bloodpre, oldName, 1);
            addReading(TableId::Glucose, oldName, 2);
            addReading(TableId::Glucose, QStringLiteral("Bob"), 3);
        }
        // Stored in another case: the names compare as the keys do.
        store(TableId::Prescripts,
              [&](Record& r) { r.setText(PRE::PERSONSNAME, oldName.toUpper()); });
        store(TableId::Prescripts,
              [&](Record& r) { r.setText(PRE::PERSONSNAME, QStringLiteral("Bob")); });
        store(TableId::FamilyHistory, [&](Record& r) { r.setText(FAM::PERSONSNAME, oldName); });
        ui::FormWindow* form = openForm(Request::Change, oldName);
        QLineEdit* name = control(form, QStringLiteral("personsNameEdit"));
        name->clear();
        type(name, QStringLiteral("Ann Jones"));
        // No answer is queued when the question must not come.
        if (answer >= 0)
            m_presenter->answerNext(Answer(answer));
        // Cleared so that only the messages OK shows are counted.
        m_presenter->shown.clear();
        form->okButton()->click();
        QCOMPARE(m_answer, Response::Completed);
        if (answer >= 0) {
            // Exactly one message, the carry question, with Yes as its default.
            QCOMPARE(m_presenter->numbers(), QList<int>{people::CarryReadingsQuestion});
            QCOMPARE(m_presenter->last().defaultButton, Answer::Yes);
        } else {
            QVERIFY(m_presenter->shown.isEmpty());
        }
        // Without a move, the readings keep the old name as the link holds it: its first 35
        // characters.
        const QString expected = moved ? QStringLiteral("Ann Jones") : oldName.left(35);
        if (readings) {
            QCOMPARE(stored(TableId::Bloodpre, BLO::PERSONNAME), QStringList{expected});
            // The other person's glucose reading is untouched either way.
            QCOMPARE(stored(TableId::Glucose, GLU::PERSONNAME),
                     (QStringList{expected, QStringLiteral("Bob")}));
        }
        // A moved prescription takes the new name. One that did not move keeps its upper-case
        // spelling.
        QCOMPARE(stored(TableId::Prescripts, PRE::PERSONSNAME),
                 (QStringList{moved ? QStringLiteral("Ann Jones") : oldName.toUpper(),
                              QStringLiteral("Bob")}));
        QCOMPARE(stored(TableId::FamilyHistory, FAM::PERSONSNAME),
                 QStringList{moved ? QStringLiteral("Ann Jones") : oldName});
    }

    // The buttons below the sheet open the person's own medications and
    // family history, each in a list of its own beside the form.
    void theButtonsOpenThePersonsLists_data() {
        // Each button with the title of the list it opens, which names the person.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("medications") << QStringLiteral("medicationsButton")
                                     << QStringLiteral("Medications for Ann Smith");
        QTest::newRow("family history") << QStringLiteral("familyHistoryButton")
                                        << QStringLiteral("Family History for Ann Smith");
    }
    // The button must have an accessible name. It is pressed with Space while focused, as from the
    // keyboard, and the form stays visible beside the new list.
    void theButtonsOpenThePersonsLists() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        auto* b = control<QPushButton>(form, button);
        QVERIFY(b);
        QCOMPARE(b->accessibleName().isEmpty(), false);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::ListWindow*>(w) && w->isVisible())
                titles << w->windowTitle();
        QVERIFY2(titles.contains(title), qPrintable(titles.join(u',')));
        QVERIFY(form->isVisible());
    }

    // A rename whose write cannot take the file's lock writes nothing: not
    // the person alone, nor the readings one by one once the lock frees.
    void aRenameThatCannotTakeTheLockWritesNothing() {
        // The rename and the links it carries are written together; the test shows that a failed
        // write leaves every table as it was.
        const QString oldName = QStringLiteral("Ann Smith");
        addPerson(oldName);
        addReading(TableId::Bloodpre, oldName, 1);
        addReading(TableId::Glucose, oldName, 2);
        store(TableId::Prescripts, [&](Record& r) { r.setText(PRE::PERSONSNAME, oldName); });
        ui::FormWindow* form = openForm(Request::Change, oldName);
        QLineEdit* name = control(form, QStringLiteral("personsNameEdit"));
        name->clear();
        type(name, QStringLiteral("Ann Jones"));
        // Another program holds the write lock and lets go the moment this
        // window gives up waiting for it.
        DataFile* file = m_context->table(TableId::PersonsName).file();
        // The file must be open on the form's context, since the busy handler goes on its database
        // handle.
        QVERIFY(file && file->isOpen());
        // A second connection to the same file takes the write lock with BEGIN IMMEDIATE, so the
        // form's write finds the file busy.
        Connection holder;
        QVERIFY(holder.open(file->path(), false));
        QVERIFY(holder.exec("BEGIN IMMEDIATE"));
        // The busy handler on the form's handle commits the holder's transaction, which frees the
        // lock, and returns 0, which makes SQLite stop waiting and fail that step as busy. Any
        // later write would then find the lock free, so unchanged tables show that nothing was
        // written in pieces.
        sqlite3_busy_handler(
            file->db().handle(),
            [](void* h, int) {
                // The cast discards exec's result.
                static_cast<void>(static_cast<Connection*>(h)->exec("COMMIT"));
                return 0;
            },
            &holder);
        // The handler is removed when the test leaves, pass or fail. The guard is declared after
        // holder, so it runs before holder is destroyed.
        const auto restore =
            qScopeGuard([file] { sqlite3_busy_handler(file->db().handle(), nullptr, nullptr); });
        // Yes carries the readings. Cancel answers the update error and returns to the form
        // without trying the write again.
        m_presenter->answerNext(Answer::Yes);    // the readings go along
        m_presenter->answerNext(Answer::Cancel); // back to the form, not again
        m_presenter->shown.clear();
        form->okButton()->click();
        // Exactly two messages: the carry question, then the update error.
        QCOMPARE(m_presenter->numbers(),
                 (QList<int>{people::CarryReadingsQuestion, msg::RecordUpdateError}));
        // The form stays open with no response given, and every table keeps the old name.
        QVERIFY(!m_answer);
        QVERIFY(form->isVisible());
        QCOMPARE(stored(TableId::PersonsName, PER::PERSONSNAME), QStringList{oldName});
        QCOMPARE(stored(TableId::Bloodpre, BLO::PERSONNAME), QStringList{oldName});
        QCOMPARE(stored(TableId::Glucose, GLU::PERSONNAME), QStringList{oldName});
        QCOMPARE(stored(TableId::Prescripts, PRE::PERSONSNAME), QStringList{oldName});
    }

    // Tab from the last control of a tab jumps to the first of the next, and
    // shows that tab; Shift+Tab comes back.
    void tabPairsJumpBetweenTabs() {
        // Tab from the last control of tab 2 must show tab 3 with its first check box focused;
        // Shift+Tab goes back. The QTRY forms wait because focus and tab changes may arrive
        // through queued events.
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QApplication::setActiveWindow(form);
        form->sheet()->setCurrentIndex(1);
        QLineEdit* group = control(form, QStringLiteral("groupPlanNumberEdit"));
        group->setFocus();
        QTRY_VERIFY(group->hasFocus());
        QTest::keyClick(group, Qt::Key_Tab);
        QTRY_COMPARE(form->sheet()->currentIndex(), 2);
        auto* first = control<QCheckBox>(form, QStringLiteral("alzheimersDiseaseCheckBox"));
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(form->sheet()->currentIndex(), 1);
        QTRY_VERIFY(group->hasFocus());
    }

    // Printing reads the stored person on the form's context; what the form
    // holds unsaved is still there afterwards and is what OK stores.
    void unsavedValuesSurvivePrintingTheProfile() {
        addPerson(QStringLiteral("Ann Smith"),
                  [](Record& r) { r.setText(PER::CITY, QStringLiteral("Stored City")); });
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QLineEdit* city = control(form, QStringLiteral("cityEdit"));
        // setText puts the city into the entry without leaving it, so the form still holds it
        // unsaved when the profile prints from the stored record.
        city->setText(QStringLiteral("Typed City"));
        QPushButton* print = control<QPushButton>(form, QStringLiteral("printProfileButton"));
        QVERIFY(print->isEnabled());
        print->click();
        QCOMPARE(city->text(), QStringLiteral("Typed City"));
        // Every other visible top-level window that is not a form belongs to the report, and is
        // closed before OK.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form && w->isVisible() && !qobject_cast<ui::FormWindow*>(w))
                w->close(); // the report's own windows
        form->okButton()->click();
        QCOMPARE(m_answer, Response::Completed);
        // OK stores what the entry holds after printing, not the stored value the report read.
        QCOMPARE(storedPerson(QStringLiteral("Ann Smith")).text(PER::CITY),
                 QStringLiteral("Typed City"));
    }

    // The schedule goes to the shell, which the recording shell notes instead of opening. Exactly
    // one path is opened, ending in the schedule's file name, and no message is shown.
    void theScheduleOpensInTheSystemsViewer() {
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        control<QPushButton>(form, QStringLiteral("scheduleButton"))->click();
        QCOMPARE(m_shell->opened.size(), 1);
        QVERIFY(m_shell->opened.first().endsWith(QLatin1String("/IZSchedule_2006.pdf")));
        QVERIFY(m_presenter->shown.isEmpty());
    }

    // The people list keeps the current person in step with its highlight.
    void theListKeepsTheCurrentPerson() {
        // A 49-character name, while the current person holds only its first 40 characters.
        const QString longName =
            QStringLiteral("Bartholomew Alexander Montgomery-Smythe the Third");
        addPerson(QStringLiteral("adams"));
        addPerson(longName);
        addPerson(QStringLiteral("Miller"));
        addPerson(QString()); // a blank name is in no key by name
        auto* list = qobject_cast<ui::ListWindow*>(people::BrowsePerson(*m_context));
        QVERIFY(list);
        ui::WindowHost::show(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("List People"));
        // Rows sort without regard to letter case, so the lower-case name comes first. The row
        // check expects only the three named people.
        QCOMPARE(column(list->control(), 0),
                 (QStringList{QStringLiteral("adams"), longName, QStringLiteral("Miller")}));
        // Showing the list makes its first row current.
        QCOMPARE(personName(), QStringLiteral("adams"));
        QTest::keyClick(list->list()->view(), Qt::Key_Down);
        QCOMPARE(personName(), longName.left(40));
        // A typed letter moves the highlight to the row starting with it.
        QTest::keyClick(list->list()->view(), 'm');
        QCOMPARE(personName(), QStringLiteral("Miller"));
        // After Change the form blanks the name; the list sets it again.
        list->changeRecord();
        ui::FormWindow* form = topForm(QStringLiteral("UpdatePersonsName"));
        QVERIFY(form);
        form->okButton()->click();
        QCOMPARE(personName(), QStringLiteral("Miller"));
    }

    // Tab leaves the marital status group for the next tab from whichever
    // option holds the focus, checked or not; Shift+Tab comes back to the
    // group's checked option, or its first when none is checked.
    void theMaritalGroupTabsToTheContacts_data() {
        // stored is the status stored for the person, or empty for a new person. backTo is the
        // option caption expected to take the focus on Shift+Tab.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("backTo");
        QTest::newRow("none checked") << QString() << "Single";
        QTest::newRow("single") << "Single"
                                << "Single";
        QTest::newRow("divorced") << "Divorced"
                                  << "Divorced";
        QTest::newRow("surviving spouse") << "SurvivingSpouse"
                                          << "SurvivingSpouse";
    }
    // From the first contact entry on tab 2, Shift+Tab must show tab 1 with the focus on the
    // expected option. Tab from that option must return to the contact entry.
    void theMaritalGroupTabsToTheContacts() {
        QFETCH(QString, stored);
        QFETCH(QString, backTo);
        // A new person has no status yet.
        if (!stored.isEmpty())
            addPerson(QStringLiteral("Ann Smith"),
                      [&](Record& r) { r.setText(PER::MARITALSTATUS, stored); });
        ui::FormWindow* form = stored.isEmpty()
                                   ? openForm(Request::Insert)
                                   : openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        QApplication::setActiveWindow(form);
        QLineEdit* contact = control(form, QStringLiteral("primaryContactNameEdit"));
        // Options are found by their caption, which the data rows write the same as the stored
        // value.
        auto option = [&](const QString& text) -> QRadioButton* {
            for (auto* b : form->findChildren<QRadioButton*>())
                if (b->text() == text)
                    return b;
            return nullptr;
        };
        contact->setFocus();
        QTRY_VERIFY(contact->hasFocus());
        QTest::keyClick(contact, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(form->sheet()->currentIndex(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), option(backTo));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(form->sheet()->currentIndex(), 1);
        QTRY_VERIFY(contact->hasFocus());
    }

    // The last tab leads on to the buttons under the sheet and round to the
    // first control of the first tab, and back the same way.
    void theLastTabLeadsToTheButtonsAndRound() {
        // Starts on the last control of tab 10 and tabs through the buttons under the sheet to the
        // name entry on tab 1. The way back is the same path reversed, ending on the starting
        // button with tab 10 shown again.
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        QApplication::setActiveWindow(form);
        auto* start = control<QPushButton>(form, QStringLiteral("printGlucoseButton"));
        form->sheet()->setCurrentIndex(9);
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        const QStringList path{
            QStringLiteral("printProfileButton"),  QStringLiteral("doctorSummaryButton"),
            QStringLiteral("medicationsButton"),   QStringLiteral("familyHistoryButton"),
            QStringLiteral("okButton"),            QStringLiteral("cancelButton"),
            QStringLiteral("helpButton"),          QStringLiteral("personsNameEdit")};
        for (const QString& next : path) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
        }
        QCOMPARE(form->sheet()->currentIndex(), 0);
        // Going back from the name entry starts with the help button, so the name entry is dropped
        // from the path and the starting button is added last.
        QStringList back = path.mid(0, path.size() - 1);
        std::reverse(back.begin(), back.end());
        back << QStringLiteral("printGlucoseButton");
        for (const QString& previous : back) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), previous);
        }
        QCOMPARE(form->sheet()->currentIndex(), 9);
    }

    // A plan or doctor added from its drop-down hands the focus back to the
    // control the user was in when the add form opened.
    void theFocusComesBackAfterANestedForm_data() {
        QTest::addColumn<bool>("plan");
        QTest::newRow("plan") << true;
        QTest::newRow("doctor") << false;
    }
    void theFocusComesBackAfterANestedForm() {
        QFETCH(bool, plan);
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        auto* combo = control<ui::LookupCombo>(form, plan ? QStringLiteral("healthPlanComboBox")
                                                          : QStringLiteral("drVisitName1ComboBox"));
        form->sheet()->setCurrentIndex(plan ? 1 : 7);
        QApplication::setActiveWindow(form);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClicks(combo->lineEdit(),
                         plan ? QStringLiteral("Acme") : QStringLiteral("Dr Who"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
        ui::FormWindow* added =
            topForm(plan ? QStringLiteral("UpdatePlanName") : QStringLiteral("UpdateDoctors"));
        QVERIFY(added);
        QApplication::setActiveWindow(added);
        added->okButton()->click();
        QApplication::setActiveWindow(form);
        QTRY_VERIFY(combo->hasFocus());
        QCOMPARE(form->sheet()->currentIndex(), plan ? 1 : 7);
    }

    // All ten captions show at once at the opening size.
    void everyTabCaptionShowsAtTheOpeningSize() {
        // The captions may spread over more than one tab bar. Each visible bar must lie inside the
        // form, and each visible caption must lie inside its bar and be at least as wide as its
        // text.
        ui::FormWindow* form = openForm(Request::Insert);
        QVERIFY(form);
        QStringList shown;
        for (QTabBar* bar : form->findChildren<QTabBar*>()) {
            if (!bar->isVisibleTo(form))
                continue;
            const QRect inForm(bar->mapTo(form, QPoint()), bar->size());
            QVERIFY(form->rect().contains(inForm));
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
                QVERIFY2(bar->tabRect(i).width() >=
                             bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                         qPrintable(bar->tabText(i)));
                shown << bar->tabText(i);
            }
        }
        // Both lists are sorted without regard to case, so the order of the bars does not matter,
        // while a caption that is missing or shown twice still fails.
        shown.sort(Qt::CaseInsensitive);
        QStringList all;
        for (int i = 0; i < form->sheet()->count(); ++i)
            all << form->sheet()->tabText(i);
        all.sort(Qt::CaseInsensitive);
        QCOMPARE(shown, all);
        QCOMPARE(all.size(), 10);
    }

    // The schedule button shows its whole caption; the update stamp's
    // prompts and values neither overlap nor lose characters.
    void longTextsShowWhole() {
        // A late time makes a long time text. The schedule's caption is either a label inside the
        // button or the button's own text.
        addPerson(QStringLiteral("Ann Smith"), [](Record& r) {
            r.setDate(PER::DATEUPDATED, dateNumber(QDate(2026, 12, 3)));
            r.setTime(PER::TIMEUPDATED, timeNumber(QTime(23, 58, 59)));
        });
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        form->sheet()->setCurrentIndex(6);
        auto* schedule = control<QPushButton>(form, QStringLiteral("scheduleButton"));
        QTRY_VERIFY(schedule->isVisible());
        const QString caption =
            QStringLiteral("View CDC Immunization Schedule (Requires Adobe Acrobat Reader)");
        QLabel* inside = schedule->findChild<QLabel*>();
        // With a label, the label must fit inside the button and be tall enough for its wrapped
        // text at its width. It must also be at least as wide as the word "Immunization", so that
        // word is never split.
        if (inside) {
            QCOMPARE(inside->text(), caption);
            QVERIFY(schedule->rect().contains(
                QRect(inside->mapTo(schedule, QPoint()), inside->size())));
            QVERIFY2(inside->heightForWidth(inside->width()) <= inside->height(),
                     qPrintable(QStringLiteral("%1 needs %2")
                                    .arg(inside->height())
                                    .arg(inside->heightForWidth(inside->width()))));
            QVERIFY(inside->width() >=
                    inside->fontMetrics().horizontalAdvance(QStringLiteral("Immunization")));
        } else {
            // Without a label, the button must be at least as wide as its size hint.
            QCOMPARE(schedule->text(), caption);
            QVERIFY(schedule->width() >= schedule->sizeHint().width());
        }

        QList<QRect> taken;
        for (const char* name : {"dateUpdatedEdit", "timeUpdatedEdit"}) {
            QLineEdit* edit = control(form, QString::fromLatin1(name));
            QVERIFY(edit);
            QVERIFY(!edit->text().isEmpty());
            // The text must fit the entry's width less its frame on both sides and 4 pixels.
            const int frame =
                edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <=
                         edit->width() - 2 * frame - 4,
                     qPrintable(edit->text()));
            taken << QRect(edit->mapTo(form, QPoint()), edit->size());
        }
        // Only the two stamp prompts are checked, each wide enough for its own text.
        for (QLabel* l : form->findChildren<QLabel*>()) {
            if (l->text() != QStringLiteral("Date Updated:") &&
                l->text() != QStringLiteral("Time Updated:"))
                continue;
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                     qPrintable(l->text()));
            taken << QRect(l->mapTo(form, QPoint()), l->size());
        }
        // Two entries and two prompts, all inside the form and no two of them overlapping.
        QCOMPARE(taken.size(), 4);
        for (qsizetype i = 0; i < taken.size(); ++i) {
            QVERIFY(form->rect().contains(taken[i]));
            for (qsizetype j = i + 1; j < taken.size(); ++j)
                QVERIFY2(!taken[i].intersects(taken[j]),
                         qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
    }

    // A form of one untitled page shows no tab bar; a titled page keeps it.
    void aSingleUntitledPageHasNoTabBar_data() {
        // Whether each table's reading form shows a tab bar; either way its date entry must be
        // visible.
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("bar");
        QTest::newRow("blood pressure") << int(TableId::Bloodpre) << false;
        QTest::newRow("glucose") << int(TableId::Glucose) << true;
    }
    void aSingleUntitledPageHasNoTabBar() {
        QFETCH(int, table);
        QFETCH(bool, bar);
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        const bool bp = TableId(table) == TableId::Bloodpre;
        (bp ? bpList(form) : gluList(form))->insertRecord();
        ui::FormWindow* reading =
            topForm(bp ? QStringLiteral("UpdateBloodpre") : QStringLiteral("UpdateGlucose"));
        QVERIFY(reading);
        bool shown = false;
        for (QTabBar* b : reading->findChildren<QTabBar*>())
            shown = shown || b->isVisibleTo(reading);
        QCOMPARE(shown, bar);
        QVERIFY(control(reading, QStringLiteral("dateEdit"))->isVisibleTo(reading));
    }

    // A click on any caption shows its page, and only that caption looks
    // chosen, whichever row it is on.
    void clickingACaptionShowsItsPage_data() {
        // caption is the caption clicked, and page is the index expected to become current.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("page");
        QTest::newRow("second row") << "7) Immunizations" << 6;
        QTest::newRow("last") << "10) Blood Glucose Monitoring" << 9;
        QTest::newRow("first row") << "2) Emergency Contacts" << 1;
    }
    void clickingACaptionShowsItsPage() {
        QFETCH(QString, caption);
        QFETCH(int, page);
        ui::FormWindow* form = openForm(Request::Insert);
        QVERIFY(form);
        // A page on the other row is shown first, taking pages below 5 as the first row, so the
        // click has to switch rows.
        form->sheet()->setCurrentIndex(page < 5 ? 8 : 0); // the other row's page shown first
        QTabBar* clicked = nullptr;
        int tab = -1;
        // The caption is looked for in every visible bar, among its visible tabs; the last match
        // wins.
        for (QTabBar* bar : form->findChildren<QTabBar*>())
            for (int i = 0; bar->isVisibleTo(form) && i < bar->count(); ++i)
                if (bar->isTabVisible(i) && bar->tabText(i) == caption) {
                    clicked = bar;
                    tab = i;
                }
        QVERIFY(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->tabRect(tab).center());
        QCOMPARE(form->sheet()->currentIndex(), page);
        QStringList chosen;
        // Only one visible bar may show a visible tab as current, and that tab must be the clicked
        // caption.
        for (QTabBar* bar : form->findChildren<QTabBar*>())
            if (bar->isVisibleTo(form) && bar->currentIndex() >= 0 &&
                bar->isTabVisible(bar->currentIndex()))
                chosen << bar->tabText(bar->currentIndex());
        QCOMPARE(chosen, QStringList{caption});
    }

    // Typed as a user does: the entry emptied, the text typed, Tab to leave.
    void retype(QLineEdit* edit, const QString& text) {
        // Unlike type, the text is selected first, so the typing replaces it instead of adding to
        // it.
        QApplication::setActiveWindow(edit->window());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // The age follows every birth date typed, for a new person and for a
    // stored one, and is what OK stores.
    void theAgeFollowsTheBirthDate_data() {
        // Expected ages: 30 days back gives 30, ten months back gives 10, thirty years and a day
        // back gives 30, and a birth date of tomorrow gives 99. Each case runs for a new person
        // and for a stored one.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<double>("age");
        const QDate today = Now.date();
        for (const bool stored : {false, true}) {
            const char* who = stored ? "stored person" : "new person";
            QTest::addRow("%s: 30 days", who) << stored << today.addDays(-30) << 30.0;
            QTest::addRow("%s: 10 months", who) << stored << today.addMonths(-10) << 10.0;
            QTest::addRow("%s: 30 years and a day", who)
                << stored << today.addYears(-30).addDays(-1) << 30.0;
            QTest::addRow("%s: tomorrow", who) << stored << today.addDays(1) << 99.0;
        }
    }
    // A stored person already has an age of 56 for an old birth date, so the typed date must
    // replace it. A new person also needs a name, a gender and a marital status before OK.
    void theAgeFollowsTheBirthDate() {
        QFETCH(bool, stored);
        QFETCH(QDate, birth);
        QFETCH(double, age);
        const QString name = QStringLiteral("Ann Smith");
        if (stored)
            addPerson(name, [](Record& r) {
                r.setDate(PER::BIRTHDATE, dateNumber(QDate(1970, 1, 1)));
                r.setNumber(PER::AGE, 56);
            });
        ui::FormWindow* form =
            openForm(stored ? Request::Change : Request::Insert, stored ? name : QString());
        QVERIFY(form);
        if (!stored) {
            retype(control(form, QStringLiteral("personsNameEdit")), name);
            for (const char* option : {"FRadioButton", "SingleRadioButton"})
                control<QRadioButton>(form, QString::fromLatin1(option))->click();
        }
        retype(control(form, QStringLiteral("birthDateEdit")), ui::formatDate(dateNumber(birth)));
        // The age entry shows two decimals, so 30 shows as "30.00".
        QCOMPARE(control(form, QStringLiteral("ageEdit"))->text(), QString::number(age, 'f', 2));
        form->okButton()->click();
        QCOMPARE(m_answer, Response::Completed);
        const Record r = storedPerson(name);
        QCOMPARE(r.date(PER::BIRTHDATE), dateNumber(birth));
        QCOMPARE(r.number(PER::AGE), age);
    }

    // A date entry never drops what was typed: text it cannot read stays,
    // a notice says what it expects and the entry has the focus again; OK
    // refuses the same way and stores nothing. On a tab not in front too.
    void aDateNotUnderstoodIsKeptAndRefusesOk_data() {
        // Under the British locale "15/13/1980" has a month 13, "15/3/80" has a two-digit year,
        // and "last spring" is no date at all. The last case is on tab 7.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::newRow("birth date, no month 13") << "birthDateEdit" << 0 << "15/13/1980";
        QTest::newRow("birth date, two-digit year") << "birthDateEdit" << 0 << "15/3/80";
        QTest::newRow("immunization date, words") << "immDate3Edit" << 6 << "last spring";
    }
    void aDateNotUnderstoodIsKeptAndRefusesOk() {
        QFETCH(QString, entry);
        QFETCH(int, tab);
        QFETCH(QString, typed);
        const QLocale before;
        // The British locale reads the day before the month. The guard restores the locale whether
        // the test passes or not.
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        // Both dates are stored, so the refused text stands in front of a real value.
        const QDate kept(1970, 1, 1);
        addPerson(QStringLiteral("Ann Smith"), [&](Record& r) {
            r.setDate(PER::BIRTHDATE, dateNumber(kept));
            r.setDate(PER::IMMDATE3, dateNumber(kept));
        });
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        form->sheet()->setCurrentIndex(tab);
        QLineEdit* edit = control(form, entry);
        QVERIFY(edit);
        m_presenter->clear();
        retype(edit, typed);
        QCOMPARE(edit->text(), typed);
        // Exactly one notice. Its text repeats what was typed and shows today, from the fixed
        // clock, both in the locale's short form and in ISO form.
        QCOMPARE(m_presenter->numbers(), QList<int>{ui::DateNotUnderstood});
        QCOMPARE(m_presenter->last().title, QStringLiteral("Date Not Understood"));
        QVERIFY2(m_presenter->last().text.contains(typed), qPrintable(m_presenter->last().text));
        QVERIFY2(m_presenter->last().text.contains(QStringLiteral("15/06/2026")) &&
                     m_presenter->last().text.contains(QStringLiteral("2026-06-15")),
                 qPrintable(m_presenter->last().text));
        QTRY_VERIFY(edit->hasFocus());

        // Another tab is shown, so the refusal on OK must bring the entry's tab back.
        form->sheet()->setCurrentIndex(tab == 0 ? 1 : 0);
        m_presenter->clear();
        form->okButton()->click();
        // OK is refused: the form stays, no response is given, and the same notice is shown.
        QVERIFY(topForm(QStringLiteral("UpdatePersonsName")));
        QCOMPARE(m_answer, std::nullopt);
        QCOMPARE(m_presenter->numbers(), QList<int>{ui::DateNotUnderstood});
        QCOMPARE(form->sheet()->currentIndex(), tab);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), typed);
        // Cancel knows something was typed, though it is in no field.
        m_presenter->clear();
        m_presenter->answerNext(Answer::No);
        form->cancelButton()->click();
        // Cancel asks whether changes will be lost; answered No, it keeps the form.
        QCOMPARE(m_presenter->numbers(), QList<int>{msg::ChangesWillBeLost});
        QVERIFY(topForm(QStringLiteral("UpdatePersonsName")));

        // Put right in another usual form, it is taken.
        retype(edit, QStringLiteral("4.7.1961"));
        // Day, month and year written with dots are read, then shown again with slashes and a
        // two-digit day and month.
        QCOMPARE(edit->text(), QStringLiteral("04/07/1961"));
        form->okButton()->click();
        QCOMPARE(m_answer, Response::Completed);
        const Record r = storedPerson(QStringLiteral("Ann Smith"));
        // The date is stored in whichever field the entry edits.
        QCOMPARE(r.date(entry == QLatin1String("birthDateEdit") ? PER::BIRTHDATE : PER::IMMDATE3),
                 dateNumber(QDate(1961, 7, 4)));
    }

    // The people list has more columns than room: it scrolls sideways, and
    // its last column still shows its title.
    void aWideListKeepsItsLastColumnReadable() {
        // A single person with the relationship filled, so the last column has a value.
        addPerson(QStringLiteral("Ann Adams"), [](Record& r) {
            r.setText(PER::PRIMARYCONTACTRELATIONSHIP, QStringLiteral("Sister"));
        });
        auto* list = qobject_cast<ui::ListWindow*>(people::BrowsePerson(*m_context));
        QVERIFY(list);
        ui::WindowHost::show(list);
        QApplication::processEvents();
        QTableView* view = list->list()->view();
        QHeaderView* header = view->horizontalHeader();
        // The last column as shown on screen, found through the header's visual order.
        const int last = header->logicalIndex(header->count() - 1);
        const QString title = view->model()->headerData(last, Qt::Horizontal).toString();
        QCOMPARE(title, QStringLiteral("Primary Contact Relationship"));
        // A scroll range above 0 means the columns are wider than the view.
        QVERIFY(view->horizontalScrollBar()->maximum() > 0);
        // The last column must be wider than its title in the header's font.
        QVERIFY2(header->sectionSize(last) > header->fontMetrics().horizontalAdvance(title),
                 qPrintable(QString::number(header->sectionSize(last))));
    }

    // After a form the people list shows the person the form worked on,
    // whatever was read on the list's context meanwhile (the rename check,
    // the readings lists, the list's own rows), and Delete removes the
    // highlighted person, no other.
    void theListKeepsThePersonWorkedOn() {
        // Four other people are stored beside the one worked on, whose tabs and both readings
        // lists all hold data.
        for (const char* other : {"Ann Adams", "Cy Clark", "Dee Dent", "Eve Evans"})
            addPerson(QString::fromLatin1(other));
        // A person with every tab filled.
        addPerson(QStringLiteral("Bob Brown"), [](Record& r) {
            r.setText(PER::STREETADDRESS, QStringLiteral("1 Main Street"));
            r.setText(PER::CITY, QStringLiteral("Springfield"));
            r.setText(PER::PHONENUMBER, QStringLiteral("(555) 123-4567"));
            r.setDate(PER::BIRTHDATE, dateNumber(QDate(1960, 5, 1)));
            r.setNumber(PER::AGE, 66);
            r.setText(PER::PRIMARYCONTACTNAME, QStringLiteral("Ann Adams"));
            r.setText(PER::ANEMIA, QStringLiteral("Y"));
            r.setText(PER::FOODALLERGY1, QStringLiteral("peanuts"));
            r.setDate(PER::IMMDATE1, dateNumber(QDate(2020, 1, 2)));
            r.setText(PER::DRVISITNAME1, QStringLiteral("Dr Who"));
            r.setDate(PER::DRVISITDATE1, dateNumber(QDate(2026, 2, 3)));
            r.setMemo(QStringLiteral("Other conditions"));
        });
        for (int day = 1; day <= 3; ++day) {
            addReading(TableId::Bloodpre, QStringLiteral("Bob Brown"), day);
            addReading(TableId::Glucose, QStringLiteral("Bob Brown"), day);
        }
        auto* list = qobject_cast<ui::ListWindow*>(people::BrowsePerson(*m_context));
        QVERIFY(list);
        ui::WindowHost::show(list);
        // Typing 'b' moves the highlight to the person worked on.
        QTest::keyClick(list->list()->view(), 'b');
        QCOMPARE(list->control()->highlightedText(0), QStringLiteral("Bob Brown"));

        // A rename, the readings carried along.
        list->changeRecord();
        ui::FormWindow* form = topForm(QStringLiteral("UpdatePersonsName"));
        QVERIFY(form);
        retype(control(form, QStringLiteral("personsNameEdit")), QStringLiteral("Bob Baker"));
        // Yes carries the readings to the new name.
        m_presenter->answerNext(Answer::Yes);
        form->okButton()->click();
        // The list highlights the new name, and the current person follows it.
        QCOMPARE(list->control()->highlightedText(0), QStringLiteral("Bob Baker"));
        QCOMPARE(personName(), QStringLiteral("Bob Baker"));

        // A reading added, nothing of the person changed.
        list->changeRecord();
        form = topForm(QStringLiteral("UpdatePersonsName"));
        QVERIFY(form);
        form->sheet()->setCurrentIndex(8);
        QApplication::processEvents();
        bpList(form)->insertRecord();
        ui::FormWindow* reading = topForm(QStringLiteral("UpdateBloodpre"));
        QVERIFY(reading);
        // A systolic of 120 on its own is enough for a valid reading.
        retype(control(reading, QStringLiteral("systolicEdit")), QStringLiteral("120"));
        reading->okButton()->click();
        // The three stored readings plus the new one.
        QCOMPARE(bpList(form)->model()->rowCount(), 4);
        // The frame made larger meanwhile: the list reads rows to fill it.
        list->resize(list->width(), list->height() + 120);
        QApplication::processEvents();
        form->okButton()->click();
        // After OK the highlight is still on the person worked on, even though the resize made the
        // list read more rows.
        QCOMPARE(list->control()->highlightedText(0), QStringLiteral("Bob Baker"));
        QCOMPARE(personName(), QStringLiteral("Bob Baker"));

        // Yes confirms the delete, which removes that person and no other.
        m_presenter->answerNext(Answer::Yes);
        list->deleteRecord();
        QCOMPARE(stored(TableId::PersonsName, PER::PERSONSNAME),
                 strings({"Ann Adams", "Cy Clark", "Dee Dent", "Eve Evans"}));
    }

    // Every date and time shows whole at the opening size, in every
    // locale: the person form's entries, the readings lists' columns (which
    // fit their place without a horizontal scroll bar) and the reading
    // forms' entries.
    void datesAndTimesShowWhole_data() {
        // The short date and time formats of each locale are measured.
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "en_US", "en_GB", "fr_FR", "de_DE"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void datesAndTimesShowWhole() {
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        addPerson(QStringLiteral("Ann Smith"),
                  [](Record& r) { r.setDate(PER::BIRTHDATE, dateNumber(QDate(1960, 9, 28))); });
        addReading(TableId::Bloodpre, QStringLiteral("Ann Smith"), 28);
        addReading(TableId::Glucose, QStringLiteral("Ann Smith"), 28);
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        QVERIFY(form);
        // Checks each date or time line edit bound on form, or only those on page when page is
        // given, against the widest date or time in the edit's own font. A memo binding counts as
        // text and is passed over.
        auto checkEntries = [](ui::FormWindow* f, const QWidget* page) {
            for (const ui::FieldBinding& b : f->bindings()) {
                auto* edit = qobject_cast<QLineEdit*>(b.control);
                const FieldType type = b.memo ? FieldType::Text : b.field.def().type;
                if (!edit || (type != FieldType::Date && type != FieldType::Time) ||
                    (page && !page->isAncestorOf(edit)))
                    continue;
                const QString longest = type == FieldType::Date ? longestDate(edit->fontMetrics())
                                                                : longestTime(edit->fontMetrics());
                QVERIFY2(edit->fontMetrics().horizontalAdvance(longest) <= visibleWidth(edit),
                         qPrintable(QStringLiteral("%1: \"%2\" in %3 pixels")
                                        .arg(edit->objectName(), longest)
                                        .arg(visibleWidth(edit))));
            }
        };
        // Each tab is shown before its entries are measured, so they have their laid-out size.
        for (int tab = 0; tab < form->sheet()->count(); ++tab) {
            form->sheet()->setCurrentIndex(tab);
            QApplication::processEvents();
            checkEntries(form, form->sheet()->widget(tab));
        }
        // A null page checks every binding again, including the stamp entries below the sheet.
        checkEntries(form, nullptr); // the update stamp below the sheet
        for (int tab : {8, 9}) {
            form->sheet()->setCurrentIndex(tab);
            QApplication::processEvents();
            ui::ListControl* list = tab == 8 ? bpList(form) : gluList(form);
            QTableView* view = list->list()->view();
            // Each readings list must fit its place without a horizontal scroll range.
            QVERIFY2(view->horizontalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("tab %1 scrolls by %2 pixels")
                                    .arg(tab + 1)
                                    .arg(view->horizontalScrollBar()->maximum())));
            const QList<ui::ListColumn>& columns = list->declaration().columns;
            for (int c = 0; c < columns.size(); ++c) {
                if (columns[c].format != ui::ColumnFormat::Date &&
                    columns[c].format != ui::ColumnFormat::Time)
                    continue;
                const QFontMetrics fm = view->fontMetrics();
                const QString longest =
                    columns[c].format == ui::ColumnFormat::Date ? longestDate(fm) : longestTime(fm);
                // The margins are the focus frame margin plus one pixel on each side, plus the
                // column's indent converted from dialog units in the view's font.
                const int margins =
                    2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) +
                         1) +
                    ui::dialogUnitsAcross(columns[c].indentDu, view->font());
                // The column's width less its margins is the room its text has.
                const int visible = view->horizontalHeader()->sectionSize(c) - margins;
                QVERIFY2(fm.horizontalAdvance(longest) <= visible,
                         qPrintable(QStringLiteral("tab %1, %2: \"%3\" in %4 pixels")
                                        .arg(tab + 1)
                                        .arg(columns[c].header, longest)
                                        .arg(visible)));
            }
        }
        // A new reading form is opened for each table, checked, saved as an image when the grab
        // directory is set, and cancelled.
        for (const bool bp : {true, false}) {
            form->sheet()->setCurrentIndex(bp ? 8 : 9);
            (bp ? bpList(form) : gluList(form))->insertRecord();
            ui::FormWindow* reading =
                topForm(bp ? QStringLiteral("UpdateBloodpre") : QStringLiteral("UpdateGlucose"));
            QVERIFY(reading);
            QApplication::processEvents();
            checkEntries(reading, nullptr);
            if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
                reading->grab().save(QString::fromLocal8Bit(dir) +
                                     QStringLiteral("/reading-%1-%2.png").arg(locale).arg(bp));
            reading->cancelButton()->click();
        }
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
            for (int tab : {0, 8, 9}) {
                form->sheet()->setCurrentIndex(tab);
                form->grab().save(QString::fromLocal8Bit(dir) +
                                  QStringLiteral("/person-%1-tab%2.png").arg(locale).arg(tab + 1));
            }
    }

    // A person with no name yet owns no readings: the logs, the trends and
    // a new reading ask for the name first, and nothing is started or stored.
    void aPersonWithoutANameHasNoReadingsYet_data() {
        // Each button that needs a named person; the last row presses the blood pressure list's
        // insert button.
        QTest::addColumn<QString>("button");
        QTest::newRow("blood pressure log") << QStringLiteral("printBloodPressureButton");
        QTest::newRow("glucose log") << QStringLiteral("printGlucoseButton");
        QTest::newRow("blood pressure trends") << QStringLiteral("bloodPressureTrendsButton");
        QTest::newRow("new blood pressure reading") << QStringLiteral("insertButton");
    }
    void aPersonWithoutANameHasNoReadingsYet() {
        QFETCH(QString, button);
        // Readings stored without a person: a blank name would select them.
        addReading(TableId::Bloodpre, QString(), 3);
        addReading(TableId::Glucose, QString(), 3);
        ui::FormWindow* form = openForm(Request::Insert);
        QVERIFY(form);
        // "lucose" matches the glucose button names whatever the case of their first letter.
        form->sheet()->setCurrentIndex(button.contains(u"lucose") ? 9 : 8);
        QApplication::processEvents();
        QPushButton* press = button == u"insertButton"
                                 ? bpList(form)->button(ui::ListCommand::Insert)
                                 : control<QPushButton>(form, button);
        QVERIFY(press);
        const QWidgetList windows = QApplication::topLevelWidgets();
        // The top-level windows that existed before the press, so any new visible one is caught.
        const QSet<QWidget*> before(windows.cbegin(), windows.cend());
        QTest::mouseClick(press, Qt::LeftButton);
        QApplication::processEvents();
        // Exactly one notice, asking for the name first.
        QCOMPARE(m_presenter->numbers(), QList<int>{people::NameFirstNotice});
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(before.contains(w) || !w->isVisible(), qPrintable(w->objectName()));
        // The blood pressure table still holds only the reading stored without a name.
        QCOMPARE(stored(TableId::Bloodpre, BLO::PERSONNAME), QStringList{QString()});
    }

    // Impossible values are refused as they are typed and OK is pressed,
    // naming the field and its range; what is blank or was stored before
    // passes.
    void readingFormsRefuseImpossibleValues_data() {
        // typed holds the values for the number entries in order, split on spaces. refusal is the
        // expected message, or empty when OK must store the reading.
        QTest::addColumn<bool>("glucose");
        QTest::addColumn<QString>("typed"); // into the number entries in order, Tab between
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ordinary") << false << "120 80 70" << QString();
        QTest::newRow("only the systolic") << false << "120" << QString();
        QTest::newRow("systolic too low") << false << "45 30 70"
                                          << "Systolic must be between 50 and 300.";
        QTest::newRow("diastolic not below") << false << "90 95 70"
                                             << "Diastolic must be below the systolic.";
        QTest::newRow("pulse too high") << false << "120 80 300"
                                        << "Pulse must be between 20 and 250.";
        QTest::newRow("glucose too low") << true << "5"
                                         << "Glucose must be between 10 and 900 mg/dL.";
        // 900 is accepted, so the top of the range is included.
        QTest::newRow("glucose at its edge") << true << "900" << QString();
    }
    void readingFormsRefuseImpossibleValues() {
        QFETCH(bool, glucose);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        (glucose ? gluList(form) : bpList(form))->insertRecord();
        ui::FormWindow* reading =
            topForm(glucose ? QStringLiteral("UpdateGlucose") : QStringLiteral("UpdateBloodpre"));
        QVERIFY(reading);
        const QStringList entries =
            glucose ? QStringList{QStringLiteral("readingEdit")}
                    : QStringList{QStringLiteral("systolicEdit"), QStringLiteral("diastolicEdit"),
                                  QStringLiteral("pulseEdit")};
        // The values are typed in order, one per entry, each left with Tab.
        const QStringList values = typed.split(u' ');
        for (qsizetype i = 0; i < values.size(); ++i)
            type(control(reading, entries[i]), values[i]);
        QTest::mouseClick(reading->okButton(), Qt::LeftButton);
        // Without a refusal nothing is shown, the form closes and exactly one reading is stored.
        if (refusal.isEmpty()) {
            QVERIFY(m_presenter->shown.isEmpty());
            QTRY_VERIFY(!topForm(reading->objectName()));
            QCOMPARE(stored(glucose ? TableId::Glucose : TableId::Bloodpre,
                            glucose ? GLU::PERSONNAME : BLO::PERSONNAME)
                         .size(),
                     1);
            return;
        }
        // With a refusal, only the ValueRefused message is shown, with the exact text expected.
        QCOMPARE(m_presenter->numbers(), QList<int>{readings::ValueRefused});
        QCOMPARE(m_presenter->last().text, refusal);
        QVERIFY(reading->isVisible()); // still open, nothing stored
        QVERIFY(stored(glucose ? TableId::Glucose : TableId::Bloodpre,
                       glucose ? GLU::PERSONNAME : BLO::PERSONNAME)
                    .isEmpty());
    }

    // Glucose in mmol/L: typed so, stored in whole mg/dL, shown again as
    // typed; the list shows the unit too.
    void glucoseInMillimoles() {
        // The unit comes from the settings, so an in-memory store is set before the unit is
        // written.
        m_state->setSettings(std::make_unique<test::MemorySettingsStore>());
        platform::write(*m_state->settings(), platform::setting::GlucoseUnit,
                        QStringLiteral("mmol/L"));
        addPerson(QStringLiteral("Ann Smith"));
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        gluList(form)->insertRecord();
        ui::FormWindow* reading = topForm(QStringLiteral("UpdateGlucose"));
        QVERIFY(reading);
        type(control(reading, QStringLiteral("readingEdit")), QStringLiteral("5.5"));
        QTest::mouseClick(reading->okButton(), Qt::LeftButton);
        QVERIFY(m_presenter->shown.isEmpty());
        ui::WindowContext other(m_state->errors());
        QVERIFY(other.table(TableId::Glucose).open());
        QVERIFY(other.table(TableId::Glucose).fetchPosition(1));
        // 5.5 is stored as 99, which fits about 18 mg/dL per mmol/L, rounded to whole mg/dL.
        QCOMPARE(other.buffer(TableId::Glucose).number(GLU::READING), 99.0);
        // The list shows the value in the chosen unit, as it was typed.
        QCOMPARE(gluList(form)->model()->index(0, 2).data().toString(), QStringLiteral("5.5"));
        gluList(form)->changeRecord();
        reading = topForm(QStringLiteral("UpdateGlucose"));
        QVERIFY(reading);
        QCOMPARE(control(reading, QStringLiteral("readingEdit"))->text(), QStringLiteral("5.5"));
        // 50.1 is past the range as it shows.
        control(reading, QStringLiteral("readingEdit"))->clear();
        // The entry was cleared first, because type adds to the existing text.
        type(control(reading, QStringLiteral("readingEdit")), QStringLiteral("50.1"));
        QTest::mouseClick(reading->okButton(), Qt::LeftButton);
        // 50.1 is refused, and the message gives the mg/dL range of 10 to 900 in mmol/L: 0.6 to
        // 50.0.
        QCOMPARE(m_presenter->last().text,
                 QStringLiteral("Glucose must be between 0.6 and 50.0 mmol/L."));
    }

    // "Trends..." opens the person's trends; the window follows the form's
    // name and readings, and closes with the form.
    void trendsFollowTheForm() {
        // Twenty readings for the first person and none for the second.
        addPerson(QStringLiteral("Ann Smith"));
        addPerson(QStringLiteral("Bob Brown"));
        for (int day = 1; day <= 20; ++day)
            addReading(TableId::Bloodpre, QStringLiteral("Ann Smith"), day);
        ui::FormWindow* form = openForm(Request::Change, QStringLiteral("Ann Smith"));
        form->sheet()->setCurrentIndex(8);
        QApplication::processEvents();
        QTest::mouseClick(control<QPushButton>(form, QStringLiteral("bloodPressureTrendsButton")),
                          Qt::LeftButton);
        // A QPointer clears when the window is deleted, so the end of the test can wait for that.
        QPointer<readings::TrendsWindow> trends;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<readings::TrendsWindow*>(w))
                trends = t;
        QVERIFY(trends);
        QCOMPARE(trends->windowTitle(), QStringLiteral("Trends for Ann Smith"));
        auto* period = trends->findChild<QComboBox*>(QStringLiteral("periodComboBox"));
        period->setFocus();
        // End picks the last period, and Up the one before it, which shows all readings.
        QTest::keyClick(period, Qt::Key_End); // all readings
        QTRY_COMPARE(period->currentText(), QStringLiteral("From and to dates"));
        QTest::keyClick(period, Qt::Key_Up);
        QCOMPARE(period->currentText(), QStringLiteral("All readings"));
        const ui::report::ChartItem& chart = trends->chart()->chart();
        // All twenty readings are charted.
        QCOMPARE(chart.panels.front().series.front().points.size(), std::size_t(20));
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
            trends->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/trends.png"));
        auto* statistics =
            trends->findChild<QTableWidget*>(QStringLiteral("statisticsTableWidget"));
        QVERIFY(statistics);
        // The first word of the statistics' first row, second column, is the count, 20.
        QCOMPARE(statistics->item(0, 1)->text().section(u' ', 0, 0), QStringLiteral("20"));

        // Another name on tab 1: another person's trends (none yet).
        form->sheet()->setCurrentIndex(0);
        QLineEdit* name = control(form, QStringLiteral("personsNameEdit"));
        name->selectAll();
        // The name is selected first, so the typed name replaces the old one.
        type(name, QStringLiteral("Bob Brown"));
        // The trends window follows the new name, and the second person has no readings.
        QTRY_COMPARE(trends->windowTitle(), QStringLiteral("Trends for Bob Brown"));
        QCOMPARE(trends->chart()->chart().panels.front().series.front().points.size(),
                 std::size_t(0));
        // Yes answers the question Cancel asks. The form closes, and the trends window is deleted
        // with it.
        m_presenter->answerNext(Answer::Yes);
        form->pressCancel();
        QTRY_VERIFY(!trends);
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(PersonFormTest)
#include "tst_personform.moc"
