/*
 * Keeps the service as a plain pointer and disposes the packer on destruction.
 */
#include "net/Session.h"

#include "net/MPInfo.h"

namespace NXBasic::Net {

Session::Session(enSocketType type, AService& s) : scocketType(type), service(&s) {}

Session::~Session() { messagePacker.Dispose(); }

}  // namespace NXBasic::Net
