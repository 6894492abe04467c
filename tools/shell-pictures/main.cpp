// shell-pictures: renders the account pop-up, the quota page that could not be filled, the upgrade prompt with its failure box, the settings
// page, the close warning and the login dialog with its account list as PNG files, the way a screen without a compositor shows them.
//   QT_QPA_PLATFORM=offscreen shell-pictures <zh_CN|zh_TW|uk> <output folder>
// Run it from the program folder (build/bin), where Resources/ lies.

#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "LoginUI/AccountListView.h"
#include "LoginUI/LoginDialog.h"
#include "Platform/Platform.h"
#include "Shell/AccountInfoWidget.h"
#include "Shell/CUpgradeTipWidget.h"
#include "Shell/CloseWarnWidget.h"
#include "Shell/InfoWidget.h"
#include "Shell/MyMessageBox.h"
#include "Shell/SettingWidget.h"

#include "Shell/FontSubstitution.h"
#include "Shell/PlaceholderColour.h"

#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

QString g_out;

// The windows as a screen without translucency shows them: grey desktop, each window's shape
// (its mask, else its rectangle) filled black before its contents are drawn.
void saveScreen(const QString &name, const QList<QWidget *> &windows)
{
    QRect area;
    // Takes the union of every window's frame so that a message box beside its parent lands in the
    // same image, then pads it by 20 pixels on each side so grey desktop shows around the edges;
    // one window with frame (100,100) 300x200 gives an area at (80,80) of 340x240.
    for (QWidget *w : windows)
        area |= w->frameGeometry();
    area.adjust(-20, -20, 20, 20);
    QImage screen(area.size(), QImage::Format_RGB32);
    screen.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&screen);
    for (QWidget *w : windows) {
        // Position inside the image, relative to the padded area: a window at (100,100) in an area
        // starting at (80,80) is drawn at (20,20).
        const QPoint at = w->geometry().topLeft() - area.topLeft();
        // An empty mask means the window is a plain rectangle; filling the shape black before
        // drawing the grabbed pixels makes any translucent part come out black, as it does on a
        // screen without a compositor.
        const QRegion shape = w->mask().isEmpty() ? QRegion(w->rect()) : w->mask();
        // Save and restore keep one window's clip region from cutting into the next window drawn.
        painter.save();
        painter.setClipRegion(shape.translated(at));
        painter.fillRect(QRect(at, w->size()), Qt::black);
        painter.drawPixmap(at, w->grab());
        painter.restore();
    }
    // The painter has to end before the image is written, or the last drawing may be missing from
    // the file.
    painter.end();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    screen.save(path);
    // Each written path goes to standard output, so a caller can collect the pictures made.
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is built before the argument check because the font and placeholder
    // set-up below need it to exist.
    QApplication app(argc, argv);
    installFontSubstitutions();
    installPlaceholderColour();
    if (argc < 3) {
        std::fprintf(stderr, "usage: shell-pictures <zh_CN|zh_TW|uk> <output folder>\n");
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    // Made absolute and created with every missing parent folder, so the printed paths are full
    // and saving does not fail on a new folder.
    g_out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(g_out);
    // The documents location points into a temporary folder that QTemporaryDir deletes when main
    // returns, so anything written there, including the remembered accounts below, does not
    // outlast the run.
    QTemporaryDir documents;
    Platform::setDocumentsLocation(documents.path());
    QTranslator qt, own;
    // Both translation files are looked up relative to the working directory, which is why the
    // tool must be started from the program folder.
    qt.load(QStringLiteral("Resources/Languages/qt_") + language + QStringLiteral(".qm"));
    own.load(QStringLiteral("Resources/Languages/nalo_") + language + QStringLiteral(".qm"));
    app.installTranslator(&qt);
    app.installTranslator(&own);
    CommonFun::setCurrentLanguage(language);

    {
        // Each picture is made in its own block, so its widget is destroyed before the next one is
        // built; processEvents lets the shown window lay out and paint before it is grabbed.
        InfoWidget popup;
        popup.move(100, 100);
        // The slot is called directly with a query result, so the pop-up is filled without any
        // network reply.
        popup.slot_qureyAccountFinish({}, QStringLiteral("2030-01-31"));
        popup.show();
        app.processEvents();
        saveScreen(QStringLiteral("account-popup-") + language, {&popup});
    }
    {
        AccountInfoWidget quota;
        quota.move(100, 100);
        quota.showFailure();
        app.processEvents();
        saveScreen(QStringLiteral("quota-failed-") + language, {&quota});
    }
    {
        // A long data path is set before the settings page is built, so the picture shows how the
        // page lays out a path that long.
        CommonFun::setDataPath(QStringLiteral("/srv/clinic-north/sleep-department/recordings-archive/2026/VelmoraFiles"));
        SettingWidget settings;
        settings.move(100, 100);
        settings.show();
        app.processEvents();
        saveScreen(QStringLiteral("settings-") + language, {&settings});
    }
    {
        CloseWarnWidget warn;
        warn.setText(QObject::tr("isCloseApplication"));
        warn.move(100, 100);
        warn.show();
        app.processEvents();
        saveScreen(QStringLiteral("close-warning-") + language, {&warn});
    }
    {
        CUpgradeTipWidget prompt;
        prompt.move(200, 200);
        // The slot is reached through the meta-object by name, so the argument types must match
        // its declared signature; on a mismatch the call does nothing and the prompt stays
        // unfilled.
        QMetaObject::invokeMethod(&prompt, "slot_getLastAppVersion", Q_ARG(bool, true), Q_ARG(QString, QStringLiteral("2.01.9")),
                                  Q_ARG(QString, QStringLiteral("Setup")));
        prompt.show();
        app.processEvents();
        saveScreen(QStringLiteral("upgrade-prompt-") + language, {&prompt});
        MyMessageBox box(&prompt);
        box.setCancelVisible(false);
        // The timer is armed before showMessage so that, while the box is on screen, the prompt
        // and the box are captured together and the box is closed from the event loop.
        QTimer::singleShot(300, [&]() {
            saveScreen(QStringLiteral("upgrade-failed-") + language, {&prompt, &box});
            box.close();
        });
        box.showMessage(QObject::tr("notice"), QObject::tr("upgradeFailedTip"), MyMessageBox::Warning);
    }
    {
        // A name that looks like markup, quoted after the sentence; a typed date that is refused.
        const QList<QPair<QString, QString>> boxes{
            {QStringLiteral("confirm-delete-"),
             QObject::tr("Confirm deletion: %1").arg(QStringLiteral("O'Brien <i>x</i> & ünal"))},
            {QStringLiteral("date-refused-"),
             QObject::tr("\"%1\" is not a date that can be chosen. Type the date as yyyy-MM-dd.")
                 .arg(QStringLiteral("2026-02-30"))}};
        for (const auto &shown : boxes) {
            MyMessageBox box;
            // The name prefix decides everything about each box: "confirm-delete-" gets a Question
            // box with a cancel button under the deleteUser title, and "date-refused-" gets a
            // Warning with no cancel under the notice title.
            box.setCancelVisible(shown.first.startsWith(QLatin1String("confirm")));
            QTimer::singleShot(300, [&]() {
                saveScreen(shown.first + language, {&box});
                box.close();
            });
            box.showMessage(shown.first.startsWith(QLatin1String("confirm")) ? QObject::tr("deleteUser")
                                                                              : QObject::tr("notice"),
                            shown.second,
                            shown.first.startsWith(QLatin1String("confirm")) ? MyMessageBox::Question
                                                                             : MyMessageBox::Warning);
        }
    }
    {
        // Two remembered accounts, then a typed part of their names opens the list.
        for (const QString &name : {QStringLiteral("demo.clinic"), QStringLiteral("demo.parent")}) {
            // Each pass opens the user database, fills CurrentUser and saves that as one row, so
            // the setters have to come before saveUserInfo; after two passes, two accounts are
            // remembered.
            UsersInfoDB::initDataBase();
            CurrentUser::setAccount(name);
            CurrentUser::setAutoLogin(false);
            CurrentUser::setRememberPW(false);
            CurrentUser::setLoginTime(QStringLiteral("2026-03-01 08:00:00"));
            UsersInfoDB::saveUserInfo();
            UsersInfoDB::closeDataBase();
        }
        LoginDialog login;
        login.move(100, 100);
        login.show();
        app.processEvents();
        // The field is found by its object name "usrName", so this lookup depends on the dialog
        // keeping that name.
        auto *account = login.findChild<QLineEdit *>(QStringLiteral("usrName"));
        account->setText(QStringLiteral("demo"));
        // The account list may open as a separate window, so it is added to the capture only if
        // the dialog has one; quitting here is what ends app.exec below.
        QTimer::singleShot(400, [&]() {
            QList<QWidget *> windows{&login};
            if (auto *list = login.findChild<AccountListView *>())
                windows << list;
            saveScreen(QStringLiteral("account-list-") + language, windows);
            app.quit();
        });
        app.exec();
        UsersInfoDB::closeDataBase();
    }
    return 0;
}
