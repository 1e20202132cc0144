// Draws the alert window, the error page and the custom dialog off screen
// and saves them as PNG files into the folder given as the only argument.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <cstdio>
#include <filesystem>

#include "app/service.h"
#include "app/theme.h"
#include "app/window.h"
#include "global/setImage.h"
#include "i18n/i18n.h"

namespace {

bool save(QWidget& w, const QDir& folder, const char* name)
{
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!w.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::ApplyTheme(application);
    global::LoadImages();
    i18n::SetLanguage("en");
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The pages here never touch the data folder.
    app::Service service(std::filesystem::temp_directory_path() / "gui-screenshots-unused");

    bool ok = true;
    app::Window alert("Vestrel 2FA Desktop");
    alert.SetFixedSize(QSize(280, 160));
    alert.SetContent(service.alertPage());
    alert.show();
    ok &= save(alert, folder, "alert-window.png");

    app::Window main("Vestrel 2FA Desktop");
    main.SetFixedSize(QSize(320, 480));
    main.show();
    service.errorPage(false, i18n::T("pinpage.wrong_reading"),
                      global::Error::New("illegal base32 data at input byte 0"), {}, &main);
    ok &= save(main, folder, "error-page.png");

    service.simpleErrorDialog(i18n::T("getotp.padding_error"), i18n::T("getotp.wrong_format"), {}, &main);
    ok &= save(main, folder, "custom-dialog.png");
    return ok ? 0 : 1;
}
