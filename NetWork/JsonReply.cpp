/*
 * Parses a service reply with jsoncpp and reads it through typed accessors that never throw.
 * JsonValue::parse puts the parsed tree in a shared_ptr, and every JsonValue taken from it by
 * operator[] or at() holds that same pointer, so a member stays usable after the value it came
 * from is gone. JsonReply parses the body in its constructor and checks that it is an object with
 * an int "status". Its typed readers record the first type mismatch in m_error, and once that is
 * set every reader returns its default, so callers read everything and test isValid() once.
 */
#include "JsonReply.h"

#include <QObject>

#include <json/json.h>

#include <limits>

// ---------------------------------------------------------------- JsonValue

JsonValue::JsonValue() = default;

// node must point into the tree owned by root; only parse and the member and element lookups build
// this pair, and they pass the parent's root on.
JsonValue::JsonValue(std::shared_ptr<const Json::Value> root, const Json::Value *node)
    : m_root(std::move(root)), m_node(node)
{
}

JsonValue JsonValue::parse(const QByteArray &text, QString *error)
{
    auto root = std::make_shared<Json::Value>();
    std::string errors;
    bool parsed = false;
    try {
        Json::CharReaderBuilder builder;
        // Comments in the text are not stored on the values.
        builder["collectComments"] = false;
        builder["failIfExtra"] = true;  // "{}garbage" is not a JSON document
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const char *begin = text.constData();
        parsed = reader->parse(begin, begin + text.size(), root.get(), &errors);
    } catch (const std::exception &e) {
        parsed = false;
        errors = e.what();
    }
    if (!parsed) {
        if (error)
            *error = QString::fromStdString(errors).trimmed();
        return JsonValue();
    }
    // Cleared on success so that a caller reusing one QString does not keep an earlier message.
    if (error)
        error->clear();
    // The node is taken before root is moved into the constructor, because after the move root is
    // empty.
    const Json::Value *node = root.get();
    return JsonValue(std::move(root), node);
}

bool JsonValue::exists() const { return m_node != nullptr; }
bool JsonValue::isNull() const { return !m_node || m_node->isNull(); }
bool JsonValue::isObject() const { return m_node && m_node->isObject(); }
bool JsonValue::isArray() const { return m_node && m_node->isArray(); }
bool JsonValue::isString() const { return m_node && m_node->isString(); }
// Booleans are excluded explicitly, so a boolean never counts as a number here, whatever isNumeric
// reports for it.
bool JsonValue::isNumber() const { return m_node && m_node->isNumeric() && !m_node->isBool(); }
bool JsonValue::isBool() const { return m_node && m_node->isBool(); }

bool JsonValue::isInteger() const
{
    // isInt64 also accepts a real without fraction that fits.
    return isNumber() && m_node->isInt64();
}

bool JsonValue::isInt() const
{
    // For example, 3000000000 fails this test, so toInt gives its fallback for it.
    return isNumber() && m_node->isInt();
}

bool JsonValue::has(const char *key) const
{
    return isObject() && m_node->isMember(key);
}

JsonValue JsonValue::operator[](const char *key) const
{
    if (!isObject())
        return JsonValue();
    // find takes a begin and end pair and gives null for a missing member, so a lookup never adds
    // anything to the shared tree.
    const Json::Value *member = m_node->find(key, key + qstrlen(key));
    return member ? JsonValue(m_root, member) : JsonValue();
}

JsonValue JsonValue::at(int index) const
{
    // The range is checked first because indexing the tree out of range is not a harmless miss.
    if (!isArray() || index < 0 || index >= int(m_node->size()))
        return JsonValue();
    return JsonValue(m_root, &(*m_node)[Json::ArrayIndex(index)]);
}

int JsonValue::size() const
{
    if (isArray() || isObject())
        return int(m_node->size());
    return 0;
}

