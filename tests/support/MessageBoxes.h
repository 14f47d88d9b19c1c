#pragma once

#include "shell/UnitMain.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QStringList>

// The message boxes that are on screen now.
inline QList<QMessageBox*> VisibleMessageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Their texts.
inline QStringList VisibleMessages()
{
    QStringList texts;
    for (const QMessageBox* box : VisibleMessageBoxes())
        texts << box->text();
    return texts;
}

// Ends a test of the main window: the message boxes it left, then the window itself.
inline void CloseFormAndMessages(horalux::TFormMain*& form)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget))
            delete widget;
    delete form;
    form = nullptr;
}
