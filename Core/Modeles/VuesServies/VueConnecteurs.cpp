/*
 * Completes, searches and interprets the served connector records. The qHash overloads let them
 * serve as hash keys, apresLecture fills in empty fields, and the lookups return copies or
 * nothing. The Connecteurs functions turn served texts into a usable state, a colour or a gesture,
 * and an unrecognised text gives a refusal or a neutral value.
 */
#include "Core/Modeles/VuesServies/VueConnecteurs.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/Hachage.h"

namespace {

// Returns -1 for anything but a hexadecimal digit, including the bytes of a non-ASCII character in
// UTF-8.
int valeurDuChiffre(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

size_t qHash(const CibleDeConnecteur& c, size_t graine) {
    return Hachage::champs(graine, c.nature, c.id);
}

size_t qHash(const VueLigneDeConnecteur::Action& a, size_t graine) {
    return Hachage::champs(graine, a.libelle);
}

// Each step takes the previous result as its seed, so every field influences the final value. A
// field hashed here must also count in equality, or equal lines could hash differently.
size_t qHash(const VueLigneDeConnecteur& l, size_t graine) {
    graine = Hachage::champs(graine, l.cle, l.nom, l.icone, l.initiale, l.origine, l.origineLibelle, l.detail, l.etat,
                             l.etatLibelle);
    graine = qHash(l.cible, graine);
    // An absent action adds nothing; a present one is mixed in from an altered seed.
    if (l.action)
        graine = qHash(*l.action, graine ^ 0x9e3779b9u);
    return Hachage::champs(graine, l.information);
}

size_t qHash(const VueEntreeDeCatalogue& e, size_t graine) {
    return Hachage::champs(graine, e.cle, e.nom, e.description, e.icone, e.initiale, e.hote, e.adresse, e.etat,
                           e.etatLibelle, e.ligne);
}

void apresLecture(VueLigneDeConnecteur& l) {
    if (l.initiale.isEmpty())
        l.initiale = QStringLiteral("·");
}

void apresLecture(VueEntreeDeCatalogue& e) {
    if (e.initiale.isEmpty())
        e.initiale = QStringLiteral("·");
    // "ferme" is not among etatsUtilisables, so an entry served without a state is not usable.
    if (e.etat.isEmpty())
        e.etat = QStringLiteral("ferme");
}

// Keys are compared through Caracteres::equivalents, not ==, and the first matching line wins.
std::optional<VueLigneDeConnecteur> VueConnecteurs::ligne(const std::optional<QString>& cle) const {
    if (!cle)
        return std::nullopt;
    for (const auto& l : lignes)
        if (Caracteres::equivalents(l.cle, *cle))
            return l;
    return std::nullopt;
}

std::optional<IconesDeConnecteurs::Icone> IconesDeConnecteurs::icone(const std::optional<QString>& cle) const {
    // Nothing can be drawn without a positive box. If boite is a floating value, this form of the
    // test also rejects NaN, which boite <= 0 would let through.
    if (!cle || !(boite > 0) || icones.isEmpty())
        return std::nullopt;
    const auto it = icones.constFind(*cle);
    if (it == icones.cend() || it->traces.isEmpty())
        return std::nullopt;
    // A single path without data rejects the whole icon, so a partial drawing is never returned.
    for (const auto& t : it->traces)
        if (t.d.isEmpty())
            return std::nullopt;
    return *it;
}

const QSet<QString>& Connecteurs::etatsUtilisables() {
    static const QSet<QString> etats = {QStringLiteral("connecte"), QStringLiteral("disponible")};
    return etats;
}

bool Connecteurs::estUtilisable(const QString& etat) {
    // The comparison is exact apart from Unicode composition: "Connecte" with a capital is not
    // usable.
    return etatsUtilisables().contains(etat.normalized(QString::NormalizationForm_C));
}

std::optional<Connecteurs::Couleur> Connecteurs::couleurServie(const QString& texte) {
    const QByteArray o = texte.toUtf8();
    // The size is in bytes: a # and six digits. Short forms such as "#abc" and forms with an alpha
    // channel are refused.
    if (o.size() != 7 || o[0] != '#')
        return std::nullopt;
    unsigned v = 0;
    for (int i = 1; i < 7; ++i) {
        const int c = valeurDuChiffre(o[i]);
        if (c < 0)
            return std::nullopt;
        v = v * 16 + static_cast<unsigned>(c);
    }
    // Six digits fill 24 bits, so the top component needs no mask. "#FF8000" gives 255, 128 and 0,
    // hence 1.0, about 0.502 and 0.0.
    return Couleur{(v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

Connecteurs::Geste Connecteurs::gesteDeLaLigne(const VueLigneDeConnecteur& ligne) {
    // Without an action or a target id there is nothing to open, whatever the nature says.
    if (!ligne.action || ligne.cible.id.isEmpty())
        return Geste::aucun;
    if (ligne.cible.nature == u"compte")
        return Geste::compte;
    if (ligne.cible.nature == u"serveur")
        return Geste::serveur;
    return Geste::aucun;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(CibleDeConnecteur)
QUOREL_JSON_CODEC(VueLigneDeConnecteur::Action)
QUOREL_JSON_CODEC(VueLigneDeConnecteur)
QUOREL_JSON_CODEC(VueEntreeDeCatalogue)
QUOREL_JSON_CODEC(VueConnecteurs::Onglet)
QUOREL_JSON_CODEC(VueConnecteurs::Colonnes)
QUOREL_JSON_CODEC(VueConnecteurs::Ajout::Personnalise)
QUOREL_JSON_CODEC(VueConnecteurs::Ajout)
QUOREL_JSON_CODEC(VueConnecteurs::Categorie)
QUOREL_JSON_CODEC(VueConnecteurs::Catalogue)
QUOREL_JSON_CODEC(VueConnecteurs)
QUOREL_JSON_CODEC(IconesDeConnecteurs::Trace)
QUOREL_JSON_CODEC(IconesDeConnecteurs::Icone)
QUOREL_JSON_CODEC(IconesDeConnecteurs)
