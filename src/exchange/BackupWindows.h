#pragma once
// "Back Up" writes the household to one archive the user names; "Restore"
// reads one, shows what it holds once it has checked it whole, and asks
// before the data is replaced. The replacing itself is the frame's: every
// window must close first (BackupWindows' caller passes how).

#include "exchange/Backup.h"
#include "ui/ErrorManager.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::exchange {

inline constexpr int RestoreQuestion = 181;
inline constexpr int BackupOfferQuestion = 182;

class BackupWindow final : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    explicit BackupWindow(ui::WindowContext& context, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accept();

    ui::ProcedureName m_procedure;
    QLineEdit* m_file;
    QLabel* m_refusal;
};

// Hands the checked archive over to be put in place; false when that did
// not happen (the user has been told why).
using ReplaceData = std::function<void(const RestoreCheck&)>;

class RestoreWindow final : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    RestoreWindow(ui::WindowContext& context, ReplaceData replace, QWidget* parent = nullptr);
    ~RestoreWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void check();
    void accept();

    ui::WindowContext& m_context;
    ui::ProcedureName m_procedure;
    ReplaceData m_replace;
    QLineEdit* m_file;
    QLabel* m_contents;
    QPushButton* m_restore;
    QString m_checked;
    RestoreCheck m_check;
    bool m_handedOver = false;
};

// The folder of the data files: the program works in it.
QString dataFolder();
// The settings file of the user's own store, when it is a file.
QStringList userSettingsFiles();

void startBackUp();
void startRestore(ReplaceData replace);

// Whether to offer a backup now: the offer is on, none was made for 30
// days (counted from the first start while none was made), and a data
// file changed since.
bool backupDue(const QDate& today);

} // namespace kelvora::exchange
