#include "Shell/OutOfMemory.h"

#include "Shell/MyMessageBox.h"
#include "Shell/SettingWidget.h"

OutOfMemory::OutOfMemory(QObject *parent)
    : QObject(parent), m_box(new MyMessageBox(nullptr))
{
}

OutOfMemory::~OutOfMemory()
{
    delete m_box;
}

void OutOfMemory::showNotice()
{
    // One connection however often the notice is shown: each OK opens one settings page.
    connect(m_box, &MyMessageBox::signal_delete, this, &OutOfMemory::slot_okBtnClick, Qt::UniqueConnection);
    m_box->showMessage(QObject::tr("notice"), QObject::tr("diskSpaceNotEnough"), MyMessageBox::Warning);
}

void OutOfMemory::slot_okBtnClick()
{
    auto *settings = new SettingWidget(nullptr);
    settings->show();
}
