#ifndef STANDIN_SERVER_H
#define STANDIN_SERVER_H

// A stand-in for the sleep and ECG monitoring service: every endpoint the desktop client calls,
// real OAuth 2 tokens, seeded demo data, and hooks for tests (fault injection, request log).
// It listens on loopback only and serves on a thread of its own.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin {

struct FilePart { std::string name, filename, contentType, content; };

struct RecordedRequest {
    std::string method, path, query, body;                 // query: raw query string; body: raw body
    std::multimap<std::string, std::string> headers;       // header names as sent
    std::multimap<std::string, std::string> params;        // decoded query + url-encoded form + multipart text fields
    std::vector<FilePart> files;                           // multipart file parts
};

struct Fault {
    int times = 1;             // applies to the next `times` requests to the path
    int httpStatus = 0;        // non-zero: answer with this status and `body` instead of handling the request
    std::string body;
    std::string contentType = "application/json;charset=UTF-8";
    int delayMs = 0;           // wait this long first (then handle normally unless another field says otherwise)
    bool drop = false;         // close the connection without any answer
    bool notJson = false;      // answer 200 with a body that is not JSON
    // Answers 200 that never end: `body` and then `filler` bytes without end, chunked (also when a
    // length is announced, which the body then runs past). endless: 64 KB every 2 ms, as fast as
    // a fast line or the client reads; trickleMs > 0: one byte every trickleMs milliseconds.
    bool endless = false;
    int trickleMs = 0;
    long long announcedLength = -1;
    char filler = 'x';
    bool hold = false;         // keep the answer until release() lets it go (then go on as the fields above say),
                               // so that a test looks at the client while it waits, for as long as it needs;
                               // the answer carries the header kHeldHeader
};

// The header of an answer that a fault held.
constexpr const char *kHeldHeader = "X-Standin-Held";

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;                     // 0: pick a free port
    std::string dataDir;              // empty: memory only
    int tokenLifetimeSec = 7200;
    int analysisDelayMs = 3000;       // an uploaded recording's report goes from analysing to done after this
    std::string clientId = DOVRANE_CLIENT_ID;           // the client's, from the build
    std::string clientSecret = DOVRANE_CLIENT_SECRET;
    bool seedDemo = true;
    bool offerUpgrade = true;         // the latest version is newer than the client's (else the same);
                                      // the program asks for it with --offer-upgrade
    bool recordRequests = true;       // keep the requests for requests(); off where nothing reads them
    size_t requestLogLimit = 0;       // keep at most this many recorded requests (0: all)
};

class Server {
public:
    explicit Server(Options options = Options());
    ~Server();                        // stops
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    bool start();                     // loads the state, binds and serves on its own thread; false when it cannot
    std::string startError() const;   // why start() last returned false: the host, the data folder or the port
    void stop();
    int port() const;
    std::string baseUrl() const;      // "http://127.0.0.1:<port>"
    void injectFault(const std::string &path, const Fault &fault);
    // Bytes of body sent by the endless and trickling answers so far, and how many of them still
    // run (one ends when its client has gone).
    long long streamedBytes() const;
    int runningStreams() const;
    void clearFaults();               // also lets every held answer go
    // Lets one held answer to the path go: one held now, or else the next one held.
    void release(const std::string &path);
    std::vector<RecordedRequest> requests() const;   // the requests received, oldest first (see Options)
    void clearRequests();
    void expireAllTokens();           // every issued access token becomes expired (401 next time)
    void setTokenLifetime(int seconds);

    // Sets the analysis delay for recordings uploaded from now on.
    void setAnalysisDelay(int ms);
    // The value of the Authorization header the token endpoint expects.
    std::string basicAuthorization() const;

    class Impl;
private:
    std::unique_ptr<Impl> d;
};

} // namespace standin

#endif // STANDIN_SERVER_H
