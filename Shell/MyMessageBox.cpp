#include "Shell/MyMessageBox.h"

#include "CommonFun/ScreenScaling.h"
#include "Platform/Platform.h"
#include "Shell/PopupForm.h"
#include "Shell/ScreenPlacement.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace Ui {

// The box's form, built the way a designer form would be: object names matter to the style sheets
// and to scaleWidget(), which only descends into named children.
class MyMessageBox
{
public:
    QVBoxLayout *verticalLayout;
    QWidget *backWidget;
    QVBoxLayout *verticalLayout_2;
    QWidget *titleWidget;
    QHBoxLayout *horizontalLayout;
    QLabel *lbTitle;
    QPushButton *btnClose;
    QWidget *contentWidget;
    QHBoxLayout *horizontalLayout_2;
    QLabel *tips_icon;
    QLabel *content;
    QWidget *operateWidget;
    QHBoxLayout *horizontalLayout_4;
    QWidget *widget;
    QHBoxLayout *horizontalLayout_3;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void setupUi(QDialog *box)
    {
        if (box->objectName().isEmpty())
            box->setObjectName(QStringLiteral("MyMessageBox"));
        box->resize(360, 181);
        box->setMinimumSize(360, 180);
        box->setMaximumSize(360, 181);

        const PopupForm::Frame frame =
            PopupForm::frame(box, QStringLiteral("verticalLayout"), QStringLiteral("verticalLayout_2"));
        verticalLayout = frame.outer;
        backWidget = frame.back;
        backWidget->setFixedSize(360, 180);
        verticalLayout_2 = frame.inner;
        verticalLayout_2->setSpacing(6);
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);

        horizontalLayout = PopupForm::titleBar(backWidget, QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        titleWidget = horizontalLayout->parentWidget();
        titleWidget->setFixedWidth(360);
        lbTitle = new QLabel(titleWidget);
        lbTitle->setObjectName(QStringLiteral("lbTitle"));
        lbTitle->setTextFormat(Qt::PlainText);
        lbTitle->setMinimumHeight(30);
        lbTitle->setMaximumHeight(30);
        horizontalLayout->addWidget(lbTitle);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnClose = PopupForm::addTitleButton(horizontalLayout, QStringLiteral("btnClose"));
        btnClose->setCursor(Qt::PointingHandCursor);
        btnClose->setAutoDefault(false);
        verticalLayout_2->addWidget(titleWidget);

        contentWidget = new QWidget(backWidget);
        contentWidget->setObjectName(QStringLiteral("contentWidget"));
        contentWidget->setMinimumHeight(80);
        contentWidget->setMaximumHeight(80);
        horizontalLayout_2 = new QHBoxLayout(contentWidget);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(6);
        horizontalLayout_2->setContentsMargins(12, 0, 12, 0);
        horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        tips_icon = new QLabel(contentWidget);
        tips_icon->setObjectName(QStringLiteral("tips_icon"));
        tips_icon->setFixedSize(24, 24);
        QFont iconFont = tips_icon->font();
        iconFont.setPointSize(9);
        tips_icon->setFont(iconFont);
        horizontalLayout_2->addWidget(tips_icon);
        content = new QLabel(contentWidget);
        content->setObjectName(QStringLiteral("content"));
        // Messages carry names and texts typed by users or sent by the service: never markup.
        content->setTextFormat(Qt::PlainText);
        content->setMinimumHeight(30);
        horizontalLayout_2->addWidget(content);
        horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_2->addWidget(contentWidget);

        operateWidget = new QWidget(backWidget);
        operateWidget->setObjectName(QStringLiteral("operateWidget"));
        operateWidget->setMinimumHeight(45);
        operateWidget->setMaximumHeight(45);
        horizontalLayout_4 = new QHBoxLayout(operateWidget);
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setSpacing(0);
        horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        widget = new QWidget(operateWidget);
        widget->setObjectName(QStringLiteral("widget"));
        horizontalLayout_3 = new QHBoxLayout(widget);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(70);
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        btnOk = new QPushButton(widget);
        btnOk->setObjectName(QStringLiteral("btnOk"));
        btnOk->setFixedSize(80, 30);
        btnOk->setCursor(Qt::PointingHandCursor);
        btnOk->setDefault(true);
        horizontalLayout_3->addWidget(btnOk);
        btnCancel = new QPushButton(widget);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnCancel->setFixedSize(80, 30);
        btnCancel->setCursor(Qt::PointingHandCursor);
        horizontalLayout_3->addWidget(btnCancel);
        horizontalLayout_4->addWidget(widget);
        horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_2->addWidget(operateWidget);

        box->setWindowTitle(QObject::tr("Orindel"));
        lbTitle->setText(QStringLiteral("TextLabel"));
        content->setText(QStringLiteral("TextLabel"));
        tips_icon->setText(QString());
    }
};

} // namespace Ui

