// page-shots: renders the recording page offscreen to PNG files in one language: empty, a page in
// every state, a search, paging bars for 1, 5 and 8 pages, the device tree with two recorders and
// its menu. Run it from the program folder (images are loaded by relative paths).
//   page-shots OUT_FOLDER [zh_CN|zh_TW|uk]
#include "CommonFun/AppState.h"
#include "CommonFun/CommonFun.h"
#include "CommonFun/CurrentUser.h"
#include "DB/UsersInfoDB.h"
#include "DataManagerModule/CDeviceTreeView.h"
#include "DataManagerModule/DataManagerModule.h"
#include "DataManagerModule/DataManagerModuleForm.h"
#include "Platform/Platform.h"
#include "Shell/CMenuEx.h"
#include "Shell/SearchLineEdit.h"

#include "Shell/FontSubstitution.h"
#include "Shell/PlaceholderColour.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

namespace {

void store(int count, int firstStatus = -1)
{
    const int states[] = {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14};
    const char *names[] = {"", "", "", "", "冯刚", "Anna Berg", "曹颖", "彭亮", "Bert Lund", "曾丹", "", "谢鹏"};
    CommonFun::getAppState()->getDatabase()->transaction();
    for (int i = 0; i < count; ++i) {
        const int k = firstStatus < 0 ? i % 12 : 0;
        EcgData d;
        d.setUniqureId(QStringLiteral("MV20240%1").arg(1000000 + i));
        d.setDeviceNo(QStringLiteral("MV202401%1").arg(i % 3));
        d.setExtractTime(QStringLiteral("2024-05-06 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
        d.setStatus(firstStatus < 0 ? states[k] : firstStatus);
        d.setCollectSTime(QStringLiteral("2024-05-05 22:00:00"));
        d.setCollectETime(QStringLiteral("2024-05-06 06:30:00"));
        d.setAnalyzeSTime(QStringLiteral("2024-05-05 22:10:00"));
        d.setAnalyzeETime(QStringLiteral("2024-05-06 06:20:00"));
        d.setPatientName(QString::fromUtf8(names[k]));
        d.setProgress(40);
        d.setCombined(d.getStatus() == 4);
        d.setEverSuccess(d.getStatus() == 12 || d.getStatus() == 13);
        UsersInfoDB::addExtractData(d);
    }
    CommonFun::getAppState()->getDatabase()->commit();
}

void clear()
{
    for (const EcgData &d : UsersInfoDB::getExtractDataList(0, 100000))
        UsersInfoDB::deleteExtractData(d.getUniqureId());
}

void save(QWidget *w, const QString &path)
{
    w->grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    installPlaceholderColour();
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: page-shots OUT_FOLDER [zh_CN|zh_TW|uk]\n";
        return 2;
    }
    const QString outDir = args[1];
    const QString language = args.size() > 2 ? args[2] : QStringLiteral("zh_CN");
    QDir().mkpath(outDir);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTranslator translator;
    if (translator.load(QStringLiteral("Resources/Languages/nalo_") + language + QStringLiteral(".qm")))
        app.installTranslator(&translator);

    QTemporaryDir documents;
    AppState state;
    Platform::setDocumentsLocation(documents.path());
    CommonFun::setAppState(&state);
    CurrentUser::setAccount(QStringLiteral("demo.clinic"));
    UsersInfoDB::initDataBase();
    const QString prefix = outDir + QLatin1Char('/') + language + QLatin1Char('-');

    auto shot = [&](const QString &name, const std::function<void(DataManagerModule &)> &act) {
        DataManagerModule page;
        page.resize(1280, 560);
        page.show();
        act(page);
        QCoreApplication::processEvents();
        save(&page, prefix + name + QStringLiteral(".png"));
    };

    shot(QStringLiteral("empty"), [](DataManagerModule &) {});
    store(12);
    shot(QStringLiteral("states-page1"), [](DataManagerModule &) {});
    shot(QStringLiteral("states-page2"), [](DataManagerModule &p) { p.slot_nextPageBtnClicked(); });
    shot(QStringLiteral("search"), [](DataManagerModule &p) { p.form()->lineEdit->setText(QStringLiteral("e")); });
    shot(QStringLiteral("ticked"), [](DataManagerModule &p) { p.slot_checkStatusChanged(true, true, QString()); });
    for (int pages : {1, 5, 8}) {
        clear();
        store(pages * 6 - 2, 9);
        shot(QStringLiteral("bar-%1").arg(pages), [pages](DataManagerModule &p) {
            if (pages == 8)
                p.slot_skipBtnClicked();
        });
    }
    shot(QStringLiteral("devices"), [&](DataManagerModule &p) {
        for (int i = 0; i < 2; ++i) {
            UsbDeviceInfo info;
            info.setPortName(QStringLiteral("ttyACM%1").arg(i));
            info.setDeviceId(QStringLiteral("MV20240%1").arg(17 + i));
            info.setDeviceName(QObject::tr("Marvolt"));
            info.setDeviceName2(QObject::tr("Marvolt"));
            p.form()->deviceTreeView->addOrUpdateDeviceRow(info);
        }
    });
    {
        DataManagerModule page;
        page.resize(1280, 560);
        page.show();
        CDeviceTreeView *tree = page.form()->deviceTreeView;
        UsbDeviceInfo info;
        info.setPortName(QStringLiteral("ttyACM0"));
        info.setDeviceId(QStringLiteral("MV2024017"));
        info.setDeviceName(QObject::tr("Marvolt"));
        info.setDeviceName2(QObject::tr("Marvolt"));
        tree->addOrUpdateDeviceRow(info);
        QCoreApplication::processEvents();
        tree->menu()->popup(tree->mapToGlobal(QPoint(60, 40)));
        QCoreApplication::processEvents();
        QImage image = page.grab().toImage();
        QPainter painter(&image);
        painter.drawPixmap(page.mapFromGlobal(tree->menu()->pos()), tree->menu()->grab());
        painter.end();
        image.save(prefix + QStringLiteral("device-menu.png"));
        tree->menu()->close();
    }
    UsersInfoDB::closeDataBase();
    return 0;
}
