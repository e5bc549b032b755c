/*
 * Completes a tool after its raw fields are read, looks up servers and modes by exact key, and
 * instantiates the JSON codecs. `apresLecture` derives the behaviour itself and leaves the group
 * to `groupeLu`.
 */
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

QString ServeursMcp::groupeLu(const QString& servi, const std::optional<QString>& classeIndiquee) {
    if (servi == u"lecture_seule" || servi == u"autres")
        return servi;
    return classeIndiquee && *classeIndiquee == u"lecture" ? QStringLiteral("lecture_seule") : QStringLiteral("autres");
}

// Works in place, and a second call changes nothing, since both derived values are then among
// those kept. With an unknown `comportement`, an inactive tool becomes "bloquer" whatever its
// class; an active one becomes "autoriser" for class "lecture" and "demander" for any other.
void apresLecture(VueOutil& o) {
    if (o.comportement != u"autoriser" && o.comportement != u"demander" && o.comportement != u"bloquer") {
        if (!o.actif)
            o.comportement = QStringLiteral("bloquer");
        else if (o.classe == u"lecture")
            o.comportement = QStringLiteral("autoriser");
        else
            o.comportement = QStringLiteral("demander");
    }
    o.groupe = ServeursMcp::groupeLu(o.groupe, o.classeIndiquee);
}

// Returns a copy: changing it leaves the list untouched.
std::optional<VueMonServeur> VueMesServeurs::serveur(const QString& id) const {
    for (const auto& s : serveurs)
        if (s.id == id)
            return s;
    return std::nullopt;
}

std::optional<VueMode> VueMesServeurs::mode(const QString& code) const {
    for (const auto& m : modes)
        if (m.mode == code)
            return m;
    return std::nullopt;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(VueOutil::Proposition)
QUOREL_JSON_CODEC(VueOutil::Acceptation)
QUOREL_JSON_CODEC(VueOutil)
QUOREL_JSON_CODEC(VueGroupe)
QUOREL_JSON_CODEC(VueComportement)
QUOREL_JSON_CODEC(VueChampDeMode)
QUOREL_JSON_CODEC(VueMode)
QUOREL_JSON_CODEC(ConfirmationDeModification)
QUOREL_JSON_CODEC(VueConsequences::DuMode)
QUOREL_JSON_CODEC(VueConsequences)
QUOREL_JSON_CODEC(VueMonServeur::Connexion)
QUOREL_JSON_CODEC(VueMonServeur)
QUOREL_JSON_CODEC(VueServeurInerte)
QUOREL_JSON_CODEC(VueInertes)
QUOREL_JSON_CODEC(VueMesServeurs::Limites)
QUOREL_JSON_CODEC(VueMesServeurs)
QUOREL_JSON_CODEC(VueSonde::Emetteur)
QUOREL_JSON_CODEC(VueSonde::Documentation)
QUOREL_JSON_CODEC(VueSonde)
