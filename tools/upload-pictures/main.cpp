// upload-pictures: renders the patient picker (filled with sample patients, one with a long name, the
// third row pressed), the analysis-time editor and the box of an upload the service refused
// offscreen into PNG files.
//
//   QT_QPA_PLATFORM=offscreen build/bin/upload-pictures LANGUAGE OUTPUT_FOLDER
//
// LANGUAGE is "zh_CN", "zh_TW" or "uk".
#include "DataManagerModule/Upload/CPatientListWidget.h"
#include "DataManagerModule/Upload/UploadRules.h"
#include "Shell/DateTimeEditWidget.h"
#include "Shell/MyMessageBox.h"

#include "Shell/FontSubstitution.h"
#include "Shell/PlaceholderColour.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTextStream>
#include <QTranslator>

namespace {
void save(QWidget *w, const QString &path)
{
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    w->grab().save(path);
    QTextStream(stdout) << path << "\n";
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    installPlaceholderColour();
    if (argc < 3) {
        QTextStream(stderr) << "usage: upload-pictures LANGUAGE OUTPUT_FOLDER\n";
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTranslator translator;
    translator.load(QStringLiteral("Resources/Languages/nalo_") + language + QStringLiteral(".qm"));
    app.installTranslator(&translator);
    // No service here: the first request's failure box is answered unseen.
    MyMessageBox::setAnswerHook([](MyMessageBox &) { return int(MyMessageBox::Ok); });

    CPatientListWidget picker;
    QCoreApplication::processEvents();
    QList<PatientInfo> list;
    const char *names[] = {"张伟", "王芳", "Li Na", "Aleksandra Nowak-Wiśniewska", "陈静", "Zhao Lei", "杨敏", "黄强"};
    const char *jobs[] = {"teacher", "accountant", "nurse", "engineer", "retired", "driver", "designer", "farmer"};
    for (int i = 0; i < 8; ++i) {
        PatientInfo p;
        p.setPatientId(QStringLiteral("p%1").arg(i));
        p.setPatientName(QString::fromUtf8(names[i]));
        p.setPatientSex(i % 2 == 0 ? 1 : 0);
        p.setDob(QStringLiteral("19%1-03-14").arg(60 + i * 3));
        p.setHeight(160.5f + float(i));
        p.setWeight(55 + float(i) * 3);
        p.setNationName(QStringLiteral("汉族"));
        p.setOccupation(QString::fromLatin1(jobs[i]));
        p.setPatientGroupName(i < 5 ? QStringLiteral("defaultGroup") : QStringLiteral("Sleep clinic"));
        p.setVisitNum(QStringLiteral("V%1").arg(1000 + i));
        list << p;
    }
    picker.slot_queryPatientInfoListFinish(true, 2, 7, list);
    picker.slot_onItemPressed(picker.form().listWidget->item(2));
    save(&picker, out + QStringLiteral("/patient-picker-") + language + QStringLiteral(".png"));

    DateTimeEditWidget editor;
    editor.setDateTimeInfo(QStringLiteral("R1"), QStringLiteral("2020-01-01 23:00:00"),
                           QStringLiteral("2020-01-02 06:00:00"), true);
    save(&editor, out + QStringLiteral("/analysis-time-") + language + QStringLiteral(".png"));

    // The box of an upload the service refused, as the recording page shows it.
    EcgData refused;
    refused.setDeviceNo(QStringLiteral("MV2024023"));
    refused.setCollectSTime(QStringLiteral("2026-12-08 22:30:00"));
    refused.setPatientName(QStringLiteral("曾丹"));
    const QString boxPath = out + QStringLiteral("/upload-refused-") + language + QStringLiteral(".png");
    MyMessageBox::setAnswerHook([&](MyMessageBox &box) {
        save(&box, boxPath);
        return int(MyMessageBox::Ok);
    });
    MyMessageBox box;
    box.setCancelVisible(false);
    box.showMessage(QObject::tr("notice"), UploadRules::failureText(refused, QStringLiteral("invalid patientId")),
                    MyMessageBox::Warning);
    return 0;
}
