#include "update/Connection.h"

#include <QNetworkInterface>

namespace update {
namespace {

std::function<bool()>& Override() {
    static std::function<bool()> connected;
    return connected;
}

bool AnyInterfaceUp() {
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : all) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!iface.addressEntries().isEmpty()) return true;
    }
    return false;
}

}  // namespace

bool IsNetworkConnected() { return Override() ? Override()() : AnyInterfaceUp(); }

void SetConnectedStateForTesting(std::function<bool()> connected) { Override() = std::move(connected); }

}  // namespace update
