#include "Bindings.h"

#include "ui/AppState.h"
#include "ui/Formats.h"
#include "ui/StatusTexts.h"

#include "storage/Codec.h"
#include "storage/Record.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <cmath>

namespace kelvora::ui {
namespace {

// Refuses input whose UTF-8 form would not fit the field's bytes.
class ByteLimitValidator final : public QValidator {
public:
    ByteLimitValidator(int maxBytes, QObject* parent)
        : QValidator(parent)
        , m_maxBytes(maxBytes) {}
    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
    }

private:
    int m_maxBytes;
};

// A pattern entry that holds no digit yet starts typing at its first place,
// however it took the focus.
class PatternEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (!displayText().contains(QRegularExpression(QStringLiteral("[0-9]"))))
            setCursorPosition(0);
    }
};

int fieldBytes(storage::Field field) {
    const storage::FieldDef& d = field.def();
    return d.type == storage::FieldType::CString ? d.width - 1 : d.width;
}

QLineEdit* makeEdit(storage::Field field, const QString& prompt, QWidget* parent,
                    bool pattern = false) {
    QLineEdit* edit = pattern ? new PatternEdit(parent) : new QLineEdit(parent);
    edit->setObjectName(objectNameFor(field, "Edit"));
    edit->setAccessibleName(accessibleNameFor(prompt));
    return edit;
}

FieldBinding entryBinding(storage::Field field, QLineEdit* edit) {
    FieldBinding b;
    b.field = field;
    b.control = edit;
    b.historyControls = {edit};
    b.lockForView = [edit] { edit->setReadOnly(true); };
    return b;
}

// What a date or time entry says about text it cannot read.
struct StampKind {
    int message;
    const char* title;
    const char* what; // "a date", "a time"
    QString (*examples)();
    QString (*widest)(const QFont&);
};

const StampKind DateKind{.message = DateNotUnderstood,
                         .title = "Date Not Understood",
                         .what = "a date",
                         .examples = &dateExamples,
                         .widest = &widestDateText};
const StampKind TimeKind{.message = TimeNotUnderstood,
                         .title = "Time Not Understood",
                         .what = "a time",
                         .examples = &timeExamples,
                         .widest = &widestTimeText};

// The entry takes the focus again, showing the page it is on first.
void focusAgain(QLineEdit* edit) {
    for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (QWidget* page = edit; page && page != tabs; page = page->parentWidget())
                if (const int i = tabs->indexOf(page); i >= 0)
                    tabs->setCurrentIndex(i);
    edit->setFocus(Qt::OtherFocusReason);
}

void tellNotUnderstood(QLineEdit* edit, const StampKind& kind) {
    if (AppState* state = AppState::instance()) {
        ShownMessage notice;
        notice.number = kind.message;
        notice.level = MessageLevel::Notice;
        notice.title = QString::fromLatin1(kind.title);
        notice.text = QStringLiteral("\u201c%1\u201d is not understood as %2.\nType it like %3.")
                          .arg(edit->text().trimmed(), QLatin1String(kind.what), kind.examples());
        notice.buttons = {Answer::Ok};
        notice.defaultButton = Answer::Ok;
        state->errors().ask(notice);
    }
    focusAgain(edit);
}

// Keeps a date or time entry wide enough for the longest value its format
// gives, whatever the layout around it asks for, in whatever font it ends
// up with.
class WholeValueWidth final : public QObject {
public:
    WholeValueWidth(QLineEdit* edit, QString (*widest)(const QFont&))
        : QObject(edit)
        , m_edit(edit)
        , m_widest(widest) {
        edit->installEventFilter(this);
        apply();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            apply();
        return false;
    }

private:
    void apply() {
        QStyleOptionFrame option;
        option.initFrom(m_edit);
        option.lineWidth =
            m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit);
        const QFontMetrics metrics = m_edit->fontMetrics();
        // The entry's own margins either side of the text, and room for the cursor.
        const int text =
            metrics.horizontalAdvance(m_widest(m_edit->font())) + 2 * 2 + metrics.averageCharWidth();
        m_edit->setMinimumWidth(m_edit->style()
                                    ->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                       QSize(text, metrics.height()), m_edit)
                                    .width());
    }

    QLineEdit* m_edit;
    QString (*m_widest)(const QFont&);
};

