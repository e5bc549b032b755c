#include "Core/ListeDeRecettes/SurlignageDeTitre.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "LecteurCommun/Pliage.h"

std::optional<Surlignage::Passage> Surlignage::passage(const QString& texte, const QString& recherche) {
    const QString requete = Caracteres::sansBlancsNiFinsDeLigne(recherche).toString();
    if (requete.isEmpty() || texte.isEmpty())
        return std::nullopt;
    const std::u32string cherche = Lecteur::Pliage(requete).scalaires;
    if (cherche.empty())
        return std::nullopt;
    const Lecteur::Pliage plie(texte);
    const std::size_t trouve = plie.scalaires.find(cherche);
    if (trouve == std::u32string::npos)
        return std::nullopt;
    const qsizetype debut = plie.debuts[trouve];
    const qsizetype fin = plie.fins[trouve + cherche.size() - 1];
    return Passage{texte.left(debut), texte.mid(debut, fin - debut), texte.mid(fin)};
}
