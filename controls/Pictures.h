#pragma once

#include <QString>
#include <QStringList>

namespace horalux {

// The names of the pictures both windows draw with, in the order their controls address them.

// "Hilfe", "Minimieren" and "Schliessen", each as "_normal", "_hover" and "_active".
QStringList WindowButtonPictures();

// prefix + "_00" ... "_07": the eight states of a glyph control.
QStringList GlyphPictures(const QString& prefix);

}  // namespace horalux