// Dates and times: the text shown for the stored value is remembered, so an
// untouched entry gives back exactly the stored number.
FieldBinding stampBinding(storage::Field field, const QString& prompt, QWidget* parent,
                          const StampKind& kind, QString (*format)(int),
                          int (*parse)(const QString&),
                          int (storage::Record::*get)(storage::Field) const,
                          void (storage::Record::*set)(storage::Field, int)) {
    QLineEdit* edit = makeEdit(field, prompt, parent);
    edit->setAlignment(Qt::AlignRight);
    new WholeValueWidth(edit, kind.widest);
    struct Shown {
        QString text;
        int value = 0;
    };
    auto shown = std::make_shared<Shown>();
    FieldBinding b = entryBinding(field, edit);
    b.load = [=](const storage::Record& r) {
        shown->value = (r.*get)(field);
        shown->text = format(shown->value);
        edit->setText(shown->text);
    };
    b.store = [=](storage::Record& r) {
        if (edit->text() == shown->text)
            return (r.*set)(field, shown->value);
        const int v = parse(edit->text());
        if (v >= 0)
            (r.*set)(field, v);
    };
    b.accept = [=, &kind](bool tell) {
        if (edit->isReadOnly() || edit->text() == shown->text || parse(edit->text()) >= 0)
            return true;
        if (tell)
            tellNotUnderstood(edit, kind);
        return false;
    };
    // Text that is no date (or time) stays in the entry for the user to
    // put right, and the entry says what it expects, once for each text: a
    // user leaving it again (for Cancel, another tab) is not held there; OK
    // still refuses it. A good value is shown in the entry's own format; the
    // entry still counts as changed by the user, for whoever acts on a
    // changed value after it.
    struct Telling {
        bool now = false; // the message box took the focus
        QString told;
    };
    auto telling = std::make_shared<Telling>();
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [=, &kind] {
        if (telling->now)
            return;
        const int v = parse(edit->text());
        if (v < 0) {
            if (edit->text() == telling->told)
                return;
            telling->told = edit->text();
            telling->now = true;
            tellNotUnderstood(edit, kind);
            telling->now = false;
            return;
        }
        telling->told.clear();
        if (edit->text() != shown->text && v > 0) {
            const bool modified = edit->isModified();
            edit->setText(format(v));
            edit->setModified(modified);
        }
    });
    return b;
}

} // namespace

QString objectNameFor(storage::Field field, const char* suffix) {
    QString name = QString::fromUtf8(field.label().data(), qsizetype(field.label().size()));
    name = name.mid(name.indexOf(QLatin1Char(':')) + 1);
    name[0] = name[0].toLower();
    return name + QLatin1String(suffix);
}

QString accessibleNameFor(const QString& prompt) {
    QString name = prompt;
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

FieldBinding bindText(storage::Field field, int maxChars, const QString& prompt, QWidget* parent) {
    QLineEdit* edit = makeEdit(field, prompt, parent);
    edit->setMaxLength(maxChars);
    edit->setValidator(new ByteLimitValidator(fieldBytes(field), edit));
    // Accented letters take more bytes than plain ones, so a full entry may
    // hold fewer characters than its prompt promises: say why a key did nothing.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        if (edit->text().size() < edit->maxLength())
            showStatusNote(edit, QStringLiteral("No room for that character: this entry is full."));
    });
    FieldBinding b = entryBinding(field, edit);
    b.load = [edit, field](const storage::Record& r) { edit->setText(r.text(field)); };
    b.store = [edit, field](storage::Record& r) { r.setText(field, edit->text()); };
    return b;
}

