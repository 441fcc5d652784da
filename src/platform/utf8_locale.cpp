/*
 * Leaves the character-type locale alone when its codeset already reads as UTF-8; otherwise tries
 * three UTF-8 locale names in turn, stopping at the first one accepted.
 */
#include "platform/utf8_locale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

bool TxUtf8Locale::Ensure()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return true;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") || std::setlocale(LC_CTYPE, "C.utf8") || std::setlocale(LC_CTYPE, "en_US.UTF-8"))
        return true;
    return false;
}
