#ifndef STANDIN_SUPPORT_H
#define STANDIN_SUPPORT_H

// Helpers of the stand-in's request handling: form and multipart decoding, JSON text, checks of
// dates, numbers and identifiers, and the service's fixed limits.

#include "StandinServer.h"

#include "DemoData.h"
#include "ReportFiles.h"
#include "StandinStore.h"

#include <httplib.h>
#include <json/json.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

namespace standin {

inline const char *kJsonType = "application/json;charset=UTF-8";
inline const char *kSetAsideType = "X-Standin-Set-Aside-Content-Type";
inline const char *kSetAsideName = "X-Standin-Set-Aside-Content-Type-Name";
inline const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
inline const int64_t kRefreshLifetimeMs = 30LL * 24 * 3600 * 1000;
inline const size_t kMaxUploadBytes = 256u * 1024 * 1024;
inline const int kMaxGroupsPerAccount = 20;
inline const char *kReportCodes[] = {"1001", "1002", "1003", "2001", "2002"};

int64_t nowMs();

std::string toJson(const Json::Value &v);

bool parseJson(const std::string &text, Json::Value &out);

std::string base64(const std::string &in);

int hexValue(char c);

// application/x-www-form-urlencoded decoding: "+" is a blank, "%hh" a byte; a stray "%" stays.
std::string formDecode(const std::string &s);

void parseForm(const std::string &text, std::multimap<std::string, std::string> &params);

std::string lower(std::string s);

std::string trim(const std::string &s);

// A value of a header parameter such as name="x" or boundary=y.
std::string headerParam(const std::string &header, const std::string &key);

// multipart/form-data: text fields go to `params`, parts with a file name to `files`.
bool parseMultipart(const std::string &contentType, const std::string &body,
                    std::multimap<std::string, std::string> &params, std::vector<FilePart> &files);

bool isDateTime(const std::string &s);

bool isDate(const std::string &s);

int64_t dateTimeMs(const std::string &s);

int charCount(const std::string &s);

// An identifier is one path component of letters, digits, "-" and "_".
bool isSafeId(const std::string &s);

bool parseInt(const std::string &s, int &out);

bool parseNumber(const std::string &s, double &out);

bool isLoopbackHost(const std::string &host);

// Closes the connection a request came in on, without an answer.
void dropConnection(const httplib::Request &req);

struct Paging { int pageSize = 0; int pageNum = 0; };

} // namespace standin

#endif // STANDIN_SUPPORT_H