FieldBinding bindPattern(storage::Field field, const QString& pattern, const QString& prompt,
                         QWidget* parent) {
    QLineEdit* edit = makeEdit(field, prompt, parent);
    // '#' is a digit the user may leave out; everything else stands as it is.
    QString mask;
    for (QChar c : pattern) {
        if (c == QLatin1Char('#'))
            mask += QLatin1Char('9');
        else if (QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(c))
            mask += QLatin1Char('\\') + c;
        else
            mask += c;
    }
    edit->setInputMask(mask + QStringLiteral(";_"));
    FieldBinding b = entryBinding(field, edit);
    b.load = [edit, field, pattern](const storage::Record& r) {
        // The stored text holds the pattern's punctuation: take the digits
        // from their places.
        const QString stored = r.text(field);
        QString digits;
        for (qsizetype i = 0; i < pattern.size(); ++i)
            if (pattern.at(i) == QLatin1Char('#'))
                digits +=
                    i < stored.size() && stored.at(i).isDigit() ? stored.at(i) : QLatin1Char(' ');
        edit->setText(digits.trimmed().isEmpty() ? QString() : digits);
        edit->setCursorPosition(0);
    };
    b.store = [edit, field, pattern](storage::Record& r) {
        const QString shown = edit->displayText();
        if (!shown.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            return r.setText(field, QString());
        r.setText(field,
                  QString(shown).replace(QLatin1Char('_'), QLatin1Char(' ')).left(pattern.size()));
    };
    return b;
}

FieldBinding bindWholeNumber(storage::Field field, int digits, const QString& prompt,
                             QWidget* parent) {
    QLineEdit* edit = makeEdit(field, prompt, parent);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    FieldBinding b = entryBinding(field, edit);
    b.load = [edit, field](const storage::Record& r) {
        const qint64 v = std::llround(r.number(field));
        edit->setText(v ? QString::number(v) : QString());
    };
    b.store = [edit, field](storage::Record& r) { r.setNumber(field, edit->text().toInt()); };
    return b;
}

FieldBinding bindDate(storage::Field field, const QString& prompt, QWidget* parent) {
    return stampBinding(field, prompt, parent, DateKind, &formatDate, &parseDate,
                        &storage::Record::date, &storage::Record::setDate);
}

FieldBinding bindTime(storage::Field field, const QString& prompt, QWidget* parent) {
    return stampBinding(field, prompt, parent, TimeKind, &formatTime, &parseTime,
                        &storage::Record::time, &storage::Record::setTime);
}

FieldBinding bindShownNumber(storage::Field field, int decimals, int widthChars,
                             const QString& prompt, QWidget* parent) {
    QLineEdit* edit = makeEdit(field, prompt, parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::TabFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaxLength(widthChars);
    edit->setFixedWidth(
        edit->fontMetrics().horizontalAdvance(QString(widthChars + 2, QLatin1Char('0'))));
    FieldBinding b = entryBinding(field, edit);
    b.history = false; // computed, never typed
    b.load = [edit, field, decimals](const storage::Record& r) {
        edit->setText(QString::number(r.number(field), 'f', decimals));
    };
    b.store = [](storage::Record&) {};
    return b;
}

FieldBinding bindCheck(storage::Field field, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectNameFor(field, "CheckBox"));
    box->setAccessibleName(accessibleNameFor(text));
    FieldBinding b;
    b.field = field;
    b.control = box;
    b.historyControls = {box};
    // What was read, given back as it was while the box shows what it
    // showed: a flag written by another program ("N", "y") is not lost to a
    // form that never touched it.
    auto read = std::make_shared<QString>();
    b.load = [box, field, read](const storage::Record& r) {
        *read = r.text(field);
        box->setChecked(*read == QLatin1String("Y"));
    };
    b.store = [box, field, read](storage::Record& r) {
        if (box->isChecked() == (*read == QLatin1String("Y")))
            return r.setText(field, *read);
        r.setText(field, box->isChecked() ? QStringLiteral("Y") : QString());
    };
    return b;
}

FieldBinding bindOptions(storage::Field field, const QString& title, const QStringList& options,
                         QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(objectNameFor(field, "GroupBox"));
    group->setAccessibleName(accessibleNameFor(title));
    auto* buttons = new QButtonGroup(group);
    auto* layout = new QVBoxLayout(group);
    FieldBinding b;
    b.field = field;
    for (const QString& text : options) {
        auto* radio = new QRadioButton(text, group);
        radio->setObjectName(QString(text).remove(QRegularExpression(QStringLiteral("[^A-Za-z]"))) +
                             QStringLiteral("RadioButton"));
        radio->setAccessibleName(text);
        buttons->addButton(radio);
        layout->addWidget(radio);
        b.historyControls << radio;
    }
    b.control = b.historyControls.value(0);
    b.load = [buttons, field](const storage::Record& r) {
        const QString value = r.text(field);
        buttons->setExclusive(false); // lets every button go unchecked
        for (QAbstractButton* radio : buttons->buttons())
            radio->setChecked(radio->text() == value);
        buttons->setExclusive(true);
    };
    b.store = [buttons, field](storage::Record& r) {
        if (QAbstractButton* chosen = buttons->checkedButton())
            r.setText(field, chosen->text());
    };
    return b;
}

FieldBinding bindMemo(int maxChars, const QString& prompt, QWidget* parent) {
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(QStringLiteral("memoTextEdit"));
    text->setAccessibleName(accessibleNameFor(prompt));
    text->setTabChangesFocus(true);
    // Typing or pasting past the limit keeps the first maxChars characters.
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [text, maxChars] {
        const QString all = text->toPlainText();
        if (all.size() <= maxChars)
            return;
        const int cursor = text->textCursor().position();
        QSignalBlocker block(text);
        text->setPlainText(storage::cutToChars(all, maxChars));
        QTextCursor c = text->textCursor();
        c.setPosition(std::min(cursor, int(text->toPlainText().size())));
        text->setTextCursor(c);
    });
    FieldBinding b;
    b.memo = true;
    b.control = text;
    b.historyControls = {text};
    b.load = [text](const storage::Record& r) { text->setPlainText(r.memo()); };
    b.store = [text](storage::Record& r) { r.setMemo(text->toPlainText()); };
    return b;
}

} // namespace kelvora::ui
