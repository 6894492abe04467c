#ifndef SERVERCONFIG_H
#define SERVERCONFIG_H

#include <QByteArray>
#include <QString>

// Where the service's server is and how the client identifies itself to its token endpoint.
// The base URL is fixed at build time; the environment variable DOVRANE_SERVER_URL overrides it
// at run time, and tests may set it directly.
class ServerConfig
{
public:
    static QString baseUrl();
    static void setBaseUrl(const QString &url);

    static QString clientId();
    static QString clientSecret();
    // "Basic " followed by Base64 of "<client id>:<client secret>".
    static QByteArray basicAuthorization();
};

#endif // SERVERCONFIG_H
