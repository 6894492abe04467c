// standin-server: the stand-in for the service's server, for the demo and for manual tests.
//   standin-server --port N [--data DIR] [--token-lifetime SECONDS] [--analysis-delay MS] [--offer-upgrade]

#include "StandinServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pthread.h>
#include <signal.h>

namespace {

int usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s --port N [--data DIR] [--token-lifetime SECONDS] [--analysis-delay MS] [--offer-upgrade]\n"
                 "  --port N               port on 127.0.0.1 (0 picks a free one)\n"
                 "  --data DIR             keep the state in DIR between runs\n"
                 "  --token-lifetime S     access-token lifetime in seconds (default 7200)\n"
                 "  --analysis-delay MS    time an uploaded recording stays in analysis (default 3000)\n"
                 "  --offer-upgrade        offer a newer client version (by default the client is up to date)\n",
                 program);
    return 2;
}

bool toInt(const char *text, int &out, int min)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < min || v > 2147483647L)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    standin::Options options;
    options.recordRequests = false;   // nothing here reads them, and uploads would pile up in memory
    // Every demo start would otherwise begin with the upgrade prompt and an installer download.
    options.offerUpgrade = false;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage(argv[0]), 0;
        if (arg == "--offer-upgrade") {
            options.offerUpgrade = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(argv[0]);
        const char *value = argv[++i];
        if (arg == "--port") {
            if (!toInt(value, options.port, 0) || options.port > 65535)
                return usage(argv[0]);
            havePort = true;
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--token-lifetime") {
            if (!toInt(value, options.tokenLifetimeSec, 1))
                return usage(argv[0]);
        } else if (arg == "--analysis-delay") {
            if (!toInt(value, options.analysisDelayMs, 0))
                return usage(argv[0]);
        } else {
            return usage(argv[0]);
        }
    }
    if (!havePort)
        return usage(argv[0]);

    // SIGINT and SIGTERM are blocked in every thread (the server's threads inherit the mask) and
    // taken here with sigwait, so a stop request cannot slip past the wait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    standin::Server server(options);
    if (!server.start()) {
        std::fprintf(stderr, "standin-server: %s\n", server.startError().c_str());
        return 1;
    }
    std::printf("listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
