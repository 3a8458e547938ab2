#include "ui/help/QtHelp.h"

#include "ui/MessageBoxPresenter.h"
#include "ui/help/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QSaveFile>
#include <QStandardPaths>

namespace kelvora::ui {
namespace {

// Keywords of the help file's own pages, beside those the windows ask for.
const QString ContentsKeyword = QStringLiteral("Contents");
const QString HowToUseKeyword = QStringLiteral("How to Use Help");

} // namespace

QtHelp::QtHelp(QString collectionFile, std::shared_ptr<MessagePresenter> presenter,
               QString workFolder)
    : m_collectionFile(collectionFile.isEmpty() ? defaultCollectionFile() : collectionFile)
    , m_workFolder(!workFolder.isEmpty() || !collectionFile.isEmpty()
                       ? std::move(workFolder)
                       : QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(QStringLiteral("help")))
    , m_presenter(presenter ? std::move(presenter) : std::make_shared<MessageBoxPresenter>()) {}

QtHelp::~QtHelp() = default;

QString QtHelp::defaultCollectionFile() {
    return collectionFileFor(QCoreApplication::applicationDirPath());
}

QString QtHelp::collectionFileFor(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("profile.qhc"));
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed =
        QDir::cleanPath(folder.filePath(QStringLiteral(KELVORA_HELP_FROM_PROGRAM "/profile.qhc")));
    // When neither is there, the user is told of the place a build uses.
    return QFileInfo::exists(installed) ? installed : beside;
}

void QtHelp::showContents() {
    open(ContentsKeyword, Tab::Contents);
}

void QtHelp::showSearch() {
    open(ContentsKeyword, Tab::Index, true);
}

void QtHelp::showHowToUseHelp() {
    open(HowToUseKeyword, Tab::Keep);
}

void QtHelp::showTopic(const QString& keyword) {
    open(keyword, Tab::Keep);
}

void QtHelp::open(const QString& keyword, Tab tab, bool keepShownPage) {
    if (!ensureEngine())
        return;
    QUrl page;
    if (!keepShownPage || !m_window || !m_window->hasPage()) {
        const QList<QHelpLink> links = m_engine->documentsForKeyword(keyword);
        if (links.isEmpty()) {
            tell(QCoreApplication::translate("QtHelp", "There is no help topic for \"%1\".")
                     .arg(keyword));
            return;
        }
        page = links.first().url;
    }
    HelpWindow* window = ensureWindow();
    window->showPage(page);
    if (tab == Tab::Contents)
        window->showContentsTab();
    else if (tab == Tab::Index)
        window->showIndexTab();
    window->present();
}

bool QtHelp::ensureEngine() {
    if (m_engine)
        return true;
    // Made only once the file is known to be there: an engine pointed at a
    // missing collection would start an empty one of its own.
    auto engine = QFileInfo::exists(m_collectionFile) ? std::make_unique<QHelpEngine>(workingCopy())
                                                      : nullptr;
    if (engine) {
        engine->setReadOnly(true);
        engine->setUsesFilterEngine(true);
    }
    if (!engine || !engine->setupData() || !documentationPresent(*engine)) {
        tell(QCoreApplication::translate(
                 "QtHelp",
                 "The help file profile could not be found.\n\nKelvora looked for it at %1.")
                 .arg(QDir::toNativeSeparators(m_collectionFile)));
        return false;
    }
    m_engine = std::move(engine);
    return true;
}

QString QtHelp::workingCopy() const {
    if (m_workFolder.isEmpty())
        return m_collectionFile;
    // The collection names its documentation files relative to itself: they
    // go along. Each is renamed into place whole, as another Kelvora may be
    // reading the copy; an unchanged file is left as it is.
    const QFileInfo collection(m_collectionFile);
    const QDir from = collection.dir();
    const QDir to(m_workFolder);
    if (!to.mkpath(QStringLiteral(".")))
        return m_collectionFile;
    QStringList names = from.entryList({QStringLiteral("*.qch")}, QDir::Files);
    names << collection.fileName();
    for (const QString& name : names) {
        QFile source(from.filePath(name));
        QFile present(to.filePath(name));
        if (!source.open(QIODevice::ReadOnly))
            return m_collectionFile;
        const QByteArray bytes = source.readAll();
        if (present.open(QIODevice::ReadOnly) && present.readAll() == bytes)
            continue;
        QSaveFile copy(to.filePath(name));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
            return m_collectionFile; // the help still shows; only its search may not
    }
    return to.filePath(collection.fileName());
}

HelpWindow* QtHelp::ensureWindow() {
    if (!m_window) {
        m_window = std::make_unique<HelpWindow>(*m_engine);
        const QList<QHelpLink> home = m_engine->documentsForKeyword(ContentsKeyword);
        if (!home.isEmpty())
            m_window->setHomePage(home.first().url);
    }
    return m_window.get();
}

bool QtHelp::documentationPresent(QHelpEngine& engine) {
    const QStringList namespaces = engine.registeredDocumentations();
    if (namespaces.isEmpty())
        return false;
    // The collection names its documentation file; both must be there.
    for (const QString& name : namespaces) {
        if (!QFileInfo::exists(engine.documentationFileName(name)))
            return false;
    }
    return true;
}

void QtHelp::tell(const QString& text) const {
    ShownMessage message;
    message.level = MessageLevel::Notice;
    message.title = QCoreApplication::translate("QtHelp", "Kelvora Help");
    message.text = text;
    message.buttons = {Answer::Ok};
    message.defaultButton = Answer::Ok;
    m_presenter->present(message);
}

} // namespace kelvora::ui
