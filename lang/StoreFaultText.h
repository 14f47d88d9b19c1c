#pragma once

#include <QString>

#include <functional>

namespace horalux {

class StoreError;

// What a store error tells the user, in the program language: what kind of fault it is, then the
// key and the value it names, each on a line of its own. `text` gives run-time text N. The
// English reason goes to the log, for whoever looks into the fault.
QString StoreFaultText(const StoreError& error, const std::function<QString(int)>& text);

}  // namespace horalux
