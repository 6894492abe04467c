#ifndef JSONREPLY_H
#define JSONREPLY_H

#include <QByteArray>
#include <QString>

#include <memory>

namespace Json {
class Value;
}

// A read-only view of one value of a parsed JSON document. Nothing here throws: asking an absent
// value, a value of another type, or an index out of range for a member gives an absent value,
// and the conversions give their fallback when the type does not fit.
class JsonValue
{
public:
    JsonValue();  // absent

    // Parses a whole document; absent (and *error set) when the text is not JSON.
    static JsonValue parse(const QByteArray &text, QString *error = nullptr);

    bool exists() const;    // present in the document (JSON null included)
    bool isNull() const;    // absent or JSON null
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;  // any JSON number
    bool isInteger() const; // a number without fraction that fits in 64 bits
    bool isInt() const;     // a number without fraction that fits in an int
    bool isBool() const;

    bool has(const char *key) const;              // an object with that member
    JsonValue operator[](const char *key) const;  // member of an object, else absent
    JsonValue at(int index) const;                // element of an array, else absent
    int size() const;                             // elements or members; 0 for other values

    // Lenient conversions. toString: strings as they are, numbers and booleans as their text.
    QString toString(const QString &fallback = QString()) const;
    qint64 toInt64(qint64 fallback = 0) const;    // integers only
    int toInt(int fallback = 0) const;            // integers in the int range only
    double toDouble(double fallback = 0.0) const; // numbers only
    bool toBool(bool fallback = false) const;     // booleans; numbers count as true when not 0

    // Short description of the type for messages: "absent", "null", "object", ...
    QString typeName() const;

private:
    JsonValue(std::shared_ptr<const Json::Value> root, const Json::Value *node);

    std::shared_ptr<const Json::Value> m_root;  // keeps the document alive
    const Json::Value *m_node = nullptr;
};

// One reply of the service, read with type checks: {"status": <number>, "msg": <text>, "data": ...}.
//
// The constructor parses the body. The reply is invalid when it is not JSON, not an object, or
// (unless constructed with StatusOptional) has no numeric "status". The typed readers below check
// the member's type: a missing or null member gives the default and is fine, a member of another
// type makes the reply invalid with a message that names it, and from then on every reader gives
// its default. Read everything, then test isValid() once:
//
//     JsonReply reply(body);
//     const JsonValue data = reply.object(reply.root(), "data");
//     const int pages = reply.integer(data, "pages");
//     const JsonValue list = reply.array(data, "list");
//     for (int i = 0; i < list.size(); ++i)
//         names << reply.text(list.at(i), "patientName");
//     if (!reply.isValid()) { fail(reply.error()); return; }
class JsonReply
{
public:
    enum StatusRule { StatusRequired, StatusOptional };

    explicit JsonReply(const QByteArray &body, StatusRule rule = StatusRequired);
    explicit JsonReply(const QString &body, StatusRule rule = StatusRequired);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    JsonValue root() const { return m_root; }
    // "status" (0 when absent); "msg" when it is text or a number, else empty; "data" (may be absent).
    int status() const { return m_status; }
    bool hasStatus() const { return m_hasStatus; }
    QString message() const;
    JsonValue data() const { return m_root["data"]; }

    // Typed members of `object` (which must be an object, or absent).
    QString text(const JsonValue &object, const char *key);      // text or number or boolean
    int integer(const JsonValue &object, const char *key, int defaultValue = 0);
    double number(const JsonValue &object, const char *key, double defaultValue = 0.0);
    bool boolean(const JsonValue &object, const char *key, bool defaultValue = false); // boolean or number
    JsonValue object(const JsonValue &object, const char *key);  // absent when missing or null
    JsonValue array(const JsonValue &object, const char *key);   // absent when missing or null

    // The same checks on a value already in hand (an element of an array, "data" itself).
    QString text(const JsonValue &value);
    int integer(const JsonValue &value, int defaultValue = 0);
    JsonValue object(const JsonValue &value);
    JsonValue array(const JsonValue &value);

    // Marks the reply invalid for a reason the caller found (the first reason is kept).
    void setError(const QString &why);

private:
    JsonValue member(const JsonValue &object, const char *key);
    void mismatch(const char *key, const char *expected, const JsonValue &got);

    JsonValue m_root;
    QString m_error;
    int m_status = 0;
    bool m_hasStatus = false;
};

#endif // JSONREPLY_H
