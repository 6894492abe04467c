#ifndef SEARCHLINEEDIT_H
#define SEARCHLINEEDIT_H

#include <QWidget>

namespace Ui {
class SearchLineEdit;
}

// A search box: a magnifier, a text field and a clear button shown only while there is text.
class SearchLineEdit : public QWidget
{
    Q_OBJECT

public:
    explicit SearchLineEdit(QWidget *parent = nullptr);
    ~SearchLineEdit() override;

    QString text() const;
    void setText(const QString &text);

signals:
    void signal_textChanged(const QString &text);

public slots:
    void slot_textChanged(QString text);
    void slot_deleteBtnClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::SearchLineEdit *ui;
};

#endif // SEARCHLINEEDIT_H
