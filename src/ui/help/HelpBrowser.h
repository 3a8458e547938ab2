#pragma once
// The page side of the help window: reads qthelp:// pages, their style sheet
// and pictures out of the help engine.

#include <QTextBrowser>

class QHelpEngineCore;

namespace kelvora::ui {

class HelpBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QHelpEngineCore& engine, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore& m_engine;
};

} // namespace kelvora::ui
