#ifndef REQUESTSUPPORT_H
#define REQUESTSUPPORT_H

#include <QString>

#include "NetWork/HttpClient.h"
#include "NetWork/JsonReply.h"

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// Small helpers shared by the request classes of the server resources.
namespace RequestSupport {

// The "Authorization" value of a bearer request: "Bearer " + the signed-in account's access token.
QString bearer();

// The account a request names: the given one, or the signed-in account when it is empty.
QString accountOrSignedIn(const QString &account);

// One field of a list element, read leniently: a field of an unexpected type gives the fallback
// instead of spoiling the whole list.
QString text(const JsonValue &object, const char *key);
int integer(const JsonValue &object, const char *key);
double number(const JsonValue &object, const char *key);
// A flag sent as a boolean, as a number (not 0 is true) or as the text "true" / "1".
bool flag(const JsonValue &object, const char *key);

// The text to report for a refusal: the server's "msg", or "status <n>" when it has none.
QString refusalText(const JsonReply &reply);

// True for a readable reply with status 200. Otherwise logs "<what> refused: <why>", why being the
// server's refusal text or why the reply could not be read, and gives false.
bool accepted(const JsonReply &reply, const QString &what);

// Whether a form field's value may go to the log: identifiers, dates and times of recordings,
// paging, flags and codes. Every other value (free text, names, birthdays, phone numbers, body
// figures, passwords, tokens) is logged masked, under its field's name.
bool isLoggableField(const QString &name);
// A value as the log shows a field that is not loggable: "******", or empty when it is empty.
QString maskedLogValue(const QString &value);

// One name=value pair of a form body, as every request sends it: name and value percent-encoded
// once from UTF-8, everything but the unreserved characters escaped.
QByteArray formPair(const QString &name, const QString &value);

// Sends the built form POST on behalf of `owner` and ends owner with the answer, exactly once:
// - a reply the client accepted goes to onReply(body);
// - a failure is logged as "<what> failed: <error>" and goes to onFailure(error), when given.
// Neither runs once owner is gone; after either, owner is deleted later. The callbacks may use owner
// (capture `this`) without a guard of their own.
void postAndFinish(HttpClient &client, QObject *owner, const QString &what, HttpClient::Callback onReply,
                   HttpClient::Callback onFailure);

// For a request class that sends through its own network access manager and gives up after a
// time-out: stops the pending reply so that a late answer cannot give a second one. The manager's
// signals no longer reach receiver, the reply is aborted and deleted later, and pending is cleared.
// Nothing happens when nothing is pending.
void abandonReply(QNetworkReply *&pending, QNetworkAccessManager *manager, QObject *receiver);

} // namespace RequestSupport

#endif // REQUESTSUPPORT_H
