#ifndef TEXTAUDIT_H
#define TEXTAUDIT_H

// Looks at every text a window shows and reports, naming the widget and the text, where the text is
// wider (or, wrapped, taller) than the room its widget gives it, where a placeholder is drawn in the
// colour of real text, and where a shown text does not come from the interface language's
// translations (a source key shown as it stands, or Chinese text that the language's catalogue does
// not hold).

#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QVector>

#include <functional>
#include <QSet>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPainter;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QWidget;

class TextAudit
{
public:
    // Reads the catalogues under `languagesDir` ("nalo_<language>.ts"); `language` is the one shown.
    TextAudit(const QString &languagesDir, const QString &language);

    QString language() const { return m_language; }
    // False (with the reason in error()) when a catalogue cannot be read.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Texts that are data (patient names from the service, sample values) and may be in any script.
    void addData(const QStringList &texts);

    // Every visible widget of `window` (the window included); one line per fault. A top-level
    // window's title must name the program or its page.
    QStringList checkWindow(QWidget *window, bool topLevel = true);

    // One delegate-painted text drawn in `room` with `font`, single line (flags as for drawText).
    QStringList checkCell(const QString &where, const QString &text, const QFont &font, const QRect &room);

    // Only whether `text` comes from the translations (or is data).
    QStringList checkTranslated(const QString &where, const QString &text) const;

private:
    QStringList checkLabel(const QString &where, QLabel *label);
    QStringList checkButton(const QString &where, QAbstractButton *button);
    QStringList checkCombo(const QString &where, QComboBox *box);
    QStringList checkLineEdit(const QString &where, QLineEdit *edit);
    QStringList checkTextEdit(const QString &where, QTextEdit *edit);
    QStringList checkGroupBox(const QString &where, QGroupBox *group);

    QString m_language;
    QString m_error;
    QSet<QString> m_translations;          // what the shown language's catalogue gives
    QHash<QString, QString> m_keys;        // source key -> its translation, where the two differ
    QSet<QString> m_data;                  // whole texts that are data
    QStringList m_chineseTexts;            // translations and data holding Chinese, longest first
};

// One run of glyphs as a painter drew it: its text and the area its advance covers (painter
// coordinates). A text drawn in a font with fallbacks comes as several runs.
struct DrawnText
{
    QString text;
    QRectF extent;
};

// Runs `paint` on a painter that draws nothing and gives back every text it drew, as drawn.
QList<DrawnText> drawnTexts(const std::function<void(QPainter *)> &paint, const QSize &size);

// Every drawn run must lie inside the cell of `cells` that holds its middle: one that reaches out of
// it is drawn over its neighbour (or cut off). One line per fault.
QStringList checkDrawnInCells(const QString &where, const QList<DrawnText> &drawn, const QVector<QRect> &cells);

// A readable name of a widget: its chain of object names (or class names) up to its window.
QString widgetPath(const QWidget *widget);

#endif // TEXTAUDIT_H
