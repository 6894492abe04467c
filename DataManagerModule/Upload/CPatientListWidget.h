#ifndef CPATIENTLISTWIDGET_H
#define CPATIENTLISTWIDGET_H

#include "DB/PatientInfo.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class SearchLineEdit;

// The patient picker: a modal frameless dialog listing the account's patients from the service,
// eight at a time, with a search by name and a page bar. The patient last pressed is kept across
// pages and searches; getSelectedPatient() runs the dialog and returns it.
class CPatientListWidget : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 8;

    // The widgets of the form, named as the style sheets select them.
    struct Form {
        QWidget *sbackWidget = nullptr;
        QLabel *titleLab = nullptr;
        QPushButton *closeBtn = nullptr;
        SearchLineEdit *lineEdit = nullptr;
        QHBoxLayout *titleLayout = nullptr;
        QStackedWidget *dataStackedWidget = nullptr;
        QListWidget *listWidget = nullptr;
        QWidget *pageWidget = nullptr;
        QLabel *label_4 = nullptr;
        QLabel *pageNoLab = nullptr;
        QPushButton *previousPageBtn = nullptr;
        QPushButton *firstPageBtn = nullptr;
        QPushButton *secondPageBtn = nullptr;
        QPushButton *thirdPageBrn = nullptr;
        QLabel *pageDotsLab = nullptr;
        QPushButton *fourthPageBtn = nullptr;
        QPushButton *lastPageBtn = nullptr;
        QPushButton *nextPageBtn = nullptr;
        QLineEdit *skipLineEdit = nullptr;
        QPushButton *skipBtn = nullptr;
        QPushButton *okBtn = nullptr;
    };

    explicit CPatientListWidget(QWidget *parent = nullptr);
    ~CPatientListWidget() override;

    // Runs the dialog modally; an empty record when nothing was pressed or the choice was discarded.
    PatientInfo getSelectedPatient();
    // The choice so far (without running the dialog).
    PatientInfo selectedPatient() const { return m_selectedPatient; }
    const Form &form() const { return ui; }
    bool isSearching() const { return m_isSearch; }

public slots:
    void slot_queryPatientInfoListFinish(bool bSuccess, int nCurtPage, int nTotalPage, QList<PatientInfo> list);
    void slot_searchedQueryPatientInfoListFinish(bool bSuccess, int nCurtPage, int nTotalPage, QList<PatientInfo> list);
    void slot_onItemPressed(QListWidgetItem *item);
    void slot_onCloseBtnClicked();
    void slot_okBtnClicked();
    void slot_lineEditTextChanged(const QString &text);
    void slot_firstPageBtnClicked();
    void slot_secondPageBtnClicked();
    void slot_thirdPageBtnClicked();
    void slot_fourthPageBtnClicked();
    void slot_lastPageBtnClicked();
    void slot_previousPageBtnClicked();
    void slot_nextPageBtnClicked();
    void slot_skipBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslateTexts();
    void requestPatientPage(bool isSearch, int page, int pageSize, const QString &name);
    void applyReply(bool isSearch, bool ok, int page, int total, const QList<PatientInfo> &list);
    void fillCurrentPage();
    void updatePageBar();
    void resetPicker();
    void addPatientRow(const PatientInfo &patient);
    void requestPage(int page);
    int current() const { return m_isSearch ? m_searchCurrentPage : m_currentPage; }
    int total() const { return m_isSearch ? m_searchTotalPages : m_totalPages; }

    Form ui;
    QListWidgetItem *m_currentItem = nullptr;
    QPoint m_dragOffset;
    QString m_selectedName;
    PatientInfo m_selectedPatient;
    QMap<QString, PatientInfo> m_patientMap;
    QStringList m_patientIdList;
    QMap<QString, PatientInfo> m_searchPatientMap;
    QStringList m_searchPatientIdList;
    int m_currentPage = 1;
    int m_totalPages = 1;
    int m_searchCurrentPage = 1;
    int m_searchTotalPages = 1;
    QString m_searchText;
    bool m_isSearch = false;
};

#endif // CPATIENTLISTWIDGET_H
