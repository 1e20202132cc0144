#pragma once

#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/pin/pinEntry.h"
#include "app/shell/popup.h"
#include "app/core/shared.h"
#include "guitest.h"
#include "parseurl/otpurl.h"
#include "store/service.h"
#include "tests/support/datahome.h"
#include "tests/support/tickets.h"

namespace app::testing {

// The PIN pages on a temporary data folder. The device key that protects
// data.cfg lives in a temporary data home.
class PinTest : public GuiTest {
protected:
    testsupport::ScopedDataHome dataHome;

    std::filesystem::path dataFile() const { return dir / "data.cfg"; }

    // The text of data.cfg for a store of `tickets` accounts and `period`
    // under `pin`.
    // TOTP ticket number `i`: "Issuer i" / "useri", the RFC 6238 secret.
    static std::shared_ptr<parseurl::OtpURL> sampleTicket(int i)
    {
        return std::make_shared<parseurl::OtpURL>(
            testsupport::TotpTicket("Issuer " + std::to_string(i), "user" + std::to_string(i)));
    }

    static std::string storedText(const std::string& pin, int tickets, std::int64_t period = 0)
    {
        store::Service s;
        s.Data.Period = period;
        for (int i = 0; i < tickets; ++i) {
            s.Data.AddTicket(sampleTicket(i));
        }
        auto text = s.EncryptData(pin, salt);
        EXPECT_TRUE(text) << (text ? "" : text.error().Text());
        return text.value_or("");
    }

    // Types `text` into an entry key by key; unlike QTest::keyClicks it also
    // takes characters outside ASCII.
    void typeText(const QString& name, const QString& text)
    {
        auto* field = find<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        for (QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        drain();
    }

    void writeDataFile(const std::string& text) { std::ofstream(dataFile(), std::ios::binary) << text; }
    std::uintmax_t dataFileSize() const { return std::filesystem::file_size(dataFile()); }

    void showPinPage(PinPageState state, const std::string& data)
    {
        window->SetContent(service->pinPageContent(window.get(), state, data));
        drain();
    }

    ValidPasswordEntry* entry() { return find<ValidPasswordEntry>("pinEntry"); }
    QLabel* errorLabel() { return find<QLabel>("pinErrorLabel"); }
    QPushButton* okButton() { return find<QPushButton>("pinOk"); }

    // The wrong-PIN pop-up, when one is on screen.
    PopUp* shownPopUp()
    {
        drain();
        for (auto* p : window->findChildren<PopUp*>("pinPopUp")) {
            if (p->isVisible()) {
                return p;
            }
        }
        return nullptr;
    }

    // Types `pin` into the emptied entry and presses OK; a wrong-PIN pop-up
    // left from before is dismissed first, as a user would.
    void tryPin(const QString& pin)
    {
        if (shownPopUp()) {
            click("pinPopUpOk");
        }
        entry()->clear();
        if (pin.size() > 100) {
            entry()->setText(pin);  // thousands of key events would only slow the test
        } else {
            typeText("pinEntry", pin);
        }
        click("pinOk");
    }

    // Qt cuts off what does not fit a label's box.
    static bool showsWholeText(const QLabel* label)
    {
        if (label->wordWrap()) {
            return label->height() >= label->heightForWidth(label->width());
        }
        return label->width() >= label->sizeHint().width();
    }

    std::size_t ticketCount()
    {
        return service->vault().ticketCount();
    }
};

}  // namespace app::testing