namespace {

MyMessageBox::AnswerHook &hookSlot()
{
    static MyMessageBox::AnswerHook hook;
    return hook;
}

QString iconPath(int type)
{
    switch (type) {
    case MyMessageBox::Information:
        return QStringLiteral("Resources/Images/Login/image/information.png");
    case MyMessageBox::Warning:
        return QStringLiteral("Resources/Images/Login/image/warnning.png");
    case MyMessageBox::Question:
        return QStringLiteral("Resources/Images/Login/image/question.png");
    case MyMessageBox::Success:
        return QStringLiteral("Resources/Images/Login/image/success.png");
    default:
        return QString();
    }
}

// While a box waits, keeps the windows that own it from being deleted by a deferred delete: such a
// deletion would take the box (and, for a box on the stack, its second deletion) along in the middle
// of its own loop. The held deletion ends the box's question as Cancel and is asked for again once
// the box has returned, so it happens when control is back in the event loop that asked for it.
class DeletionHold : public QObject
{
public:
    explicit DeletionHold(MyMessageBox *box) : m_box(box)
    {
        for (QObject *owner = box->parent(); owner; owner = owner->parent()) {
            owner->installEventFilter(this);
            m_owners.append(owner);
        }
        holds().append(this);
    }

    ~DeletionHold() override
    {
        holds().removeAll(this);
        for (const QPointer<QObject> &owner : qAsConst(m_owners))
            if (owner)
                owner->removeEventFilter(this);
        for (const QPointer<QObject> &owner : qAsConst(m_held))
            if (owner)
                deleteOwnerLater(owner);
    }

    // The innermost waiting box that an owner's deletion must wait for, if any.
    static DeletionHold *holding(QObject *owner)
    {
        for (int i = holds().size() - 1; i >= 0; --i)
            for (const QPointer<QObject> &watched : qAsConst(holds().at(i)->m_owners))
                if (watched == owner)
                    return holds().at(i);
        return nullptr;
    }

    void hold(QObject *owner)
    {
        qDebug() << "a window that owns a waiting message box is kept until the box has returned";
        m_held.append(owner);
        if (m_box)
            m_box->close();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        hold(watched);
        return true;
    }

private:
    static QList<DeletionHold *> &holds()
    {
        static QList<DeletionHold *> list;
        return list;
    }

    // The owner's own deleteLater() cannot be asked for twice (Qt drops the second request while the
    // object has other events queued), so a new object carries it: its deferred deletion comes in the
    // same event loop as the owner's would have, and takes the owner along, unless a box of the owner
    // waits by then.
    class Reaper : public QObject
    {
    public:
        explicit Reaper(QObject *owner) : m_owner(owner) {}
        ~Reaper() override
        {
            if (!m_owner)
                return;
            if (DeletionHold *hold = holding(m_owner))
                hold->hold(m_owner);
            else
                delete m_owner.data();
        }

    private:
        QPointer<QObject> m_owner;
    };

    static void deleteOwnerLater(QObject *owner) { (new Reaper(owner))->deleteLater(); }

