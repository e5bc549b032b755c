#include "Core/Modeles/Niveaux/NiveauVue.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

struct NiveauStrict {
    qint64 id = 0;
    QString cle;
    QString libelle;
    QString description;
};
QUOREL_JSON(NiveauStrict, id, cle, libelle, description)

}  // namespace

size_t qHash(const NiveauVue& n, size_t graine) {
    return Hachage::champs(graine, n.id, n.cle, n.libelle, n.description, n.details);
}

void Json::Codec<NiveauVue>::encoder(Valeur& v, const NiveauVue& x) {
    Json::encoder(v, NiveauStrict{x.id, x.cle, x.libelle, x.description});
    Json::encoder(v["details"], x.details);
}

void Json::Codec<NiveauVue>::decoder(const Valeur& v, NiveauVue& x) {
    const auto s = Json::decoder<NiveauStrict>(v);
    x = NiveauVue{s.id, s.cle, s.libelle, s.description, {}};
    LectureTolerante::lire(v, "details", x.details);
}

namespace Niveaux {

QString libelle(const QList<NiveauVue>& niveaux, qint64 id) {
    for (const NiveauVue& n : niveaux)
        if (n.id == id)
            return n.libelle;
    return u"Niveau "_qs + QString::number(id);
}

}  // namespace Niveaux

namespace CransDeNiveau {

qint64 cran(qint64 de, const QList<NiveauVue>& dans, qint64 defaut) {
    for (qsizetype k = 0; k < dans.size(); ++k)
        if (dans[k].id == de)
            return k;
    for (qsizetype k = 0; k < dans.size(); ++k)
        if (dans[k].id == defaut)
            return k;
    return 0;
}

}  // namespace CransDeNiveau
