/*
 * Holds what all channels share, an id, the last error and the events that pass packets, connects,
 * drops and errors to their handlers, and leaves the transport to derived classes.
 */
#include "net/AChannel.h"

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/IdGenerater.h"

namespace NXBasic::Net {

using Common::LogHelper;
using Common::XDebug;

AChannel::AChannel(AService& s, ChannelType type)
    : channelType(type), id(IdGenerater::GenerateId()), service(&s) {}

AChannel::~AChannel() = default;

void AChannel::OnRead(Common::MemoryStream& body) { readCallback.Invoke(body); }

void AChannel::OnError(int32_t code) {
    // Stored first, so handlers already see it through Error().
    error = code;
    errorCallback.Invoke(*this, code);
}

void AChannel::OnConnect() { connectCallback.Invoke(*this); }

void AChannel::OnDrop() {
    dropCallback.Invoke(*this);
}

void AChannel::Dispose() {
    if (isDisposed) return;
    XDebug::Log("AChannel Dispose", LogHelper::PXX);
    isDisposed = true;
}

}  // namespace NXBasic::Net
