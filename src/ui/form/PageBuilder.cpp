/*
 * Builds one page of a form's tab sheet from a declaration. The constructor makes the page, an
 * optional wrapping heading-and-guidance label with the picture to its right, and a body widget
 * whose grid receives the controls. field, place and text then put widgets on that grid, and field
 * and place also add controls to the page's tab order list. The destructor chains that list with
 * setTabOrder and hands its first and last control to the form, so the builder must outlive every
 * placement on its page. The Binder factories hold each bind call's settings until field()
 * supplies the prompt and the parent.
 */
#include "PageBuilder.h"

#include "ui/DialogUnits.h"
#include "ui/form/FormWindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace kelvora::ui {

// Each factory captures its settings by value, so the binder it returns can be stored in a
// PageField and called later, when field() passes the prompt and the body as parent.
Binder textBinder(storage::Field field, int maxChars) {
    return [=](const QString& prompt, QWidget* parent) {
        return bindText(field, maxChars, prompt, parent);
    };
}
Binder patternBinder(storage::Field field, const QString& pattern) {
    return [=](const QString& prompt, QWidget* parent) {
        return bindPattern(field, pattern, prompt, parent);
    };
}
Binder dateBinder(storage::Field field) {
    return [=](const QString& prompt, QWidget* parent) { return bindDate(field, prompt, parent); };
}
Binder timeBinder(storage::Field field) {
    return [=](const QString& prompt, QWidget* parent) { return bindTime(field, prompt, parent); };
}
Binder wholeNumberBinder(storage::Field field, int digits) {
    return [=](const QString& prompt, QWidget* parent) {
        return bindWholeNumber(field, digits, prompt, parent);
    };
}
Binder shownNumberBinder(storage::Field field, int decimals, int widthChars) {
    return [=](const QString& prompt, QWidget* parent) {
        return bindShownNumber(field, decimals, widthChars, prompt, parent);
    };
}
Binder checkBinder(storage::Field field) {
    return [=](const QString& prompt, QWidget* parent) { return bindCheck(field, prompt, parent); };
}
Binder optionsBinder(storage::Field field, const QStringList& options) {
    return [=](const QString& prompt, QWidget* parent) {
        return bindOptions(field, prompt, options, parent);
    };
}
Binder memoBinder(int maxChars) {
    return
        [=](const QString& prompt, QWidget* parent) { return bindMemo(maxChars, prompt, parent); };
}

namespace {

// Bold, BoldNote and Large are bold, and Large is also two points larger: a 9 pt font becomes 11
// pt bold. Only Note and BoldNote wrap.
QLabel* makeText(const QString& text, QWidget* parent, TextStyle style) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(style == TextStyle::Bold || style == TextStyle::BoldNote ||
              style == TextStyle::Large);
    if (style == TextStyle::Large)
        f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    l->setWordWrap(style == TextStyle::Note || style == TextStyle::BoldNote);
    return l;
}

} // namespace

PageBuilder::PageBuilder(FormWindow& form, const PageDeclaration& declaration)
    : m_form(form) {
    m_page = new QWidget(form.sheet());
    auto* page = new QGridLayout(m_page);
    page->setContentsMargins(dialogUnitsAcross(4), dialogUnitsDown(2), dialogUnitsAcross(4),
                             dialogUnitsDown(2));
    page->setVerticalSpacing(dialogUnitsDown(2));
    // The heading leads into the guidance on one wrapping text, and the
    // picture stands beside them: the controls keep the height of the page.
    QStringList top;
    // The heading and guidance are HTML-escaped before going into rich text, so a '<' or '&' in
    // them shows as written and is not read as markup.
    if (!declaration.heading.isEmpty())
        top << QStringLiteral("<span style=\"font-weight:bold; font-size:large\">%1</span>")
                   .arg(declaration.heading.toHtmlEscaped());
    if (!declaration.guidance.isEmpty())
        top << QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>")
                   .arg(declaration.guidance.toHtmlEscaped()); // its spaces as written
    int row = 0;
    if (!top.isEmpty()) {
        // Two non-breaking spaces join the parts, so the heading runs into the guidance on the
        // same wrapping line.
        auto* guidance = new QLabel(top.join(QStringLiteral("&nbsp;&nbsp; ")), m_page);
        guidance->setObjectName(QStringLiteral("guidanceLabel"));
        guidance->setTextFormat(Qt::RichText);
        guidance->setWordWrap(true);
        page->addWidget(guidance, row, 0, Qt::AlignTop);
    }
    if (!declaration.picture.isEmpty()) {
        auto* image = new QLabel(m_page);
        image->setObjectName(QFileInfo(declaration.picture).baseName() + QStringLiteral("Label"));
        // With pictureDu 0 the picture is 24 dialog units on each side, the same size used for
        // width and height.
        const int side = dialogUnitsAcross(declaration.pictureDu ? declaration.pictureDu : 24);
        image->setPixmap(QIcon(declaration.picture).pixmap(side, side));
        page->addWidget(image, row, 1, Qt::AlignRight | Qt::AlignTop);
    }
    // The body moves down a row only when something was put on the top row, so a page with no
    // heading, guidance or picture starts its body at row 0.
    if (!top.isEmpty() || !declaration.picture.isEmpty())
        ++row;
    m_body = new QWidget(m_page);
    // The body spans both columns; column 0 takes the spare width so the picture column keeps its
    // own, and the body's row takes the spare height.
    page->addWidget(m_body, row, 0, 1, 2);
    page->setColumnStretch(0, 1);
    page->setRowStretch(row, 1);
    m_grid = new QGridLayout(m_body);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(dialogUnitsAcross(4));
    m_grid->setVerticalSpacing(dialogUnitsDown(1));
    form.sheet()->addTab(m_page, declaration.caption);
    if (!declaration.helpTopic.isEmpty())
        form.setPageHelpTopic(m_page, declaration.helpTopic);
}

