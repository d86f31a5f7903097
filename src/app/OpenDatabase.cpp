// The open-database command, and a database opened from outside the window
// (the command line, a dropped file).

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <optional>

#include "app/Unit1.h"
#include "platform/ui/Application.h"
#include "platform/text/CodePage.h"
#include "platform/text/QtText.h"

namespace {

// The local file that a drag carries; only one file is taken.
std::optional<QString> droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    return urls.front().toLocalFile();
}

}  // namespace

void TForm1::btnFileSetClick() {
    // The dialog offers the path chosen the last time.
    if (!platform::executeFileDialog(OpenDialog1, this)) return;
    openDatabase(OpenDialog1.fileName);
}

void TForm1::openDatabase(const std::string& path) {
    // The next open dialog offers this path, as after the dialog's own choice.
    OpenDialog1.fileName = path;
    edtFileName->setAnsiText(path);
    TableListSet();
    // Once the list is filled: not after a failure of the listing.
    afterWork([this] { sgTableClear(); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> file = droppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    const std::string path = platform::fromQString(*file);
    platform::guard([this, &path] { openDatabase(path); });
}
