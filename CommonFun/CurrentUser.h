#ifndef CURRENTUSER_H
#define CURRENTUSER_H

#include <QString>

// The login state: who is signed in and with which tokens. Process-wide, used from the GUI thread.
// The refresh token is held only in its storage form (see encodeRefreshToken).
class CurrentUser
{
public:
    CurrentUser();

    static QString getAccount();
    static QString getToken();
    static QString getFreshToken();
    static QString getLoginTime();
    static bool isAutoLogin();
    static bool isRememberPW();

    static void setAccount(const QString &account);
    static void setToken(const QString &token);
    static void setFreshToken(const QString &freshToken);
    static void setLoginTime(const QString &loginTime);
    static void setAutoLogin(bool autoLogin);
    static void setRememberPW(bool rememberPW);

    // Storage form of a refresh token: local 8-bit bytes, Base64, then the case of every character
    // swapped ("abc" is stored as "ywjJ"). An obfuscation, not a protection.
    static QString encodeRefreshToken(const QString &token);
    static QString decodeRefreshToken(const QString &stored);

private:
    static QString account;
    static QString token;
    static QString freshToken;
    static QString loginTime;
    static bool autoLogin;
    static bool rememberPW;
};

#endif // CURRENTUSER_H
