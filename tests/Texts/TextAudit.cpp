/*
 * Checks the texts a Qt interface shows, both against one language's Qt Linguist .ts file and
 * against the room each widget gives them. The constructor reads the file into the known
 * translations (together with the fixed pieces around %n markers), a map from source texts to
 * their translations and a list of Chinese pieces, longest first. addData adds texts from the
 * program's data that may be shown as they stand. checkWindow walks a window's visible widgets and
 * hands each to a check for its type; every check starts with checkTranslated and returns fault
 * lines that fault formats. drawnTexts records, with no drawing, the text runs a paint function
 * draws, and checkDrawnInCells checks that each run stays within its column.
 */
#include "TextAudit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtMath>

#include <algorithm>

namespace {

// The widgets keep their style options protected; these open them for measuring.
struct OpenPushButton : QPushButton
{
    using QPushButton::initStyleOption;
};
// Each Open type is only cast to, never built, to call the protected initStyleOption on an
// existing widget.
struct OpenCheckBox : QCheckBox
{
    using QCheckBox::initStyleOption;
};
struct OpenRadioButton : QRadioButton
{
    using QRadioButton::initStyleOption;
};
struct OpenComboBox : QComboBox
{
    using QComboBox::initStyleOption;
};
struct OpenLineEdit : QLineEdit
{
    using QLineEdit::initStyleOption;
};
struct OpenGroupBox : QGroupBox
{
    using QGroupBox::initStyleOption;
};

// Chinese characters (ideographs); punctuation is looked at separately.
const QRegularExpression &ideograph()
{
    // The CJK Unified Ideographs block and its Extension A.
    static const QRegularExpression re(QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}]"));
    return re;
}

