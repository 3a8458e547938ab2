#pragma once
// Help on Qt Help: the collection "profile.qhc" and its documentation
// "profile.qch", shown in one HelpWindow that is made on the first request.
// A missing file or an unknown keyword is told to the user, never ignored.

#include "platform/Help.h"

#include <QString>

#include <memory>

class QHelpEngine;

namespace kelvora::ui {

class HelpWindow;
class MessagePresenter;

class QtHelp final : public platform::Help {
public:
    // Without a path, "profile.qhc" beside the executable; without a
    // presenter, message boxes.
    explicit QtHelp(QString collectionFile = {}, std::shared_ptr<MessagePresenter> presenter = {});
    ~QtHelp() override;
    QtHelp(const QtHelp&) = delete;
    QtHelp& operator=(const QtHelp&) = delete;

    static QString defaultCollectionFile();
    QString collectionFile() const { return m_collectionFile; }

    void showContents() override;
    void showSearch() override;
    void showHowToUseHelp() override;
    void showTopic(const QString& keyword) override;

    // The window, once a request has opened it.
    HelpWindow* window() const { return m_window.get(); }

private:
    enum class Tab { Keep, Contents, Index };
    void open(const QString& keyword, Tab tab, bool keepShownPage = false);
    bool ensureEngine();
    HelpWindow* ensureWindow();
    static bool documentationPresent(QHelpEngine& engine);
    void tell(const QString& text) const;

    QString m_collectionFile;
    std::shared_ptr<MessagePresenter> m_presenter;
    // The window goes before the engine whose widgets and models it shows.
    std::unique_ptr<QHelpEngine> m_engine;
    std::unique_ptr<HelpWindow> m_window;
};

} // namespace kelvora::ui