    QPointer<MyMessageBox> m_box;
    QList<QPointer<QObject>> m_owners;
    QList<QPointer<QObject>> m_held;
};

} // namespace

void MyMessageBox::setAnswerHook(AnswerHook hook)
{
    hookSlot() = std::move(hook);
}

MyMessageBox::AnswerHook MyMessageBox::answerHook()
{
    return hookSlot();
}

MyMessageBox::MyMessageBox(QWidget *parent)
    : FramelessDialog(parent), ui(new Ui::MyMessageBox)
{
    setWindowModality(Qt::ApplicationModal);
    ui->setupUi(this);

    connect(ui->btnOk, &QPushButton::clicked, this, &MyMessageBox::solt_onOkClicked);
    connect(ui->btnClose, &QPushButton::clicked, this, &MyMessageBox::solt_onCloseClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &MyMessageBox::slot_onCancelClicked);

    setStyleSheet(QStringLiteral("QDialog#MyMessageBox{background-color:#ffffff;}"));
    ui->backWidget->setStyleSheet(
        QStringLiteral("QWidget#backWidget{background-color:#ffffff;border:1px solid #999999;}"));
    ui->titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-color:#6dbcee;}"));
    ui->lbTitle->setStyleSheet(
        QStringLiteral("QLabel#lbTitle{font: 14px 'Microsoft Yahei';color:#ffffff;}"));
    ui->content->setStyleSheet(
        QStringLiteral("QLabel#content{font: 12px 'Microsoft Yahei';color:#333333;}"));
    ui->btnOk->setStyleSheet(QStringLiteral(
        "QPushButton#btnOk{font: 14px 'Microsoft YaHei';color:#ffffff;background-color:#009edf;"
        "border:none;border-radius:2px;}"
        "QPushButton#btnOk:hover{background-color:rgb(44, 137, 255);}"));
    ui->btnCancel->setStyleSheet(QStringLiteral(
        "QPushButton#btnCancel{font: 12px 'Microsoft YaHei';color:#666666;background-color:#ffffff;"
        "border:1px solid #999999;border-radius:2px;}"));
    PopupForm::setButtonImage(ui->btnClose, QStringLiteral("close"));

    retranslateTexts();
    scaleWidget(this);
}

MyMessageBox::~MyMessageBox()
{
    // A caller still waiting in showMessage() must get its answer even when the box goes away.
    endWait();
    delete ui;
}

int MyMessageBox::showMessage(const QString &title, const QString &text, int type)
{
    if (m_eventLoop) {
        // One box answers one question at a time; a second wait on the same box could never end.
        qDebug() << Q_FUNC_INFO << "the box is already waiting for an answer:" << text;
        return Cancel;
    }
    m_result = 0;
    ui->lbTitle->setText(title);
    ui->content->setText(text);
    m_type = type;
    setIcon(type);
    fitText();

    if (const AnswerHook &hook = hookSlot()) {
        const int answer = hook(*this);
        if (answer == Ok) {
            solt_onOkClicked();
            return m_result;
        }
        if (answer == Cancel) {
            slot_onCancelClicked();
            return m_result;
        }
    }

    // Window-modal needs a window to block; a box without a parent blocks the whole program and
    // stands in the middle of the screen.
    if (parentWidget()) {
        setWindowModality(Qt::WindowModal);
        // In the middle of the window it answers for, not wherever the window system puts it.
        move(centredPosition(parentWidget()->window()->frameGeometry(), size()));
    } else {
        setWindowModality(Qt::ApplicationModal);
        centreOnScreen();
    }
    show();
    raise();
    activateWindow();

    QPointer<MyMessageBox> alive(this);
    const DeletionHold hold(this);
    QEventLoop loop;
    m_eventLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return Cancel;
    m_eventLoop = nullptr;
    return m_result;
}

int MyMessageBox::inform(QWidget *owner, const QString &title, const QString &text, int type)
{
    return present(owner, title, text, type, false);
}

