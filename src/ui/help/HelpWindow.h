#pragma once
// The one help window: contents, keyword index and full-text search on the
// left, the page on the right. Every help request reuses it.

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace kelvora::ui {

class HelpBrowser;

class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QHelpEngine& engine, QWidget* parent = nullptr);

    // The page the Contents button goes back to.
    void setHomePage(const QUrl& url) { m_home = url; }
    void showPage(const QUrl& url);
    bool hasPage() const;

    void showContentsTab();
    // The keyword search: the index, ready for typing.
    void showIndexTab();
    void showSearchTab();
    // Shows the window in front, restored if it was minimised.
    void present();

    HelpBrowser* browser() const { return m_browser; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeToolBar();
    QWidget* makeIndexPage();
    QWidget* makeSearchPage();
    void followPageInContents(const QUrl& url);

    QHelpEngine& m_engine;
    HelpBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_contentsPage = nullptr;
    QWidget* m_indexPage = nullptr;
    QWidget* m_searchPage = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QUrl m_home;
};

} // namespace kelvora::ui