const QRegularExpression &wideMark()
{
    // CJK Symbols and Punctuation, and the Halfwidth and Fullwidth Forms (full-width comma, colon,
    // brackets).
    static const QRegularExpression re(QStringLiteral("[\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));
    return re;
}

// A button's text as drawn: "&&" shows one ampersand, a single one marks the mnemonic.
QString withoutMnemonic(QString text)
{
    // Example: "Save && &Quit" becomes "Save \x1 &Quit", then "Save \x1 Quit", then "Save & Quit";
    // 0x1 holds the ampersands meant to show while single ones are removed.
    text.replace(QStringLiteral("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

int widest(const QFontMetrics &metrics, const QString &text)
{
    // The widest of the text's lines; 0 for an empty text.
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

QString fault(const QString &where, const QString &text, const QString &why)
{
    // E.g. Dialog/okButton (QPushButton) "OK": needs 80 px, has 60 px.
    return QStringLiteral("%1 \"%2\": %3").arg(where, text, why);
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(const QColor &c)
{
    // Each sRGB channel, from 0 to 1, is made linear before the channels are weighted.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Ranges from 1 for equal colours up to 21 for black on white; checkWindow reports a button
    // below 1.5.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The mean colour of an area: near enough to the background behind a widget's text, which covers
// most of it.
QColor meanColour(const QImage &image, const QRect &area)
{
    // Clipped to the image; with nothing left the loops do not run, n is 1 and the result is
    // black.
    const QRect inside = area & image.rect();
    double r = 0, g = 0, b = 0;
    const double n = qMax(1, inside.width() * inside.height());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    }
    // Each mean is cut to an int.
    return QColor(int(r / n), int(g / n), int(b / n));
}

QString tooWide(int need, int room)
{
    return QStringLiteral("needs %1 px, has %2 px").arg(need).arg(room);
}

} // namespace

// Object names, or the class name where none is set, from the window down to the widget, then the
// widget's class in brackets, e.g. "Dialog/QFrame/okButton (QPushButton)".
QString widgetPath(const QWidget *widget)
{
    QStringList parts;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        parts.prepend(name);
        if (w->isWindow())
            break;
    }
    return QStringLiteral("%1 (%2)").arg(parts.join(QLatin1Char('/')), QString::fromLatin1(widget->metaObject()->className()));
}

// When the file cannot be opened or parsed the reason stays in m_error; the sets keep whatever was
// read before the error.
TextAudit::TextAudit(const QString &languagesDir, const QString &language) : m_language(language)
{
    QFile file(languagesDir + QStringLiteral("/nalo_") + language + QStringLiteral(".ts"));
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open %1").arg(file.fileName());
        return;
    }
    QXmlStreamReader xml(&file);
    QString source;
    // The last source read is kept for the translation that follows it in the same message.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Translations marked with any type (unfinished, vanished, obsolete) and empty ones
            // are skipped.
            if (!type.isEmpty() || translation.isEmpty())
                continue;
            // Texts filled in by the program: the fixed parts around each marker count.
            for (const QString &piece : translation.split(QRegularExpression(QStringLiteral("%\\d+")))) {
                const QString trimmed = piece.trimmed();
                if (!trimmed.isEmpty())
                    m_translations.insert(trimmed);
                // Chinese pieces are kept untrimmed, to be cut out of shown texts in
                // checkTranslated.
                if (ideograph().match(piece).hasMatch() || wideMark().match(piece).hasMatch())
                    m_chineseTexts << piece;
            }
            m_translations.insert(translation);
            // Only a source that differs from its translation and has no marker can be recognised
            // as a key shown untranslated.
            if (translation != source && !source.contains(QLatin1Char('%')))
                m_keys.insert(source, translation);
        }
    }
    if (xml.hasError())
        m_error = QStringLiteral("%1: %2").arg(file.fileName(), xml.errorString());
    // With no texts this only sorts the Chinese pieces and removes their duplicates.
    addData({});
}

void TextAudit::addData(const QStringList &texts)
{
    // Any non-empty data text joins the pieces to cut out, whether or not it is Chinese; every one
    // also becomes a text that passes as it stands.
    for (const QString &text : texts) {
        if (!text.isEmpty())
            m_chineseTexts << text;
        m_data.insert(text);
    }
    // Longest first, so a longer known text is cut out whole before a shorter one inside it could
    // split it.
    std::sort(m_chineseTexts.begin(), m_chineseTexts.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    m_chineseTexts.removeDuplicates();
}

QStringList TextAudit::checkTranslated(const QString &where, const QString &shown) const
{
    QStringList faults;
    const QString text = shown.trimmed();
    // An empty text, or one from the data, passes without further checks.
    if (text.isEmpty() || m_data.contains(text))
        return faults;
    // A key shown as it stands: the translation was looked up in the wrong place or not at all.
    QString bare = text;
    // A label's trailing colon, ASCII or full-width, and the spaces after it are dropped: "Name："
    // also matches the key "Name".
    bare.remove(QRegularExpression(QStringLiteral("[:：]\\s*$")));
    for (const QString &candidate : {text, bare}) {
        // A text that is a key but also some message's translation is not reported.
        if (m_keys.contains(candidate) && !m_translations.contains(candidate)) {
            faults << fault(where, shown, QStringLiteral("a source text shown untranslated (should read \"%1\")")
                                              .arg(m_keys.value(candidate)));
            return faults;
        }
    }
    const bool hasIdeograph = ideograph().match(text).hasMatch();
    const bool hasWideMark = wideMark().match(text).hasMatch();
    if (!hasIdeograph && !hasWideMark)
        return faults;
    QString rest = text;
    // Each known Chinese text is replaced by a space; e.g. with "保存" known, "保存 report" leaves "
    // report" and passes.
    for (const QString &known : m_chineseTexts) {
        if (rest.contains(known))
            rest.replace(known, QStringLiteral(" "));
    }
    // Any ideograph left over was put together by the program from no message of the file.
    if (ideograph().match(rest).hasMatch()) {
        faults << fault(where, shown, QStringLiteral("Chinese text that nalo_%1.ts does not give").arg(m_language));
    } else if (m_language == QLatin1String("uk") && wideMark().match(rest).hasMatch()) {
        faults << fault(where, shown, QStringLiteral("Chinese punctuation in the English interface"));
    }
    return faults;
}

QStringList TextAudit::checkCell(const QString &where, const QString &text, const QFont &font, const QRect &room)
{
    QStringList faults = checkTranslated(where, text);
    // Only the width is checked; a many-line text is as wide as its widest line.
    const int need = widest(QFontMetrics(font), text);
    if (need > room.width())
        faults << fault(where, text, tooWide(need, room.width()));
    return faults;
}

QStringList TextAudit::checkLabel(const QString &where, QLabel *label)
{
    QStringList faults;
    const QString text = label->text();
    // Labels that show a picture or a movie are not read.
    if (text.isEmpty() || (label->pixmap() && !label->pixmap()->isNull()) || label->movie())
        return faults;
    const QFontMetrics metrics(label->font());
    // The margin is taken from each side of the contents rectangle, then the indent from its
    // width.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    // QLabel's rule: a negative indent on a framed label means half the width of an "x".
    if (indent < 0 && label->frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0)
        room.setWidth(room.width() - indent);
    // Rich text is laid out in a QTextDocument, whose plain text is what is checked for
    // translation.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        faults << checkTranslated(where, doc.toPlainText());
        // The ideal width is the document's width without wrapping.
        const int ideal = qCeil(doc.idealWidth());
        if (label->wordWrap()) {
            // Wrapped: laid out at the room's width, only the height can run over; one pixel more
            // is allowed.
            doc.setTextWidth(room.width());
            const int high = qCeil(doc.size().height());
            if (high > room.height() + 1)
                faults << fault(where, doc.toPlainText(), QStringLiteral("needs %1 px high, has %2 px").arg(high).arg(room.height()));
        } else if (ideal > room.width()) {
            faults << fault(where, doc.toPlainText(), tooWide(ideal, room.width()));
        }
        return faults;
    }
    faults << checkTranslated(where, text);
    // A text cut to fit its label must be readable whole somewhere.
    if (text.endsWith(QChar(0x2026)) && label->toolTip().isEmpty())
        faults << fault(where, text, QStringLiteral("cut without the whole text as tool tip"));
    if (label->wordWrap()) {
        // The tall rectangle leaves the height free, so the result gives the height the wrapped
        // text needs; its width exceeds the room only where one word does not fit.
        const QRect need = metrics.boundingRect(QRect(0, 0, room.width(), 100000), int(label->alignment()) | Qt::TextWordWrap, text);
        if (need.width() > room.width())
            faults << fault(where, text, tooWide(need.width(), room.width()));
        else if (need.height() > room.height() + 1)
            faults << fault(where, text, QStringLiteral("needs %1 px high, has %2 px").arg(need.height()).arg(room.height()));
    } else {
        const int need = widest(metrics, text);
        if (need > room.width())
            faults << fault(where, text, tooWide(need, room.width()));
    }
    return faults;
}

QStringList TextAudit::checkButton(const QString &where, QAbstractButton *button)
{
    QStringList faults;
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return faults;
    faults << checkTranslated(where, text);
    // An icon takes its width plus a gap of 4 px: a 16 px icon adds 20.
    const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int need = widest(button->fontMetrics(), text) + iconRoom;
    // The whole button unless the style gives a contents rectangle for a push button, check box or
    // radio button; a tool button that shows only its icon has no text to check.
    QRect room = button->rect();
    if (auto *push = qobject_cast<QPushButton *>(button)) {
        QStyleOptionButton option;
        static_cast<OpenPushButton *>(push)->initStyleOption(&option);
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    } else if (auto *check = qobject_cast<QCheckBox *>(button)) {
        QStyleOptionButton option;
        static_cast<OpenCheckBox *>(check)->initStyleOption(&option);
        room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    } else if (auto *radio = qobject_cast<QRadioButton *>(button)) {
        QStyleOptionButton option;
        static_cast<OpenRadioButton *>(radio)->initStyleOption(&option);
        room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    } else if (auto *tool = qobject_cast<QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return faults;
    }
    if (need > room.width())
        faults << fault(where, text, tooWide(need, room.width()));
    return faults;
}

QStringList TextAudit::checkCombo(const QString &where, QComboBox *box)
{
    QStringList faults;
    // Only the shown text of a combo box that cannot be typed in is measured, against its edit
    // field less 2 px.
    if (!box->isEditable() && !box->currentText().isEmpty()) {
        QStyleOptionComboBox option;
        static_cast<OpenComboBox *>(box)->initStyleOption(&option);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const int iconRoom = box->itemIcon(box->currentIndex()).isNull() ? 0 : box->iconSize().width() + 4;
        const int need = box->fontMetrics().horizontalAdvance(box->currentText()) + iconRoom;
        faults << checkTranslated(where, box->currentText());
        if (need > field.width() - 2)
            faults << fault(where, box->currentText(), tooWide(need, field.width() - 2));
    }
    if (box->count() == 0)
        return faults;
    // The list as it opens: each entry in the room its row gives.
    box->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView *view = box->view();
    // Twice the focus frame's margin plus one, taken off each row's width.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int i = 0; i < box->count(); ++i) {
        const QString item = box->itemText(i);
        if (item.isEmpty())
            continue;
        const QString itemWhere = QStringLiteral("%1 entry %2").arg(where).arg(i);
        faults << checkTranslated(itemWhere, item);
        const QRect row = view->visualRect(box->model()->index(i, box->modelColumn(), box->rootModelIndex()));
        const int iconRoom = box->itemIcon(i).isNull() ? 0 : box->iconSize().width() + 4;
        const int need = view->fontMetrics().horizontalAdvance(item) + iconRoom;
        // Rows with no valid rectangle are checked only for translation.
        if (row.isValid() && need > row.width() - margin)
            faults << fault(itemWhere, item, tooWide(need, row.width() - margin));
    }
    // A list of its own (check boxes in the rows) is read like any window.
    if (view->window() != box->window())
        faults << checkWindow(view->window(), false);
    // Closed again so the window is left as it was found.
    box->hidePopup();
    QCoreApplication::processEvents();
    return faults;
}

QStringList TextAudit::checkLineEdit(const QString &where, QLineEdit *edit)
{
    QStringList faults;
    QStyleOptionFrame option;
    static_cast<OpenLineEdit *>(edit)->initStyleOption(&option);
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // The text margins and 2 px at each side are taken off the contents rectangle.
    room = room.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
    // Buttons laid over the field take their part of it.
    for (QWidget *child : edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A visible direct child over the field cuts the room from the side its centre lies on.
        if (!child->isVisible() || !child->geometry().intersects(room))
            continue;
        if (child->geometry().center().x() > room.center().x())
            room.setRight(qMin(room.right(), child->geometry().left() - 1));
        else
            room.setLeft(qMax(room.left(), child->geometry().right() + 1));
    }
    const QString placeholder = edit->placeholderText();
    if (!placeholder.isEmpty()) {
        faults << checkTranslated(where + QStringLiteral(" placeholder"), placeholder);
        const int need = edit->fontMetrics().horizontalAdvance(placeholder);
        if (need > room.width())
            faults << fault(where + QStringLiteral(" placeholder"), placeholder, tooWide(need, room.width()));
        // The placeholder must be told apart from typed text.
        if (edit->palette().color(QPalette::PlaceholderText) == edit->palette().color(QPalette::Text))
            faults << fault(where + QStringLiteral(" placeholder"), placeholder,
                            QStringLiteral("drawn in the colour of real text"));
    }
    // A text the program puts into a field the user does not type in must show whole.
    if (edit->isReadOnly() && !edit->text().isEmpty()) {
        faults << checkTranslated(where, edit->text());
        // The width is measured on the displayed text, as the field draws it.
        const int need = edit->fontMetrics().horizontalAdvance(edit->displayText());
        if (need > room.width())
            faults << fault(where, edit->text(), tooWide(need, room.width()));
    }
    return faults;
}

QStringList TextAudit::checkGroupBox(const QString &where, QGroupBox *group)
{
    QStringList faults;
    const QString title = withoutMnemonic(group->title());
    if (title.isEmpty())
        return faults;
    faults << checkTranslated(where, title);
    QStyleOptionGroupBox option;
    static_cast<OpenGroupBox *>(group)->initStyleOption(&option);
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int need = group->fontMetrics().horizontalAdvance(title);
    // The style sizes the title's rectangle to the title itself: the room runs from its start to the
    // box's right edge.
    const int room = group->width() - qMax(0, label.left());
    if (need > room)
        faults << fault(where, title, tooWide(need, room));
    return faults;
}

QStringList TextAudit::checkTextEdit(const QString &where, QTextEdit *edit)
{
    QStringList faults;
    const QString placeholder = edit->placeholderText();
    if (placeholder.isEmpty())
        return faults;
    const QString at = where + QStringLiteral(" placeholder");
    faults << checkTranslated(at, placeholder);
    // The document's margin is taken from each side of the viewport.
    const int m = qRound(edit->document()->documentMargin());
    const QRect room = edit->viewport()->rect().adjusted(m, m, -m, -m);
    // The placeholder is wrapped at the room's width; a fault if it then needs more height or
    // width.
    const QRect need = edit->fontMetrics().boundingRect(room, Qt::AlignTop | Qt::TextWordWrap, placeholder);
    if (need.height() > room.height() || need.width() > room.width())
        faults << fault(at, placeholder, QStringLiteral("needs %1x%2 px, has %3x%4 px")
                                            .arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height()));
    if (edit->palette().color(QPalette::PlaceholderText) == edit->palette().color(QPalette::Text))
        faults << fault(at, placeholder, QStringLiteral("drawn in the colour of real text"));
    return faults;
}

