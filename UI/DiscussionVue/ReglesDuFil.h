#pragma once
// Les petites règles des vues d'un fil : le compte d'une ressource cochée, la
// hauteur la plus grande d'une carte du composeur, les initiales de l'avatar,
// l'état annoncé de la carte d'une recette, les liens de citation d'une question.

#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/RecetteDeMessage/RecetteDeMessage.h"

#include <QtCore/QDateTime>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace ReglesDuFil {

// "2 sur 5" ; sans rien de coché : "Aucune, 5 disponibles" (ou "Aucun").
QString compte(int n, int total, bool feminin);

// La moitié de la hauteur du fil sous 600 points de large, sinon 80 %, au plus
// 600 ; rien tant que la hauteur n'est pas mesurée.
std::optional<double> hauteurMaxCarte(QSizeF tailleDuFil);

// Les deux premiers caractères du nom (rogné), sinon de l'adresse, en capitales.
QString initiales(const std::optional<QString>& nom, const std::optional<QString>& email);

// La valeur annoncée du bouton de la carte d'une recette : "Dépliée" ou
// "Repliée", précédé du libellé quand la recette a un nom à elle.
QString etatAnnonce(const RecetteDeMessage& recette, bool depliee);

// Une question avec ses jetons de citation devenus des liens (une adresse
// illisible laisse le titre sans lien).
struct MorceauDeQuestion {
    QString texte;
    std::optional<QUrl> lien;
    bool operator==(const MorceauDeQuestion&) const = default;
};
QList<MorceauDeQuestion> attribue(const QString& texte, const QList<Citation>& citations);

// Le texte de la réponse en cours : la fin que donne son récit quand il en
// porte une, sinon le texte du tour, sinon rien.
QString texteEnCours(const std::optional<RunStatus>& tour);
// Le début de son attente : le départ servi du tour quand il se lit, sinon
// `debutLocal` (le début connu de ce client).
QDateTime debutDeLAttente(const std::optional<RunStatus>& tour, const QDateTime& debutLocal);

}  // namespace ReglesDuFil
