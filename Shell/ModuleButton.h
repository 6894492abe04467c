#ifndef MODULEBUTTON_H
#define MODULEBUTTON_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Ui {
class ModuleButton;
}

// One of the main window's three module buttons: an icon above a text, on a background that marks
// the chosen module. A left click anywhere on it emits clicked() with its module key.
class ModuleButton : public QWidget
{
    Q_OBJECT
public:
    explicit ModuleButton(QWidget *parent = nullptr);
    ~ModuleButton() override;

    // Stores the module key ("dataManager", "reportManager" or "userManager") and shows its icon.
    void setModuleName(const QString &moduleName);
    QString moduleName() const { return m_moduleName; }
    void setText(const QString &text);
    QString text() const;
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }

    // The icon file of a module key; empty for any other key.
    static QString iconPath(const QString &moduleName);

signals:
    void clicked(const QString &moduleName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slot_clicked();

private:
    void setTextColor(const QString &color);

    Ui::ModuleButton *ui;
    bool m_checked = false;
    QString m_textStyle;
    QString m_moduleName;
};

#endif // MODULEBUTTON_H
