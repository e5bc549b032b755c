/*
 * Scans the bytes once with a depth counter and two flags for strings and escapes, so measuring
 * deeply nested text uses no recursion itself.
 */
#include "Profondeur.h"

namespace Json {

bool profondeurAdmise(const QByteArray& octets, std::size_t limite) {
    std::size_t profondeur = 0;
    bool dansTexte = false;
    bool echappe = false;
    for (const char c : octets) {
        if (dansTexte) {
            // An escaped character is skipped, so the quote in \" doesn't close the string.
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                dansTexte = false;
            continue;
        }
        switch (c) {
            case '"':
                dansTexte = true;
                break;
            case '[':
            case '{':
                // With a limit of 2, "[[[" stops at the third bracket.
                if (++profondeur > limite)
                    return false;
                break;
            case ']':
            case '}':
                if (profondeur > 0)
                    --profondeur;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace Json