QStringList TextAudit::checkWindow(QWidget *window, bool topLevel)
{
    QStringList faults;
    // Every descendant, with the window itself first.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    // One picture of the whole window serves every contrast check; the device pixel ratio maps
    // widget points to its pixels, e.g. at ratio 2 a widget at (10,5) of 40x20 covers (20,10) to
    // 80x40.
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    for (QWidget *w : qAsConst(widgets)) {
        // Hidden or empty widgets are not read.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        // Only what lies inside its window is shown; a widget scrolled out of sight is not read.
        if (w != window && w->window() != window)
            continue;
        const QString where = widgetPath(w);
        if (auto *label = qobject_cast<QLabel *>(w))
            faults << checkLabel(where, label);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            faults << checkButton(where, button);
        // A text must stand out from what lies behind it (a white text on a near-white button).
        auto *textButton = qobject_cast<QAbstractButton *>(w);
        // Only enabled buttons showing text; the mean colour of the button's area stands for what
        // lies behind the text.
        if (textButton && w->isEnabled() && !withoutMnemonic(textButton->text()).isEmpty()) {
            const QRect area(QPointF(w->mapTo(window, QPoint(0, 0)) * ratio).toPoint(), w->size() * ratio);
            const QColor text = w->palette().color(w->foregroundRole());
            const QColor behind = meanColour(shot, area);
            if (contrast(text, behind) < 1.5)
                faults << fault(where, textButton->text(), QStringLiteral("%1 text on %2 can hardly be read")
                                                               .arg(text.name(), behind.name()));
        }
        else if (auto *box = qobject_cast<QComboBox *>(w))
            faults << checkCombo(where, box);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            faults << checkLineEdit(where, edit);
        else if (auto *text = qobject_cast<QTextEdit *>(w))
            faults << checkTextEdit(where, text);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            faults << checkGroupBox(where, group);
    }
    const QString title = window->windowTitle();
    // A pop-up is never listed by the window system.
    topLevel = topLevel && window->windowType() != Qt::Popup;
    // Only a top-level window that is not a pop-up needs a title; an empty one, or "Form", is
    // reported, any other is checked for translation.
    if (topLevel && (title.isEmpty() || title == QLatin1String("Form")))
        faults << fault(widgetPath(window), title, QStringLiteral("a window without the program's or its page's name"));
    else if (topLevel)
        faults << checkTranslated(widgetPath(window) + QStringLiteral(" title"), title);
    // The same fault found more than once is reported once.
    faults.removeDuplicates();
    return faults;
}