// For controls a, b, c this sets a→b and b→c. A page with one control sets no order but hands it
// to the form as both ends; an empty page hands nothing.
PageBuilder::~PageBuilder() {
    for (qsizetype i = 1; i < m_order.size(); ++i)
        QWidget::setTabOrder(m_order[i - 1], m_order[i]);
    if (!m_order.isEmpty())
        m_form.addPageEnds(m_order.first(), m_order.last());
}

QWidget* PageBuilder::field(const PageField& declared) {
    // The binding is made on the body widget, and the form returns the widget that holds the
    // value.
    QWidget* control = m_form.bind(declared.bind(declared.prompt, m_body));
    // A width of 0 keeps the control's own size, and fixed has effect only together with a width.
    if (declared.widthDu) {
        control->setMinimumWidth(dialogUnitsAcross(declared.widthDu));
        if (declared.fixed)
            control->setMaximumWidth(dialogUnitsAcross(declared.widthDu));
    }
    if (!declared.tip.isEmpty())
        control->setToolTip(declared.tip);
    // An option group is placed whole; its options take Tab one by one.
    QWidget* placed = control;
    // Climbs to the ancestor that is a direct child of the body, such as an option group around a
    // radio button; a control made directly on the body is placed itself.
    while (placed->parentWidget() && placed->parentWidget() != m_body)
        placed = placed->parentWidget();
    const Cell& at = declared.at;
    m_grid->addWidget(placed, at.row, at.column, at.rowSpan, at.columnSpan, at.align);
    // Before puts the label one column left, so such a control needs column 1 or more: a control
    // at row 2, column 1 gets its label at row 2, column 0. Above puts it one row up, across the
    // control's columns.
    if (declared.promptAt != PromptPlace::None) {
        QLabel* label = makeText(declared.prompt, m_body,
                                 declared.boldPrompt ? TextStyle::Bold : TextStyle::Plain);
        // The buddy lets the label's mnemonic move focus to the control.
        label->setBuddy(control);
        if (declared.promptAt == PromptPlace::Before)
            m_grid->addWidget(label, at.row, at.column - 1);
        else
            m_grid->addWidget(label, at.row - 1, at.column, 1, at.columnSpan);
    }
    if (placed != control) {
        // Only radio buttons that are direct children of the placed group join the tab order, in
        // child order; the group itself does not.
        for (QObject* o : placed->children())
            if (auto* option = qobject_cast<QRadioButton*>(o))
                m_order << option;
    } else {
        m_order << control;
    }
    return control;
}

QWidget* PageBuilder::place(QWidget* widget, const Cell& at, bool control) {
    m_grid->addWidget(widget, at.row, at.column, at.rowSpan, at.columnSpan, at.align);
    // A widget placed with control false is laid out but never takes Tab.
    if (control)
        m_order << widget;
    return widget;
}

QLabel* PageBuilder::text(const QString& text, const Cell& at, TextStyle style) {
    QLabel* label = makeText(text, m_body, style);
    m_grid->addWidget(label, at.row, at.column, at.rowSpan, at.columnSpan, at.align);
    return label;
}

void PageBuilder::order(const QList<QWidget*>& controls) {
    // This replaces the whole list, including controls that field() already added; controls placed
    // afterwards are appended after it.
    m_order = controls;
}

} // namespace kelvora::ui
