#pragma once
// Le collage dans la saisie de la discussion : ce que tient le presse-papiers,
// s'il vaut une conversion en Markdown par le service, et le texte à coller
// (la conversion en 3 s au plus, sinon le texte brut).

#include "Plateforme/PressePapiers/PressePapiers.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

struct ContenuColle {
    std::optional<QString> html;
    QString texte;

    static constexpr qint64 limiteDeConversionMs = 3000;

    // Rien quand le presse-papiers ne tient ni texte ni HTML (ou RTF lisible).
    static std::optional<ContenuColle> lire(const Plateforme::PressePapiers& pressePapiers);
    // Du HTML, ou au moins deux fins de ligne dans le texte.
    bool aConvertir() const;
    // Le même contenu en HTML (texte, paragraphes, gras, italique, souligné) ;
    // rien pour un RTF illisible ou sans texte.
    static std::optional<QString> htmlDuRtf(const QByteArray& rtf);
};

// Le texte à insérer ; n'échoue jamais. Sans client ou sans rien à convertir,
// aucune requête ne part.
QCoro::Task<QString> texteAColler(ContenuColle contenu, API* api);
