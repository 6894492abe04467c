// Helpers of the stand-in's request handling.

#include "StandinSupport.h"

namespace standin {

// Wall-clock milliseconds since the Unix epoch from the system clock, so the value jumps if the
// host clock is set.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string toJson(const Json::Value &v)
{
    Json::StreamWriterBuilder b;
    // No indentation gives one-line compact JSON.
    b["indentation"] = "";
    b["emitUTF8"] = true;
    // Doubles are written with at most 10 significant digits.
    b["precision"] = 10;
    return Json::writeString(b, v);
}

bool parseJson(const std::string &text, Json::Value &out)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    // The reader's error text is dropped; callers only learn success or failure, and on failure
    // `out` may hold a partial value.
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

std::string base64(const std::string &in)
{
    // The size is narrowed to int because QByteArray takes an int length.
    const QByteArray b = QByteArray(in.data(), static_cast<int>(in.size())).toBase64();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Any non-hex character gives -1, which formDecode checks before decoding an escape.
    return -1;
}

std::string formDecode(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // Two hex digits make one byte, e.g. "%41" gives 4*16+1 = 65, the letter A.
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            // Skips the two digits just consumed.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void parseForm(const std::string &text, std::multimap<std::string, std::string> &params)
{
    size_t pos = 0;
    // The loop runs with pos equal to the size so a trailing pair after the last "&" is still
    // read; an empty text yields one empty pair, which is skipped.
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string::npos)
            amp = text.size();
        const std::string pair = text.substr(pos, amp - pos);
        // Empty pairs from "&&" or a leading "&" add nothing.
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            // A key with no "=" is stored with an empty value. The multimap keeps repeated keys,
            // so "a=1&a=2" gives two entries.
            if (eq == std::string::npos)
                params.emplace(formDecode(pair), std::string());
            else
                params.emplace(formDecode(pair.substr(0, eq)), formDecode(pair.substr(eq + 1)));
        }
        pos = amp + 1;
    }
}

std::string lower(std::string s)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which would be undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    // A string of blanks only, or an empty one, gives an empty string.
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string headerParam(const std::string &header, const std::string &key)
{
    // Lower-casing keeps the length, so positions found in `low` index the same characters in
    // `header`. The value is taken from `header` and keeps its case, but `key` must be given in
    // lower case to match.
    const std::string low = lower(header);
    size_t pos = 0;
    while ((pos = low.find(key + "=", pos)) != std::string::npos) {
        // A match counts only at the start or after ";", a blank or a tab, so looking for "name"
        // skips the tail of "filename=".
        if (pos == 0 || low[pos - 1] == ';' || low[pos - 1] == ' ' || low[pos - 1] == '\t') {
            size_t v = pos + key.size() + 1;
            if (v < header.size() && header[v] == '"') {
                const size_t end = header.find('"', v + 1);
                // A quoted value runs to the next quote and is returned without the quotes or
                // trimming. With no closing quote it runs to the end.
                return header.substr(v + 1, end == std::string::npos ? std::string::npos : end - v - 1);
            }
            const size_t end = header.find(';', v);
            // An unquoted value runs to the next ";" and is trimmed, e.g. "boundary=abc; x=1"
            // gives "abc".
            return trim(header.substr(v, end == std::string::npos ? std::string::npos : end - v));
        }
        pos += key.size();
    }
    return std::string();
}

