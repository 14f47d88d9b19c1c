/*
 * Builds the message shown to the user for a StoreError. It logs the error's own text, then picks
 * the run-time text number for the error's fault. It adds a line naming the key and a line naming
 * the value when the error carries them. The caller's `text` function supplies each text by its
 * number.
 */
#include "lang/StoreFaultText.h"

#include "core/StoreError.h"
#include "lang/RunTimeTexts.h"

#include <QDebug>

namespace horalux {

namespace {

int TextOf(StoreFault fault)
{
    // Maps each listed fault to its text number. Other, and any value outside the listed
    // enumerators, falls through to txFaultOther.
    switch (fault) {
    case StoreFault::ValueMissing: return txFaultValueMissing;
    case StoreFault::WrongKind: return txFaultWrongKind;
    case StoreFault::BadKeyPath: return txFaultBadKeyPath;
    case StoreFault::KeyTooLong: return txFaultKeyTooLong;
    case StoreFault::ValueTooLarge: return txFaultValueTooLarge;
    case StoreFault::ReadOnly: return txFaultReadOnly;
    case StoreFault::TitleNotCarried: return txFaultTitleNotCarried;
    case StoreFault::CannotOpen: return txFaultCannotOpen;
    case StoreFault::NotAStore: return txFaultNotAStore;
    case StoreFault::Damaged: return txFaultDamaged;
    case StoreFault::Busy: return txFaultBusy;
    case StoreFault::DiskFull: return txFaultDiskFull;
    case StoreFault::InputOutput: return txFaultInputOutput;
    case StoreFault::Other: break;
    }
    return txFaultOther;
}

}  // namespace

QString StoreFaultText(const StoreError& error, const std::function<QString(int)>& text)
{
    qWarning("Horalux: the store failed: %s", error.what());
    QString said = text(TextOf(error.fault()));
    // An empty key or value adds no line, so such a fault reads as the bare fault text.
    // QString::arg puts the key into the lowest-numbered placeholder of the txFaultKey text.
    if (!error.key().empty())
        said += "\n" + text(txFaultKey).arg(QString::fromStdString(error.key()));
    if (!error.value().empty())
        said += "\n" + text(txFaultValue).arg(QString::fromStdString(error.value()));
    return said;
}

}  // namespace horalux
