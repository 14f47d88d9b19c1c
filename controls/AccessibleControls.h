#pragma once

#include <QAccessible>
#include <QString>

class QObject;

namespace horalux {

// Lets assistive tools (screen readers through the desktop's accessibility layer) see the kit's
// image buttons, check boxes, radio buttons and click labels as the buttons, boxes and links
// they are: with a role, a name, their checked, pressed and disabled states, and an action that
// clicks them; drop-down lists by their names, with the entry shown as their value; and a time
// editor's clock face as the dial it is. Call it once
// at start, before the first window is built: Qt keeps the description it made first for each
// widget. Calling it again does nothing.
void InstallAccessibleControls();

// The name a caption is read as: no accelerator ampersands, and the run of blanks that leaves
// room for an editor inside the caption ("In        Minuten") read as a short pause.
QString SpokenCaption(const QString& caption);

// Tell assistive tools that these states of `control` changed.
void AnnounceStateChange(QObject* control, QAccessible::State changed);
// Tell assistive tools that the name of `control` changed.
void AnnounceNameChange(QObject* control);

}  // namespace horalux
