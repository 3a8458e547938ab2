// Typing a letter to a list finds the first name that begins with it as the
// user's language reads letters: "e" finds "Éléonore" among the E's.
#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "reference/Reference.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListWindow.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

using namespace kelvora;
using storage::TableId;

// Every test row gets a new work directory, app state, presenter and window context in init().
// cleanup() tears them down in reverse order, so no stored names carry over from one row to the
// next.
class LocatorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempWorkDir> m_dir;
    std::unique_ptr<ui::AppState> m_state;
    std::shared_ptr<test::ScriptedPresenter> m_presenter;
    std::unique_ptr<ui::WindowContext> m_context;
    // m_list is a QPointer, so the delete in cleanup does nothing if the window is already gone.
    QPointer<ui::ListWindow> m_list;

    // The doctors are written through a second WindowContext that shares the same error manager.
    // They are stored before the list opens, and each insert must report Done, or the test fails
    // here.
    void addDoctors(const QStringList& names) {
        ui::WindowContext other(m_state->errors());
        storage::TableManager& tm = other.table(TableId::Doctors);
        QVERIFY(tm.open());
        for (const QString& n : names) {
            tm.prime();
            other.buffer(TableId::Doctors).setText(storage::DOC::DOCTORSNAME, n);
            QCOMPARE(tm.insert(), storage::WriteResult::Done);
        }
    }

    QTableView* view() const { return m_list->list()->view(); }
    // This returns the column 0 text of the current row, or an empty string when there is no
    // current index.
    QString highlighted() const {
        const QModelIndex i = view()->currentIndex();
        return i.isValid() ? i.sibling(i.row(), 0).data().toString() : QString();
    }

    // One key as a keyboard gives it, accented letters included (keyClicks
    // takes ASCII only).
    void type(const QString& letter) {
        // The key code comes from the uppercased first character, as a keyboard sends it. For
        // example "é" gives 'É', whose code point equals Qt::Key_Eacute, while the event's text
        // keeps the typed "é".
        const auto code = Qt::Key(letter.toUpper().at(0).unicode());
        QTest::sendKeyEvent(QTest::Press, view(), code, letter, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, view(), code, letter, Qt::NoModifier);
    }

private slots:
    void init() {
        m_dir = std::make_unique<test::TempWorkDir>();
        m_state = std::make_unique<ui::AppState>();
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        m_state->errors().setPresenter(m_presenter);
        m_state->errors().setFatalHandler([](const ui::ShownMessage&) {});
        m_state->setLayouts(std::make_unique<test::MemorySettingsStore>());
        m_context = std::make_unique<ui::WindowContext>(m_state->errors(),
                                                        storage::StorageConfig{m_dir->path(), 300});
    }
    void cleanup() {
        delete m_list;
        // Processing events lets objects queued for deletion go before the context and storage
        // they use are reset.
        QApplication::processEvents();
        m_context.reset();
        m_state.reset();
        m_dir.reset();
        // Putting the collation locale back to US English means the next row starts from the same
        // ordering, whatever locale this row set.
        storage::collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void aTypedLetterFindsNamesWithItAccentedOrNot_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Accents count only after the letters, so "Éléonore" and "emma" tie on "e". Then "l"
        // before "m" puts "Éléonore Dubois" first.
        QTest::newRow("e") << QStringLiteral("en_US") << QStringLiteral("e")
                           << QStringLiteral("Éléonore Dubois");
        QTest::newRow("E") << QStringLiteral("en_US") << QStringLiteral("E")
                           << QStringLiteral("Éléonore Dubois");
        QTest::newRow("é") << QStringLiteral("fr_FR") << QStringLiteral("é")
                           << QStringLiteral("Éléonore Dubois");
        // "Zoe Adams" and "Zoé Martin" tie up to "zoe", and then "a" before "m" decides, so "Zoe
        // Adams" comes first.
        QTest::newRow("z") << QStringLiteral("en_US") << QStringLiteral("z")
                           << QStringLiteral("Zoe Adams");
        // English treats å as a, so "Adam" and "Åsa" tie on the first letter. Then "d" before "s"
        // makes "Adam Smith" the first a-name.
        QTest::newRow("å in English is an a")
            << QStringLiteral("en_US") << QStringLiteral("å") << QStringLiteral("Adam Smith");
        // Swedish sorts å as its own letter after z, so "Åsa Berg" is the only name that starts
        // with it.
        QTest::newRow("å in Swedish comes after z")
            << QStringLiteral("sv_SE") << QStringLiteral("å") << QStringLiteral("Åsa Berg");
        QTest::newRow("e in Swedish")
            << QStringLiteral("sv_SE") << QStringLiteral("E") << QStringLiteral("Éléonore Dubois");
    }
    void aTypedLetterFindsNamesWithItAccentedOrNot() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        storage::collation::setLocale(QLocale(locale));
        addDoctors({QStringLiteral("Zoé Martin"), QStringLiteral("emma stone"),
                    QStringLiteral("Dupont"), QStringLiteral("Éléonore Dubois"),
                    QStringLiteral("Zoe Adams"), QStringLiteral("Åsa Berg"),
                    QStringLiteral("Adam Smith"), QStringLiteral("Young")});
        m_list = qobject_cast<ui::ListWindow*>(reference::BrowseDoctors(*m_context));
        QVERIFY(m_list);
        ui::WindowHost::show(m_list);
        m_list->activateWindow();
        view()->setFocus();
        // Typing "y" first moves the highlight to "Young", the only y-name. This proves the second
        // letter really moves the highlight rather than leaving it on the top row.
        type(QStringLiteral("y"));
        QCOMPARE(highlighted(), QStringLiteral("Young"));
        type(typed);
        QCOMPARE(highlighted(), expected);
    }
};

QTEST_MAIN(LocatorTest)
#include "tst_locator.moc"