namespace {

// A paint engine that keeps the texts drawn with it and draws nothing.
class RecordingEngine : public QPaintEngine
{
public:
    // All features claimed, so QPainter hands text to drawTextItem instead of emulating it with
    // other calls.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    // The run's box runs from ascent above the baseline to descent below it: at (10,20) with
    // ascent 12, descent 3 and width 50 it is (10,8) 50x15.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const qreal ascent = item.ascent();
        drawn << DrawnText{item.text(), QRectF(p.x(), p.y() - ascent, item.width(), ascent + item.descent())};
    }
    Type type() const override { return QPaintEngine::User; }

    QList<DrawnText> drawn;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size) : m_size(size) {}
    // const, yet returns the mutable engine, since QPainter asks the device for its engine.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> drawn() const { return m_engine.drawn; }

protected:
    // Width and height are the size given; millimetres follow from the screen's logical DPI, or 96
    // without a screen: 960 px at 96 DPI is 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        const int dpi = QGuiApplication::primaryScreen() ? qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()) : 96;
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * dpi);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

} // namespace

QList<DrawnText> drawnTexts(const std::function<void(QPainter *)> &paint, const QSize &size)
{
    // The device and its engine live only in this call; the recorded runs are returned as a list.
    RecordingDevice device(size);
    QPainter painter(&device);
    paint(&painter);
    // Ended before reading, so every run drawn is recorded.
    painter.end();
    return device.drawn();
}