QString JsonValue::toString(const QString &fallback) const
{
    if (!m_node)
        return fallback;
    if (m_node->isString()) {
        const char *begin = nullptr;
        const char *end = nullptr;
        // The text is decoded as UTF-8 from the byte range, so an embedded NUL does not cut it
        // short; when there is no buffer the text is empty.
        if (m_node->getString(&begin, &end))
            return QString::fromUtf8(begin, int(end - begin));
        return QString();
    }
    if (m_node->isBool())
        return m_node->asBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Signed is tried before unsigned, so only values above the int64 range reach the unsigned
    // branch.
    if (m_node->isInt64())
        return QString::number(m_node->asInt64());
    if (m_node->isUInt64())
        return QString::number(m_node->asUInt64());
    // 17 significant digits make the text convert back to the same double, for example 0.1 gives
    // "0.10000000000000001".
    if (m_node->isDouble())
        return QString::number(m_node->asDouble(), 'g', 17);
    // null, arrays and objects give the fallback.
    return fallback;
}

qint64 JsonValue::toInt64(qint64 fallback) const
{
    return isInteger() ? qint64(m_node->asInt64()) : fallback;
}

int JsonValue::toInt(int fallback) const
{
    return isInt() ? m_node->asInt() : fallback;
}

double JsonValue::toDouble(double fallback) const
{
    return isNumber() ? m_node->asDouble() : fallback;
}

bool JsonValue::toBool(bool fallback) const
{
    if (isBool())
        return m_node->asBool();
    // For example, 0 gives false and 2.5 gives true.
    if (isNumber())
        return m_node->asDouble() != 0.0;
    return fallback;
}

QString JsonValue::typeName() const
{
    if (!m_node)
        return QStringLiteral("absent");
    switch (m_node->type()) {
    case Json::nullValue: return QStringLiteral("null");
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: return QStringLiteral("number");
    case Json::stringValue: return QStringLiteral("text");
    case Json::booleanValue: return QStringLiteral("boolean");
    case Json::arrayValue: return QStringLiteral("array");
    case Json::objectValue: return QStringLiteral("object");
    }
    // Reached only for a type value outside the listed cases.
    return QStringLiteral("unknown");
}

// ---------------------------------------------------------------- JsonReply

JsonReply::JsonReply(const QString &body, StatusRule rule) : JsonReply(body.toUtf8(), rule) {}

JsonReply::JsonReply(const QByteArray &body, StatusRule rule)
{
    QString parseError;
    m_root = JsonValue::parse(body, &parseError);
    // Each failed check sets the error and stops, so m_status stays 0 and hasStatus() false.
    if (!m_root.exists()) {
        setError(QObject::tr("The server's reply is not valid JSON."));
        return;
    }
    if (!m_root.isObject()) {
        setError(QObject::tr("The server's reply is not a JSON object."));
        return;
    }
    const JsonValue status = m_root["status"];
    // An absent or null status is an error only under StatusRequired; under StatusOptional the
    // reply stays valid without one.
    if (status.isNull()) {
        if (rule == StatusRequired)
            setError(QObject::tr("The server's reply has no status."));
        return;
    }
    // A status of 200.0 passes, because an integral real fits an int, while "200" as text is
    // refused.
    if (!status.isInt()) {
        setError(QObject::tr("The server's reply has a status that is not a number."));
        return;
    }
    m_status = status.toInt();
    m_hasStatus = true;
}

QString JsonReply::message() const
{
    const JsonValue msg = m_root["msg"];
    // A numeric msg becomes its text, for example 404 gives "404"; absent, null, arrays and
    // objects give empty.
    return (msg.isString() || msg.isNumber()) ? msg.toString() : QString();
}

void JsonReply::setError(const QString &why)
{
    // Only the first reason is kept. An empty reason is replaced by a generic one, because
    // isValid() tests whether m_error is empty.
    if (m_error.isEmpty())
        m_error = why.isEmpty() ? QObject::tr("The server's reply could not be read.") : why;
}

