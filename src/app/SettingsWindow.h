#pragma once
// "Settings": the household's choices of the settings table, changed in one
// window (File menu). Each choice is a line of the declaration in
// SettingsWindow.cpp; its control follows from the setting's type: a list
// for a choice of texts, a check box for yes or no, a number box for a
// number within its range.

#include "platform/SettingKey.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

namespace kelvora::app {

struct SettingChoice {
    const platform::SettingKey* key;
    QString prompt; // "Glucose unit:"; a check box's own text
    QString status; // the status text and tooltip
    QString group;  // the frame it stands in
};

// What the window offers, in order.
std::span<const SettingChoice> settingChoices();

class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

    // Writes every choice to the settings store and closes.
    void accept();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<std::function<void()>> m_stores; // one for each choice
};

// Opens the window inside the frame, or brings the open one forward.
SettingsWindow* openSettings();

} // namespace kelvora::app