QStringList checkDrawnInCells(const QString &where, const QList<DrawnText> &drawn, const QVector<QRect> &cells)
{
    QStringList faults;
    for (const DrawnText &run : drawn) {
        if (run.text.trimmed().isEmpty())
            continue;
        // A run belongs to the first column whose span holds its middle; right() is one less than
        // the edge, so a column at 0 with width 100 takes middles from 0 to 100.
        const qreal middle = run.extent.center().x();
        int cell = -1;
        for (int i = 0; i < cells.size() && cell < 0; ++i)
            if (middle >= cells.at(i).left() && middle <= cells.at(i).right() + 1)
                cell = i;
        if (cell < 0) {
            faults << fault(where, run.text, QStringLiteral("drawn outside every column"));
            continue;
        }
        const QRect room = cells.at(cell);
        // Half a pixel of anti-aliasing either side is not an overrun.
        if (run.extent.left() < room.left() - 0.5 || run.extent.right() > room.right() + 1.5)
            faults << fault(QStringLiteral("%1 column %2").arg(where).arg(cell), run.text,
                            QStringLiteral("drawn from x %1 to %2 over a column from %3 to %4")
                                .arg(run.extent.left(), 0, 'f', 1)
                                .arg(run.extent.right(), 0, 'f', 1)
                                .arg(room.left())
                                .arg(room.right() + 1));
    }
    return faults;
}
