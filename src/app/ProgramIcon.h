#pragma once
// The program's icon: a 32 x 32 picture of a small table, in sixteen colours.
// The main window and the About box show it.

#include <QIcon>
#include <QPixmap>

QPixmap programIconPixmap();
QIcon programIcon();
