// Le thème servi : il se lit ou lève ErreurDecodage ; lu, il se réécrit et se
// relit égal à lui-même ; ses couleurs se lisent dans les bornes.
#include "Core/Apparence/ThemeServi.h"
#include "tests/fuzz/Cibles.h"

void Fuzz::theme(const QByteArray& octets) {
    ApparenceServie a;
    try {
        a = Json::decoder<ApparenceServie>(octets);
    } catch (const Json::ErreurDecodage&) {
        const auto c = canauxHex(texte(octets));
        if (c)
            for (int v : *c)
                exiger(v >= 0 && v <= 255, "un canal hors de 0..255");
        couleurHex(texte(octets));
        return;
    }
    try {
        exiger(Json::decoder<ApparenceServie>(Json::encoder(a)) == a, "le thème relu diffère");
    } catch (const Json::ErreurDecodage&) {
        exiger(false, "le thème écrit ne se relit pas");
    } catch (const Json::ErreurEncodage&) {
        exiger(false, "le thème lu ne s'écrit pas");
    }
    for (const auto& t : a.themes)
        for (const QString& hex : {t.light.fond, t.light.encre, t.dark.fond, t.dark.encre})
            if (const auto c = canauxHex(hex))
                for (int v : *c)
                    exiger(v >= 0 && v <= 255, "un canal hors de 0..255");
}
