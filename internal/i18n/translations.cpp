/*
 * Keeps the program's wording as one compile-time row per key and turns it, on first use, into the
 * language-to-text table that lookups read. Data flows one way: translations() calls build(),
 * build() copies the rows into an "en" and a "ru" map, and the finished table stays in a function
 * static that callers reach by const reference. Because both languages are filled from the same
 * row in the same step, they end up with the same set of keys. Nothing has to be set up before the
 * first call, and the user's current language plays no part here.
 */
#include "i18n/translations.h"

namespace i18n {

namespace {

// A plain aggregate, so the strings of a row are matched to the fields by position alone. Swapping
// the last two in a row still compiles and would show the languages the wrong way round. A row
// with a string left out compiles too but holds a null pointer, and build() makes std::string
// objects from these pointers, which must not be null. A third language needs a new field here, a
// new column in the rows and another map in build().
struct Row {
    // Must be unique among the rows and spelled just as callers pass it: lookup() answers an
    // unknown key with the key itself, so a typo here would put "dubalert.close" on the screen in
    // place of "Close". The part before the dot has no meaning to this code. Row order does not
    // matter to lookups either, because the maps sort by key.
    const char* key;
    // Written as a raw literal, so quotes need no escape, a backslash stays a backslash, and the
    // text ends at the first closing parenthesis that a double quote follows. In "pin.show_tip"
    // the literal closes with two parentheses: the first belongs to the text, which ends in
    // "(Ctrl+H)", and the second ends the literal.
    const char* en;
    // Doubles as the fallback, since lookup() turns to the Russian map when the asked language is
    // missing or lacks the key. Heading marks such as "## " and the "{status}" in "net.status" are
    // part of the text and are copied as they stand; both columns of that row carry the
    // placeholder.
    const char* ru;
};

// Texts are kept exactly as the program has always shown them,
// misspellings included.
constexpr Row rows[] = {
    {"menu.change_pin", R"(Change PIN)", R"(Изменить PIN-код приложения)"},
    {"menu.change_period", R"(Change lock period)", R"(Изменить период блокировки)"},
    {"menu.change_language", R"(Language)", R"(Язык)"},
    {"main.no_accounts", R"(### You have no accounts yet)", R"(### У вас ещё нет аккаунтов)"},
    {"main.add_first", R"(Add your first account by pressing the button at the bottom of the screen)", R"(Добавьте ваш первый аккаунт, нажав кнопку в нижней части экрана)"},
    {"main.add_btn", R"(Add)", R"(Добавить)"},
    {"main.app_title", R"(Vestrel 2FA)", R"(Vestrel 2FA)"},
    {"main.settings", R"(Settings)", R"(Настройки)"},
    {"main.accounts", R"(Accounts)", R"(Аккаунты)"},
    {"pin.toolbar_title", R"(Change PIN)", R"(Смена PIN-кода приложения)"},
    {"pin.show", R"(Show PIN code)", R"(Показать PIN-код)"},
    {"pin.hide", R"(Hide PIN code)", R"(Скрыть PIN-код)"},
    {"pin.show_tip", R"(Show PIN code (Ctrl+H))", R"(Показать PIN-код (Ctrl+H))"},
    {"pin.hide_tip", R"(Hide PIN code (Ctrl+H))", R"(Скрыть PIN-код (Ctrl+H))"},
    {"period.toolbar_title", R"(Select lock period)", R"(Выбор периода блокировки)"},
    {"period.description", R"(Choose a convenient period after which the application will automatically lock. Please note that the countdown starts from the moment you stop using the application)", R"(Выберете удобный для вас период, через который приложение будет автоматически блокироваться. Пожалуйста, обратите внимание, что отсчёт времени начинается с того момента, когда вы перестаете использовать приложение)"},
    {"period.30s", R"(30 seconds)", R"(30 секунд)"},
    {"period.1m", R"(1 minute)", R"(1 минута)"},
    {"period.2m", R"(2 minutes)", R"(2 минуты)"},
    {"period.3m", R"(3 minutes)", R"(3 минуты)"},
    {"period.5m", R"(5 minutes)", R"(5 минут)"},
    {"period.10m", R"(10 minutes)", R"(10 минут)"},
    {"language.toolbar_title", R"(Select language)", R"(Выбор языка)"},
    {"language.description", R"(Choose the interface language)", R"(Выберите язык интерфейса приложения)"},
    {"language.save_btn", R"(Save)", R"(Сохранить)"},
    {"language.ru", R"(Russian)", R"(Русский)"},
    {"language.en", R"(English)", R"(English)"},
    {"token.overwrite_question", R"(### Overwrite or duplicate token? The existing token will be lost if overwritten.)", R"(### Перезаписать или продублировать токен? При перезаписи существующий токен будет утерян.)"},
    {"token.duplicate_btn", R"(Duplicate)", R"(Дублировать)"},
    {"token.overwrite_btn", R"(Overwrite)", R"(Перезаписать)"},
    {"auth.dublicate_auth", R"(It is possible to retry authentication via)", R"(Повторная аутентификация возможна через)"},
    {"auth.entry_request", R"(## Login request)", R"(## Запрос на вход)"},
    {"auth.for", R"(For)", R"(Для)"},
    {"auth.server", R"(Server:)", R"(Сервер:)"},
    {"auth.date", R"(Date:)", R"(Дата:)"},
    {"auth.time", R"(Time:)", R"(Время:)"},
    {"auth.success", R"(Successful)", R"(Успешно)"},
    {"auth.canceled", R"(Declined)", R"(Отклонено)"},
    {"auth.failrequest", R"(Failed to confirm/decline authentication.)", R"(Не удалось подтвердить/отклонить аутентификацию.)"},
    {"auth.checking", R"(## Verification)", R"(## Проверка)"},
    {"auth.approve", R"(Approve)", R"(Подтвердить)"},
    {"auth.decline", R"(Decline)", R"(Отклонить)"},
    {"auth.notice_title", R"(Login request)", R"(Запрос на вход)"},
    {"auth.notice_server", R"(Server:)", R"(Сервер:)"},
    {"auth.auto_close", R"(You can close the application. Window will close automatically in)", R"(Можно закрыть приложение. Автоматическое закрытие окна через)"},
    {"custbar.dublicate", R"(### Copied)", R"(### Скопировано)"},
    {"custbar.back", R"(Back)", R"(Назад)"},
    {"custbar.copy", R"(Copy)", R"(Копировать)"},
    {"dubalert.attention", R"(Attention!)", R"(Внимание!)"},
    {"dubalert.dublicate", R"(This application has already been launched by you.)", R"(Вами уже было запущено данное приложение.)"},
    {"dubalert.close", R"(Close)", R"(Закрыть)"},
    {"error.header", R"(# Error)", R"(# Ошибка)"},
    {"error.get_data", R"(Failed to read the account file)", R"(Не удалось прочитать файл с аккаунтами)"},
    {"error.details", R"(Error details)", R"(Текст ошибки)"},
    {"net.connect", R"(Could not connect to the server)", R"(Не удалось подключиться к серверу)"},
    {"net.timeout", R"(The server did not answer in time)", R"(Сервер не ответил вовремя)"},
    {"net.certificate", R"(The server's certificate was refused)", R"(Сертификат сервера отклонён)"},
    {"net.status", R"(The server answered with an error (status {status}))", R"(Сервер ответил ошибкой (код {status}))"},
    {"dialog.ok", R"(OK)", R"(OK)"},
    {"getotp.activation_error", R"(Activation error)", R"(Ошибка активации)"},
    {"getotp.padding_error", R"(Padding error)", R"(Ошибка заполнения)"},
    {"getotp.invalid_data", R"(Invalid data!)", R"(Неподдерживаемые даннные!)"},
    {"getotp.fail_activation", R"(Failed to activate account!)", R"(Не удалось активировать аккаунт!)"},
    {"getotp.fail_save", R"(Account was not saved!)", R"(Аккаунт не был сохранён!)"},
    {"getotp.add_string", R"(## Manual input:)", R"(## Строка добавления:)"},
    {"getotp.add", R"(Add)", R"(Добавить)"},
    {"getotp.empty_field", R"(An empty field was detected! Please insert a link)", R"(Обнаружено пустое поле! Пожалуйста добавьте в него ссылку)"},
    {"getotp.wrong_format", R"(Invalid data format. Please check that the entered data is correct)", R"(Неверный формат данных. Пожалуйста, проверьте корректность введенных данных)"},
    {"getotp.canceled", R"(Cancel)", R"(Отменить)"},
    {"getotp.activation", R"(## Account activation)", R"(## Активация аккаунта)"},
    {"getotp.cancel", R"(Cancel)", R"(Отмена)"},
    {"getotp.link_entry", R"(Activation link)", R"(Ссылка активации)"},
    {"getotp.activation_progress", R"(Activating the account)", R"(Идёт активация аккаунта)"},
    {"listotp.request_it_department", R"(Recovery may require contacting the organization's IT department)", R"(Для восстановления может потребоваться обращение в IT-службу организации)"},
    {"listotp.fail_response", R"(Failed to get data from the server!)", R"(Не удалось получить данные от сервера!)"},
    {"listotp.delete_token", R"(Delete token permanently?)", R"(Удалить токен безвозвратно?)"},
    {"listotp.yes", R"(Yes)", R"(Да)"},
    {"listotp.no", R"(No)", R"(Нет)"},
    {"listotp.count", R"(Count:)", R"(Количество:)"},
    {"listotp.accounts", R"(Accounts)", R"(Аккаунты)"},
    {"listotp.copy", R"(Copy code)", R"(Скопировать код)"},
    {"listotp.next", R"(Next code)", R"(Следующий код)"},
    {"listotp.delete", R"(Delete account)", R"(Удалить аккаунт)"},
    {"listotp.error", R"(Show server error)", R"(Показать ошибку сервера)"},
    {"listotp.status", R"(Server status)", R"(Состояние сервера)"},
    {"listotp.status_reachable", R"(Server is reachable)", R"(Сервер доступен)"},
    {"listotp.status_unreachable", R"(Server is unreachable)", R"(Сервер недоступен)"},
    {"listotp.status_no_answer", R"(No answer from the server yet)", R"(Сервер ещё не отвечал)"},
    {"listotp.time_left", R"(Time left)", R"(Осталось времени)"},
    {"pinpage.warning_1", R"(The PIN code was entered incorrectly 9 times. If the 10th attempt fails, all data stored in the application will be deleted)", R"(Пароль был введен неверно 9 раз. Если 10-ая попытка завершится неудачно, то все данные, хранящиеся в приложении, будут удалены)"},
    {"pinpage.warning_2", R"(The maximum number of failed PIN code attempts has been reached. All registered accounts have been deleted. To obtain the authenticator again, contact your organization's IT department)", R"(Достигнуто максимальное количество неудачных попыток ввода пароля. Все зарегистрованные аккаунты удалены. Для повторного получения аутентифкатора обратитесь к системному администратору)"},
    {"pinpage.enter_pin_header", R"(## Enter PIN code)", R"(## Введите PIN-код)"},
    {"pinpage.enter_pin", R"(Enter PIN code)", R"(Введите PIN-код)"},
    {"pinpage.pin_probel", R"(PIN code contains spaces)", R"(PIN-код содерержит пробелы)"},
    {"pinpage.pin_exist", R"(PIN code is missing)", R"(PIN-код отсутсвует)"},
    {"pinpage.attention", R"(# Attention)", R"(# Внимание)"},
    {"pinpage.wipe_failed", R"(The accounts were removed from the program, but the account file could not be erased)", R"(Аккаунты удалены из программы, но файл с аккаунтами не удалось стереть)"},
    {"pinpage.new_app", R"(Reconfigure the application)", R"(Настроить приложение заново)"},
    {"pinpage.wrong_pin", R"(Incorrect PIN code)", R"(Неверный PIN-код)"},
    {"pinpage.device_key_title", R"(The device key cannot be read)", R"(Не удаётся прочитать ключ устройства)"},
    {"pinpage.device_key_help", R"(Your PIN code was not counted as a wrong one. The accounts are protected by a device key that is kept in the desktop keyring or in the key file device.key. Unlock the keyring, or put the key file back where it was, then enter the PIN code again.)", R"(PIN-код не засчитан как неверный. Аккаунты защищены ключом устройства, который хранится в связке ключей рабочего стола или в файле ключа device.key. Разблокируйте связку ключей или верните файл ключа на прежнее место, затем введите PIN-код снова.)"},
    {"setpin.save_failed", R"(The new PIN code was not saved; the old one stays in force)", R"(Новый PIN-код не сохранён, действует прежний)"},
    {"pinpage.wrong_reading", R"(Error processing PIN code!)", R"(Ошибка с обработкой PIN-кода!)"},
    {"pinpage.fail_pin", R"(PIN was entered incorrectly)", R"(Пароль был введен неверно)"},
    {"pinpage.time_pin", R"(. To continue, you need to wait)", R"(. Для продолжения работы необходимо подождать)"},
    {"pinpage.get_data", R"(Failed to retrieve data)", R"(Не удалось получить данные)"},
    {"pinpage.checking_pin", R"(Checking application PIN code)", R"(Проверка PIN-кода приложения)"},
    {"pinpage.change_pin", R"(Changing application PIN code)", R"(Смена PIN-кода приложения)"},
    {"remove.fail", R"(To start using the application, you need to create a PIN code. If the PIN code is lost, it cannot be recovered)", R"(Для начала работы с приложением необходимо придумать PIN-код. При утере PIN-кода его восстановление невозможно)"},
    {"setpin.main_label", R"(Account was not deleted)", R"(Аккаунт не был удален)"},
    {"setpin.set_pin_with_len", R"(PIN code length is less than 6 characters)", R"(Длина PIN-кода меньше 6 символов)"},
    {"setpin.pin_ivailable", R"(PIN codes do not match)", R"(PIN-коды не совпадают)"},
    {"setpin.pin_probel", R"(PIN code contains spaces)", R"(PIN-код содерержит пробелы)"},
    {"setpin.set_pin", R"(## Set PIN code)", R"(## Установите PIN-код)"},
    {"setpin.pin", R"(PIN code)", R"(PIN-код)"},
    {"setpin.pin_repeat", R"(PIN code)", R"(PIN-код)"},
    {"setpin.pin_repeat_name", R"(Repeat PIN code)", R"(Повторите PIN-код)"},
    {"zorticket.check_link", R"(check if the entered link is correct, as the 'key' field is missing or contains an error)", R"(проверьте правильность введенной вами ссылки, так как поле 'key' отсутсвует или в его написании допущена ошибка)"},
    {"check.times", R"(times)", R"(раза)"},
    {"check.time", R"(time)", R"(раз)"},
    {"check.second_1", R"(second)", R"(секунду)"},
    {"check.second_2", R"(seconds)", R"(секунды)"},
    {"check.second_3", R"(seconds)", R"(секунд)"},
    {"image.not_found", R"(Image not found)", R"(Изображение не найдено)"},
    {"parseurl.fail_format", R"(unsupported QR code format)", R"(неподдерживаемый формат QR-кодов)"},
    {"parseurl.fail_format_data", R"(invalid data format)", R"(неверный формат данных)"},
    {"parseurl.empty_name", R"(empty account name)", R"(пустое имя аккаунта)"},
    {"parseurl.empty_issuer", R"(empty issuer field)", R"(пустое поле issuer)"},
    {"tickets.system_id", R"(failed to retrieve system identifier)", R"(не удалось получить идентификатор системы)"},
};

// Makes one pass over the rows and offers one entry to each language map: the row "listotp.yes"
// puts "Yes" under "en" and "Да" under "ru". The strings are copied, so the table owns its texts
// and does not point into the rows. The unit test expects 129 keys per language, so adding or
// removing a row means changing that number too.
Table build() {
    Table table;
    // operator[] inserts an empty map for a name not yet present and returns a reference to it.
    // The reference stays good when "ru" is added next, because inserting into a std::map does not
    // move its other elements; a container that relocates elements would leave it dangling.
    Texts& en = table["en"];
    // The name must stay "ru", the language lookup() falls back to; under another name, a language
    // the table does not hold would show bare keys.
    Texts& ru = table["ru"];
    for (const Row& row : rows) {
        // emplace() leaves an existing entry alone, so if two rows shared a key, the first would
        // win and the second be dropped without an error. The Russian map behaves the same way, so
        // the two would still agree, and only the key count would come out lower than the number
        // of rows.
        en.emplace(row.key, row.en);
        ru.emplace(row.key, row.ru);
    }
    return table;
}

}  // namespace

// Hands out the same object on each call, so callers can hold the reference and read texts through
// it without copying the maps. It stays valid until statics are destroyed at program exit.
const Table& translations() {
    // Runs build() on the first call. If several threads arrive together, the language lets one
    // build while the others wait, and const keeps the table unchanged afterwards, so reads need
    // no lock. Should build() throw, for example for want of memory, the static stays unbuilt and
    // the next call tries again.
    static const Table table = build();
    return table;
}

}  // namespace i18n
