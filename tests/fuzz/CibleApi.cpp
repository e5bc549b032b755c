// Les lecteurs du client : un segment de chemin ne contient jamais "/", "?" ni
// "#" et se décode en l'identifiant ; un identifiant qui ne nomme rien lève
// APIError ; les autres lecteurs ne font qu'accepter ou refuser.
#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/Pourcents.h"
#include "tests/fuzz/Cibles.h"

void Fuzz::api(const QByteArray& octets) {
    const QString t = texte(octets);
    try {
        const QString s = API::segment(t);
        exiger(!s.isEmpty() && s != u"." && s != u"..", "un segment vide ou qui remonte");
        exiger(!s.contains(u'/') && !s.contains(u'?') && !s.contains(u'#'), "un segment coupé");
        exiger(QString::fromUtf8(QByteArray::fromPercentEncoding(s.toLatin1())) == t,
               "un segment qui ne redonne pas l'identifiant");
    } catch (const APIError& e) {
        exiger(t.isEmpty() || t == u"." || t == u"..", "un identifiant refusé à tort");
        exiger(e.genre() == APIError::Genre::encodage, "un refus d'un autre genre");
    }
    const QString q = API::requete({{QStringLiteral("q"), t}});
    exiger(q.startsWith(u"?q=") && !q.contains(u'#') && !q.contains(u'&') && q.count(u'=') == 1,
           "une valeur qui déborde de la requête");
    if (const auto nom = API::nomDepuisDisposition(t))
        exiger(nom->size() <= t.size(), "un nom plus long que l'en-tête");
    if (const auto d = Pourcents::decoder(t))
        exiger(d->size() <= t.size(), "un décodage qui s'allonge");
    APIError::phrase(t);
}
