#ifndef ACCOUNTLISTVIEW_H
#define ACCOUNTLISTVIEW_H

#include <QListView>
#include <QStyledItemDelegate>

class QStandardItemModel;

// Paints one remembered account per row: an account icon, the name, and, on the highlighted row,
// a delete icon whose rectangle it stores in the item so that the list can hit-test clicks.
class AccountItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AccountItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The popup list of remembered accounts under the login dialog's account box. A click on a row's
// delete icon removes the row and tells the dialog which account went.
class AccountListView : public QListView
{
    Q_OBJECT
public:
    // Item data roles: the account name, and the delete icon's rectangle in view coordinates
    // (a null rectangle while the row is not highlighted).
    static constexpr int AccountRole = Qt::UserRole + 49;
    static constexpr int DeleteRectRole = Qt::UserRole + 74;
    // At most this many rows are visible at once.
    static constexpr int MaxVisibleRows = 10;

    explicit AccountListView(QWidget *parent = nullptr);
    ~AccountListView() override;

    void addItem(const QString &account);
    void clearItems();
    int rowCount() const;
    QStandardItemModel *itemModel() const;

signals:
    void signal_deleteItem(QString account);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updateFixedHeight();

    QStandardItemModel *m_model;
    AccountItemDelegate *m_delegate;
};

#endif // ACCOUNTLISTVIEW_H
