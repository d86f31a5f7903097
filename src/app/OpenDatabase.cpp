// The open-database command, and a database opened from outside the window
// (the command line, a dropped file).

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "db/TableList.h"
#include "platform/ui/Application.h"
#include "platform/ui/WorkRunner.h"
#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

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
    // The password of the database open before is forgotten.
    password_.forget();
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
    platform::guard([this, &path] { openDroppedFile(path); });
}

void TForm1::openDroppedFile(const std::string& path) {
    // A drop is easily a slip of the mouse: a file that is not a database is
    // refused with the open command's message before anything changes. A
    // database that asks for its password is opened, and asks.
    work().start(std::string(), [path](platform::Work& work) {
        std::vector<std::string> names;
        try {
            db::readTableList(path, std::string(), names, work);
        } catch (const std::exception& error) {
            if (!db::isPasswordRefused(error)) throw;
        }
    });
    afterWork([this, path] { openDatabase(path); });
}