bool parseMultipart(const std::string &contentType, const std::string &body,
                    std::multimap<std::string, std::string> &params, std::vector<FilePart> &files)
{
    const std::string boundary = headerParam(contentType, "boundary");
    if (boundary.empty())
        return false;
    const std::string delim = "--" + boundary;
    size_t pos = body.find(delim);
    if (pos == std::string::npos)
        return false;
    // Parsing starts just after the first delimiter; any preamble before it is ignored.
    pos += delim.size();
    while (true) {
        // "--" right after a delimiter marks the closing one; parts already read stay in the
        // outputs.
        if (body.compare(pos, 2, "--") == 0)
            return true;                               // closing delimiter
        // Anything other than "--" or CRLF after a delimiter is a malformed body.
        if (body.compare(pos, 2, "\r\n") != 0)
            return false;
        pos += 2;
        const size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos)
            return false;
        FilePart part;
        bool hasFileName = false;
        std::istringstream headers(body.substr(pos, headersEnd - pos));
        std::string line;
        while (std::getline(headers, line)) {
            // getline splits on LF only, so the CR of each CRLF is removed here.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string name = lower(trim(line.substr(0, colon)));
            const std::string value = trim(line.substr(colon + 1));
            if (name == "content-disposition") {
                part.name = headerParam(value, "name");
                // A part counts as a file when "filename=" appears at all, even with an empty
                // name, so an empty file field still goes to `files`.
                hasFileName = lower(value).find("filename=") != std::string::npos;
                part.filename = headerParam(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const size_t contentStart = headersEnd + 4;
        // Content ends at the CRLF before the next delimiter, so a part's own trailing CRLF is not
        // kept.
        const size_t next = body.find("\r\n" + delim, contentStart);
        if (next == std::string::npos)
            return false;
        part.content = body.substr(contentStart, next - contentStart);
        if (hasFileName)
            files.push_back(part);
        else
            params.emplace(part.name, part.content);
        // Moves just past the next delimiter, where the next loop pass checks for "--" or CRLF.
        pos = next + 2 + delim.size();
    }
}

bool isDateTime(const std::string &s)
{
    // The length check requires two-digit fields. The Qt parse then rejects impossible values such
    // as a 13th month.
    return s.size() == 19
           && QDateTime::fromString(QString::fromStdString(s), QString::fromLatin1(kDateTimeFormat)).isValid();
}

bool isDate(const std::string &s)
{
    return s.size() == 10 && QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyy-MM-dd")).isValid();
}

int64_t dateTimeMs(const std::string &s)
{
    // Qt reads the text as local time, so the result depends on the host's time zone.
    return QDateTime::fromString(QString::fromStdString(s), QString::fromLatin1(kDateTimeFormat)).toMSecsSinceEpoch();
}

int charCount(const std::string &s)
{
    // Counts UTF-16 code units, not bytes. A Chinese character counts once, and a character
    // outside the Basic Multilingual Plane counts twice.
    return QString::fromStdString(s).size();
}

bool isSafeId(const std::string &s)
{
    // The 64-character cap also rejects long names before the character check.
    if (s.empty() || s.size() > 64)
        return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '-' || c == '_'))
            return false;
    return true;
}

bool parseInt(const std::string &s, int &out)
{
    // Nine digits at most keeps stoi within int range (999999999 < 2^31). Signs and blanks are
    // rejected by the digit check.
    if (s.empty() || s.size() > 9)
        return false;
    for (unsigned char c : s)
        if (!std::isdigit(c))
            return false;
    out = std::stoi(s);
    return true;
}

bool parseNumber(const std::string &s, double &out)
{
    bool ok = false;
    out = QString::fromStdString(s).toDouble(&ok);
    // Only digits and dots are allowed, so signs, exponents and blanks fail. Qt's conversion still
    // rejects forms such as "1.2.3".
    return ok && !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos;
}

bool isLoopbackHost(const std::string &host)
{
    // Judged by name only: "localhost", "::1" or any address starting "127.".
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

void dropConnection(const httplib::Request &req)
{
    struct rlimit lim;
    int maxFd = 4096;
    // Scans up to the soft open-file limit, capped at 65536. It scans 4096 descriptors when there
    // is no limit or the limit cannot be read.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        maxFd = static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 65536));
    for (int fd = 0; fd < maxFd; ++fd) {
        sockaddr_storage local {}, peer {};
        socklen_t llen = sizeof local, plen = sizeof peer;
        // Descriptors that are not connected sockets fail one of these calls and are skipped.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &llen) != 0)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &plen) != 0)
            continue;
        int localPort = -1, peerPort = -1;
        if (local.ss_family == AF_INET && peer.ss_family == AF_INET) {
            localPort = ntohs(reinterpret_cast<sockaddr_in *>(&local)->sin_port);
            peerPort = ntohs(reinterpret_cast<sockaddr_in *>(&peer)->sin_port);
        } else if (local.ss_family == AF_INET6 && peer.ss_family == AF_INET6) {
            localPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&local)->sin6_port);
            peerPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&peer)->sin6_port);
        }
        // The connection is picked by its local and remote port pair. Only the first match is
        // closed.
        if (localPort == req.local_port && peerPort == req.remote_port) {
            struct linger lg = {1, 0};   // reset rather than a graceful close
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            // Shutting down both directions ends the exchange now, and the zero linger makes the
            // socket's close send a reset.
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

} // namespace standin