int MyMessageBox::ask(QWidget *owner, const QString &title, const QString &text, int type)
{
    return present(owner, title, text, type, true);
}

int MyMessageBox::present(QWidget *owner, const QString &title, const QString &text, int type, bool withCancel)
{
    QPointer<MyMessageBox> box = new MyMessageBox(owner);
    box->setCancelVisible(withCancel);
    const int answer = box->showMessage(title, text, type);
    // The box is gone already when its owner was deleted outright while it waited.
    delete box.data();
    return answer == Ok ? Ok : Cancel;
}

void MyMessageBox::setCancelVisible(bool visible)
{
    m_cancelVisible = visible;
    ui->btnCancel->setVisible(visible);
}

QString MyMessageBox::title() const
{
    return ui->lbTitle->text();
}

QString MyMessageBox::text() const
{
    return ui->content->text();
}

int MyMessageBox::messageType() const
{
    return m_type;
}

bool MyMessageBox::isCancelVisible() const
{
    return m_cancelVisible;
}

bool MyMessageBox::isWaiting() const
{
    return m_eventLoop != nullptr;
}

void MyMessageBox::closeEvent(QCloseEvent *event)
{
    endWait();
    event->accept();
}

void MyMessageBox::hideEvent(QHideEvent *event)
{
    // Escape (QDialog::reject) and hide() take the box away without a close event; the waiting caller
    // must still get its answer. A minimise by the window system is not an answer.
    if (!event->spontaneous())
        endWait();
    FramelessDialog::hideEvent(event);
}

void MyMessageBox::changeEvent(QEvent *event)
{
    FramelessDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
    else if (event->type() == QEvent::WindowStateChange && windowState() == Qt::WindowNoState)
        update();
}

void MyMessageBox::solt_onOkClicked()
{
    m_result = 1;
    emit signal_delete();
    close();
}

void MyMessageBox::solt_onCloseClicked()
{
    m_result = 0;
    close();
}

void MyMessageBox::slot_onCancelClicked()
{
    m_result = 0;
    close();
}

void MyMessageBox::setIcon(int type)
{
    const QString path = iconPath(type);
    if (path.isEmpty()) {
        // No icon for this type: an earlier box's icon or the form's placeholder must not show.
        ui->tips_icon->clear();
        ui->tips_icon->setVisible(false);
        return;
    }
    const QPixmap pixmap(path);
    ui->tips_icon->setPixmap(pixmap.scaled(ui->tips_icon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ui->tips_icon->setVisible(true);
}

void MyMessageBox::fitText()
{
    // The box has a fixed size: a message too long for one line wraps inside it instead of being cut
    // off (English texts especially); a short one stays on one line.
    QLabel *label = ui->content;
    label->ensurePolished();
    int room = scaleValue(360 - 2 * 12 - 12);
    if (!ui->tips_icon->isHidden())
        room -= ui->tips_icon->width() + ui->horizontalLayout_2->spacing();
    const bool wrap = label->fontMetrics().horizontalAdvance(label->text()) > room;
    label->setWordWrap(wrap);
    if (wrap) {
        label->setFixedWidth(room);
    } else {
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void MyMessageBox::retranslateTexts()
{
    ui->btnOk->setText(QObject::tr("sure"));
    ui->btnCancel->setText(QObject::tr("cancel"));
}

void MyMessageBox::endWait()
{
    if (m_eventLoop) {
        m_eventLoop->quit();
        m_eventLoop = nullptr;
    }
}

void MyMessageBox::centreOnScreen()
{
    if (QScreen *screen = Platform::screenUnderCursor())
        move(centredPosition(screen->availableGeometry(), size()));
}

QString MyMessageBox::openFailedText(const QString &filePath)
{
    const QFileInfo file(filePath);
    return QObject::tr("Could not open %1").arg(file.fileName()) + QLatin1Char('\n')
           + QObject::tr("Folder: %1").arg(QDir::toNativeSeparators(file.absolutePath()));
}
