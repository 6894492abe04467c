/*
 * Builds endpoint addresses and the token header from ServerConfig's values at every call.
 */
#include "Endpoints.h"

#include "ServerConfig.h"

QString EndpointUrl::url() const
{
    return ServerConfig::baseUrl() + QLatin1String(m_path);
}

QString Api::basicClientHeader()
{
    return QString::fromLatin1(ServerConfig::basicAuthorization());
}
