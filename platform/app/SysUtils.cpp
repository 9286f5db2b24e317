/*
 * Raises the silent abort, and reads integers in decimal or, after a leading "$", in hexadecimal
 * ("$1F" gives 31).
 */
#include "platform/app/SysUtils.h"

void Abort() {
    throw EAbort();
}

int StrToIntDef(const QString& text, int Default) {
    bool ok = false;
    const QString t = text.trimmed();
    int value = t.startsWith(QLatin1Char('$')) ? t.mid(1).toInt(&ok, 16) : t.toInt(&ok, 10);
    return ok ? value : Default;
}