void JsonReply::mismatch(const char *key, const char *expected, const JsonValue &got)
{
    // An empty key means a value in hand was checked, so the message names no member.
    if (*key == '\0') {
        setError(QObject::tr("The server's reply has an unexpected value (%1 where %2 was expected).")
                     .arg(got.typeName(), QString::fromLatin1(expected)));
        return;
    }
    setError(QObject::tr("The server's reply has an unexpected value for \"%1\" (%2 where %3 was expected).")
                 .arg(QString::fromUtf8(key), got.typeName(), QString::fromLatin1(expected)));
}

JsonValue JsonReply::member(const JsonValue &object, const char *key)
{
    // After any error this gives absent, so every keyed reader returns its default.
    if (!isValid())
        return JsonValue();
    // An absent or null container is not an error: reading from a missing "data" just gives
    // defaults.
    if (object.exists() && !object.isNull() && !object.isObject()) {
        // Asking a member of a text or an array: the containing value has the wrong type.
        mismatch(key, "a member of an object", object);
        return JsonValue();
    }
    return object[key];
}

QString JsonReply::text(const JsonValue &object, const char *key)
{
    const JsonValue value = member(object, key);
    if (value.isNull())
        return QString();
    // For example, 12 gives "12" and true gives "true".
    if (value.isString() || value.isNumber() || value.isBool())
        return value.toString();
    mismatch(key, "text", value);
    return QString();
}

int JsonReply::integer(const JsonValue &object, const char *key, int defaultValue)
{
    const JsonValue value = member(object, key);
    if (value.isNull())
        return defaultValue;
    if (value.isInt())
        return value.toInt();
    // A value of 2.5 or "7" ends here: the reply becomes invalid and the default is returned.
    mismatch(key, "integer", value);
    return defaultValue;
}

double JsonReply::number(const JsonValue &object, const char *key, double defaultValue)
{
    const JsonValue value = member(object, key);
    if (value.isNull())
        return defaultValue;
    if (value.isNumber())
        return value.toDouble();
    mismatch(key, "number", value);
    return defaultValue;
}

bool JsonReply::boolean(const JsonValue &object, const char *key, bool defaultValue)
{
    const JsonValue value = member(object, key);
    if (value.isNull())
        return defaultValue;
    // Numbers are accepted as booleans, with 0 reading as false.
    if (value.isBool() || value.isNumber())
        return value.toBool();
    mismatch(key, "boolean", value);
    return defaultValue;
}

JsonValue JsonReply::object(const JsonValue &object, const char *key)
{
    const JsonValue value = member(object, key);
    if (value.isNull())
        return JsonValue();
    if (value.isObject())
        return value;
    mismatch(key, "object", value);
    return JsonValue();
}

JsonValue JsonReply::array(const JsonValue &object, const char *key)
{
    const JsonValue value = member(object, key);
    if (value.isNull())
        return JsonValue();
    if (value.isArray())
        return value;
    mismatch(key, "array", value);
    return JsonValue();
}

QString JsonReply::text(const JsonValue &value)
{
    // These overloads do not go through member(), so they test isValid() themselves.
    if (!isValid() || value.isNull())
        return QString();
    if (value.isString() || value.isNumber() || value.isBool())
        return value.toString();
    mismatch("", "text", value);
    return QString();
}

int JsonReply::integer(const JsonValue &value, int defaultValue)
{
    if (!isValid() || value.isNull())
        return defaultValue;
    if (value.isInt())
        return value.toInt();
    mismatch("", "integer", value);
    return defaultValue;
}

JsonValue JsonReply::object(const JsonValue &value)
{
    if (!isValid() || value.isNull())
        return JsonValue();
    if (value.isObject())
        return value;
    mismatch("", "object", value);
    return JsonValue();
}

JsonValue JsonReply::array(const JsonValue &value)
{
    if (!isValid() || value.isNull())
        return JsonValue();
    if (value.isArray())
        return value;
    mismatch("", "array", value);
    return JsonValue();
}
