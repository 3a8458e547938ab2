#include "ui/help/HelpBrowser.h"

#include <QHelpEngineCore>

namespace kelvora::ui {
namespace {

bool isHelpUrl(const QUrl& url) {
    return url.scheme() == QLatin1String("qthelp");
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngineCore& engine, QWidget* parent)
    : QTextBrowser(parent)
    , m_engine(engine) {}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!isHelpUrl(url))
        return QTextBrowser::loadResource(type, name);
    const QByteArray bytes = m_engine.fileData(url);
    // The topics are UTF-8; pictures stay bytes for the document to decode.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

void HelpBrowser::doSetSource(const QUrl& url, QTextDocument::ResourceType type) {
    // The topics only link to one another; anything else would show a blank page.
    if (!isHelpUrl(source().resolved(url)))
        return;
    QTextBrowser::doSetSource(url, type);
}

} // namespace kelvora::ui
