/*
 * Keeps the signed-in user's account, tokens, login time and login options in static members, so
 * every CurrentUser object and the static getters see one shared copy, which the setters overwrite
 * in place. It also turns a refresh token into its stored text and back.
 */
#include "CommonFun/CurrentUser.h"

#include <QByteArray>

// Static definitions: every field starts empty or false until the login code sets it.
QString CurrentUser::account;
QString CurrentUser::token;
QString CurrentUser::freshToken;
QString CurrentUser::loginTime;
bool CurrentUser::autoLogin = false;
bool CurrentUser::rememberPW = false;

CurrentUser::CurrentUser() = default;

QString CurrentUser::getAccount() { return account; }
QString CurrentUser::getToken() { return token; }
QString CurrentUser::getFreshToken() { return freshToken; }
QString CurrentUser::getLoginTime() { return loginTime; }
bool CurrentUser::isAutoLogin() { return autoLogin; }
bool CurrentUser::isRememberPW() { return rememberPW; }

void CurrentUser::setAccount(const QString &value) { account = value; }
void CurrentUser::setToken(const QString &value) { token = value; }
void CurrentUser::setFreshToken(const QString &value) { freshToken = value; }
void CurrentUser::setLoginTime(const QString &value) { loginTime = value; }
void CurrentUser::setAutoLogin(bool value) { autoLogin = value; }
void CurrentUser::setRememberPW(bool value) { rememberPW = value; }

namespace {

// Upper-case letters become lower case; every other character is raised (which leaves digits,
// "+", "/" and "=" as they are).
QString swapCase(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Base64 output holds only ASCII letters, digits and symbols, so applying this twice gives
    // back the original, which is what lets decodeRefreshToken undo it.
    for (const QChar c : text)
        result.append(c.isUpper() ? c.toLower() : c.toUpper());
    return result;
}

} // namespace

QString CurrentUser::encodeRefreshToken(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    return swapCase(QString::fromLatin1(plain.toLocal8Bit().toBase64()));
}

QString CurrentUser::decodeRefreshToken(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    // Undoes the encoding step by step in reverse order: swap the case back, Base64-decode, then
    // read the bytes as local 8-bit text.
    return QString::fromLocal8Bit(QByteArray::fromBase64(swapCase(stored).toLocal8Bit()));
}
