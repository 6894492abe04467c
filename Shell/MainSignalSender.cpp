#include "Shell/MainSignalSender.h"

MainSignalSender *MainSignalSender::instance()
{
    // Never deleted: pages may still be connected to it while the program winds down.
    static MainSignalSender *sender = new MainSignalSender;
    return sender;
}
