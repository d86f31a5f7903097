// Help > "情報(&A)": the About box.

#include <QPointer>

#include "about/About.h"
#include "app/Unit1.h"

void TForm1::mnuAboutClick() {
    // A new box each time, owned by the main window; it reads the program's
    // version as it is made. The pointer forgets the box if the window goes
    // first and takes the box with it.
    QPointer<TAboutBox> box = new TAboutBox(this);
    box->exec();
    delete box;
}
