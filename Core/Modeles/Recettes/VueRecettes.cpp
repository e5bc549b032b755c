#include "Core/Modeles/Recettes/VueRecettes.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

using Json::Valeur;

// Absente ou null : rien.
const Valeur* present(const Valeur& v, const char* cle) {
    const auto it = v.find(cle);
    return it == v.end() || it->is_null() ? nullptr : &*it;
}

// Une valeur indulgente : son défaut quand elle manque ou ne se lit pas.
template <typename T>
T indulgente(const Valeur& v, const char* cle, T defaut = T{}) {
    Json::tolerer(v, cle, defaut);
    return defaut;
}

}  // namespace

size_t qHash(const RecetteVue& r, size_t graine) {
    return Hachage::champs(graine, r.id, r.libelle, r.description, r.moments, r.origine, r.perso, r.ecrit, r.modifiable,
                           r.lien, r.aEcrire, r.copiable, r.copieDe, r.rapidePour);
}

size_t qHash(const SectionDeRecettes& s, size_t graine) {
    return Hachage::champs(graine, s.cle, s.titre, s.recettes);
}

void Json::Codec<RecetteVue>::decoder(const Valeur& v, RecetteVue& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    if (!present(v, "id"))
        detail::cleManquante("id");
    x = {};
    LectureStricte::ouDefaut(v, "id", x.id, QString());
    LectureStricte::ouDefaut(v, "libelle", x.libelle, x.id);
    LectureStricte::ouDefaut(v, "description", x.description, QString());
    x.moments = indulgente<QStringList>(v, "moments");
    LectureStricte::ouDefaut(v, "origine", x.origine, QString());
    LectureStricte::ouDefaut(v, "perso", x.perso, false);
    LectureStricte::ouDefaut(v, "ecrit", x.ecrit, false);
    LectureStricte::ouDefaut(v, "modifiable", x.modifiable, false);
    if (present(v, "lien")) {
        QString lien;
        LectureStricte::ouDefaut(v, "lien", lien, QString());
        x.lien = std::move(lien);
    }
    x.aEcrire = indulgente<bool>(v, "aEcrire");
    x.copiable = indulgente<bool>(v, "copiable");
    const auto copieDe = indulgente<QString>(v, "copieDe");
    if (!copieDe.isEmpty())
        x.copieDe = copieDe;
    x.rapidePour = indulgente<QStringList>(v, "rapidePour");
}

void Json::Codec<SectionDeRecettes>::decoder(const Valeur& v, SectionDeRecettes& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    LectureStricte::ouDefaut(v, "cle", x.cle, QString());
    LectureStricte::ouDefaut(v, "titre", x.titre, QString());
    x.recettes = indulgente<QList<RecetteVue>>(v, "recettes");
}

void Json::Codec<SyntheseDesRecettes>::decoder(const Valeur& v, SyntheseDesRecettes& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x.titre = indulgente<QString>(v, "titre");
    x.texte = indulgente<QString>(v, "texte");
    x.bouton = indulgente<QString>(v, "bouton");
    x.personnalisee = indulgente<bool>(v, "personnalisee");
}

void Json::Codec<VueRecettes>::decoder(const Valeur& v, VueRecettes& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    x.sections = indulgente<QList<SectionDeRecettes>>(v, "sections");
    x.parSituation = indulgente<QMap<QString, std::optional<RecetteVue>>>(v, "parSituation");
    x.rangee = indulgente<QMap<QString, QList<RecetteVue>>>(v, "rangee");
    x.situation = indulgente<std::optional<QString>>(v, "situation");
    x.choix = indulgente<QMap<QString, QList<RecetteVue>>>(v, "choix");
    x.choisies = indulgente<QMap<QString, QString>>(v, "choisies");
    x.titresDuChoix = indulgente<QMap<QString, QString>>(v, "titresDuChoix");
    x.explication = indulgente<QString>(v, "explication");
    x.synthese = indulgente<std::optional<SyntheseDesRecettes>>(v, "synthese");
}

void Json::Codec<CorpsDuChoixRapide>::encoder(Valeur& v, const CorpsDuChoixRapide& x) {
    v = Valeur::object();
    v["moment"] = versUtf8(x.moment);
    if (x.recette)
        v["recette"] = versUtf8(*x.recette);
    else
        v["recette"] = nullptr;
}

QList<RecetteVue> VueRecettes::rangeePour(const std::optional<QString>& cle) const {
    if (!cle)
        return {};
    return rangee.value(*cle);
}

QList<RecetteVue> VueRecettes::toutes() const {
    QList<RecetteVue> r;
    for (const auto& s : sections)
        r += s.recettes;
    return r;
}

std::optional<QString> VueRecettes::titreDuChoix(const QString& moment) const {
    const auto it = titresDuChoix.constFind(moment);
    if (it == titresDuChoix.cend() || it->isEmpty())
        return std::nullopt;
    return *it;
}

QStringList VueRecettes::mentionsDuChoix(const RecetteVue& recette) const {
    QStringList r;
    for (const QString& moment : recette.rapidePour)
        if (const auto titre = titreDuChoix(moment))
            r << *titre;
    return r;
}

VueRecettes VueRecettes::pourChoisir() const {
    VueRecettes copie = *this;
    copie.sections.clear();
    for (SectionDeRecettes s : sections) {
        s.recettes.removeIf([](const RecetteVue& r) { return r.aEcrire; });
        if (!s.recettes.isEmpty())
            copie.sections << std::move(s);
    }
    return copie;
}
