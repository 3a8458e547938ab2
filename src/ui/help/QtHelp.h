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
    // Without a path, the program's own help (see collectionFileFor),
    // indexed in the user's cache folder; without a presenter, message
    // boxes. Given a `workFolder`, the engine works on a copy of the
    // collection there: the search index is written beside the collection
    // it serves, and an installed one lies in a folder of the system's.
    explicit QtHelp(QString collectionFile = {}, std::shared_ptr<MessagePresenter> presenter = {},
                    QString workFolder = {});
    ~QtHelp() override;
    QtHelp(const QtHelp&) = delete;
    QtHelp& operator=(const QtHelp&) = delete;

    static QString defaultCollectionFile();
    // "profile.qhc" beside the program (a build), else where an installed
    // program's help lies, share/kelvora beside its bin folder.
    static QString collectionFileFor(const QString& programFolder);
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
    QString workingCopy() const;
    HelpWindow* ensureWindow();
    static bool documentationPresent(QHelpEngine& engine);
    void tell(const QString& text) const;

    QString m_collectionFile;
    QString m_workFolder; // empty: the collection is used where it lies
    std::shared_ptr<MessagePresenter> m_presenter;
    // The window goes before the engine whose widgets and models it shows.
    std::unique_ptr<QHelpEngine> m_engine;
    std::unique_ptr<HelpWindow> m_window;
};

} // namespace kelvora::ui
