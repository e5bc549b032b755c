#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

QString ServeursMcp::groupeLu(const QString& servi, const std::optional<QString>& classeIndiquee) {
    if (servi == u"lecture_seule" || servi == u"autres")
        return servi;
    return classeIndiquee && *classeIndiquee == u"lecture" ? QStringLiteral("lecture_seule") : QStringLiteral("autres");
}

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
