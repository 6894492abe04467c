#include "UserManagerModule/CUserManagerModule.h"

CUserManagerModule::CUserManagerModule(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CUserManagerModule"));
    // The main window is see-through where nothing paints; the page has a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CUserManagerModule{background-color:#fafafa;}"));
}

CUserManagerModule::~CUserManagerModule() = default;
